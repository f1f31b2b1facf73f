/*
 * Puts a recording backend into an engine and compares, as text, the commands that audio sources
 * send to it. Actions such as Play send a command at once, while a changed field waits for the end
 * of the frame unless Play carries it first. The mixer also keeps a bounded list of recent
 * commands and a running count. Many tests note how many commands the backend has heard, act, run
 * frames and then compare what came after that mark.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"

namespace {

using engine::AudioClipPtr;
using engine::AudioCommand;
using engine::AudioSource;
using engine::MakeAudioClip;
using engine::RecordingAudioBackend;

constexpr float kDt = 1.0f / 60;

// A `from` equal to the size gives an empty list, which is how a test shows that nothing more was
// sent.
std::vector<std::string> Lines(const std::vector<AudioCommand>& commands, size_t from = 0) {
    std::vector<std::string> out;
    for (size_t i = from; i < commands.size(); ++i) out.push_back(ToString(commands[i]));
    return out;
}

class AudioTest : public ::testing::Test {
  public:  // the table rows below reach in through a reference
    AudioTest() {
        eng.RegisterScene("t", [](engine::Scene&) {});
        eng.LoadScene("t");
        auto rec = std::make_unique<RecordingAudioBackend>();
        // Taken before ownership moves to the mixer. After another SetBackend this pointer must
        // not be relied on, so a test that swaps the backend keeps its own.
        backend = rec.get();
        eng.audio().SetBackend(std::move(rec));
    }
    engine::Object& NewObject(const char* name) { return eng.scene().CreateObject(name); }
    // Several sources may share the default name; the recording tells them apart by number.
    AudioSource& NewSource(const char* name = "speaker") {
        return *NewObject(name).AddComponent<AudioSource>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.Frame(kDt);
    }
    // What the backend heard after the first `from` commands.
    std::vector<std::string> Heard(size_t from = 0) const { return Lines(backend->commands, from); }
    size_t HeardCount() const { return backend->commands.size(); }

    engine::Engine eng;
    RecordingAudioBackend* backend = nullptr;
    // Made without a length, so it does not end with time. Jingle's two seconds are 120 frames of
    // kDt.
    const AudioClipPtr music = MakeAudioClip("Music");
    const AudioClipPtr hit = MakeAudioClip("Hit");
    const AudioClipPtr jingle = MakeAudioClip("Jingle", 2.0f);  // seconds
};

TEST_F(AudioTest, EachActionIsOneCommandWithItsFrameSourceAndSettings) {
    // Made before the first frame and before any field is changed, so both Create lines show frame
    // 0, volume 1 and loop 0.
    AudioSource& a = NewSource("a");
    AudioSource& b = NewSource("b");
    Frames(1);
    a.clip = music;
    a.volume = 0.3f;
    a.loop = true;
    a.Play();
    b.volume = 0.8f;
    // A one-shot goes out at the source's volume times the argument: 0.8 * 0.5 gives 0.4, while
    // 0.8 * 4 would be 3.2 and goes out as 1.
    b.PlayOneShot(*hit, 0.5f);
    b.PlayOneShot(*hit, 4.0f);  // the product is capped
    // Sends a Set for b but none for a, whose Play already carried volume 0.3 and loop 1. The
    // one-shots carried just their own product, so b's 0.8 is still untold.
    Frames(1);
    a.Pause();
    a.UnPause();
    a.Stop();

    const std::vector<std::string> expected = {
        "frame 0 source 1 Create volume 1 loop 0",
        "frame 0 source 2 Create volume 1 loop 0",
        "frame 1 source 1 Play Music volume 0.3 loop 1",
        "frame 1 source 2 PlayOneShot Hit volume 0.4 loop 0",
        "frame 1 source 2 PlayOneShot Hit volume 1 loop 0",
        // b's own volume changed without a command: the end of the frame says so.
        "frame 2 source 2 Set volume 0.8 loop 0",
        "frame 2 source 1 Pause Music volume 0.3 loop 1",
        "frame 2 source 1 UnPause Music volume 0.3 loop 1",
        "frame 2 source 1 Stop Music volume 0.3 loop 1",
    };
    EXPECT_EQ(Heard(), expected);
    EXPECT_EQ(Lines(eng.audio().recent()), expected);
    EXPECT_EQ(eng.audio().commandCount(), static_cast<int64_t>(expected.size()));
    EXPECT_EQ(a.id(), 1u);
    EXPECT_EQ(b.id(), 2u);
}

TEST_F(AudioTest, PlayStateFollowsTheActions) {
    // No frame runs in this test: the play state changes within the call, so it can be read
    // straight after each action.
    AudioSource& s = NewSource();
    s.clip = music;
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    s.PlayOneShot(*hit);
    EXPECT_TRUE(s.isPlaying());
    s.Pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    s.UnPause();
    EXPECT_TRUE(s.isPlaying());
    s.Play();  // again: a restart, not a no-op
    EXPECT_EQ(Heard().back(), "frame 0 source 1 Play Music volume 1 loop 0");
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.isPaused());

    AudioSource& shots = NewSource();
    shots.PlayOneShot(*hit);
    EXPECT_FALSE(shots.isPlaying());  // one-shots are not the source's clip
}

// Each row puts a new source into some state with setup, then makes one call that must send no
// command and leave both play flags as they were. The flags are compared with their values after
// setup, because some rows start out playing or paused.
TEST_F(AudioTest, ActionsThatWouldChangeNothingSendNothing) {
    struct Row {
        const char* name;
        std::function<void(AudioTest&, AudioSource&)> setup;
        std::function<void(AudioTest&, AudioSource&)> act;
    };
    const std::vector<Row> rows = {
        {"play without a clip", [](AudioTest&, AudioSource&) {},
         [](AudioTest&, AudioSource& s) { s.Play(); }},
        {"pause when stopped", [](AudioTest& t, AudioSource& s) { s.clip = t.music; },
         [](AudioTest&, AudioSource& s) { s.Pause(); }},
        {"pause when paused",
         [](AudioTest& t, AudioSource& s) {
             s.clip = t.music;
             s.Play();
             s.Pause();
         },
         [](AudioTest&, AudioSource& s) { s.Pause(); }},
        {"unpause when playing",
         [](AudioTest& t, AudioSource& s) {
             s.clip = t.music;
             s.Play();
         },
         [](AudioTest&, AudioSource& s) { s.UnPause(); }},
        {"unpause when stopped", [](AudioTest& t, AudioSource& s) { s.clip = t.music; },
         [](AudioTest&, AudioSource& s) { s.UnPause(); }},
        {"stop when stopped", [](AudioTest& t, AudioSource& s) { s.clip = t.music; },
         [](AudioTest&, AudioSource& s) { s.Stop(); }},
        {"unpause after the clip was replaced",
         [](AudioTest& t, AudioSource& s) {
             s.clip = t.music;
             s.Play();
             s.Pause();
             // The pause belonged to Music, so UnPause must neither start Jingle nor bring Music
             // back.
             s.clip = t.jingle;
         },
         [](AudioTest&, AudioSource& s) { s.UnPause(); }},
        {"play on a disabled source",
         [](AudioTest& t, AudioSource& s) {
             s.clip = t.music;
             s.SetEnabled(false);
         },
         [](AudioTest&, AudioSource& s) { s.Play(); }},
        {"one-shot on an inactive object",
         [](AudioTest&, AudioSource& s) { s.object().SetActive(false); },
         [](AudioTest& t, AudioSource& s) { s.PlayOneShot(*t.hit); }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        AudioSource& s = NewSource();
        r.setup(*this, s);
        const bool wasPlaying = s.isPlaying(), wasPaused = s.isPaused();
        // Counted after setup, which leaves out the Create, Play and Pause commands sent on the
        // way there.
        const size_t before = HeardCount();
        r.act(*this, s);
        EXPECT_EQ(Heard(before), std::vector<std::string>{});
        EXPECT_EQ(s.isPlaying(), wasPlaying);
        EXPECT_EQ(s.isPaused(), wasPaused);
        // Destruction is carried out in the next frame, so one is run here to let the following
        // row start without this source.
        eng.scene().Destroy(s.object());
        Frames(1);
    }
}

TEST_F(AudioTest, FieldChangesReachTheBackendOnceAtTheEndOfTheFrame) {
    AudioSource& s = NewSource();
    Frames(1);
    s.clip = music;
    s.loop = true;
    s.Play();  // carries the new settings itself
    Frames(1);
    size_t mark = HeardCount();
    // Picks out the last command heard. That it is the Play shows that the end of the frame added
    // no Set for the clip and loop already sent.
    EXPECT_EQ(Heard(mark - 1),
              std::vector<std::string>{"frame 1 source 1 Play Music volume 1 loop 1"});

    s.volume = 0.5f;
    EXPECT_EQ(HeardCount(), mark);  // not before the frame ends
    // Two frames, one Set: frame 3 sends the change and frame 4 finds nothing new.
    Frames(2);
    EXPECT_EQ(Heard(mark),
              std::vector<std::string>{"frame 3 source 1 Set Music volume 0.5 loop 1"});

    // A new clip stops the old one at once; the backend hears of it with the frame.
    mark = HeardCount();
    s.clip = jingle;
    EXPECT_FALSE(s.isPlaying());
    Frames(1);
    EXPECT_EQ(Heard(mark),
              std::vector<std::string>{"frame 5 source 1 Set Jingle volume 0.5 loop 1"});

    // A bad volume goes out as silence, once.
    mark = HeardCount();
    // NaN is unequal even to itself, so comparing the raw field with the last value sent would
    // find a change in every frame. Three frames with a single Set show that this does not happen.
    s.volume = std::numeric_limits<float>::quiet_NaN();
    Frames(3);
    EXPECT_EQ(Heard(mark), std::vector<std::string>{"frame 6 source 1 Set Jingle volume 0 loop 1"});
}

TEST_F(AudioTest, AClipOfKnownLengthEndsByItselfUnlessItLoops) {
    AudioSource& once = NewSource("once");
    AudioSource& looped = NewSource("looped");
    AudioSource& unknown = NewSource("unknown");  // a clip of unknown length plays on
    once.clip = jingle;
    looped.clip = jingle;
    looped.loop = true;
    unknown.clip = music;
    for (AudioSource* s : {&once, &looped, &unknown}) s->Play();
    eng.time().timeScale = 0;  // sound runs on unscaled time

    // The frames that count for `once` are 60 + 50 = 110, under the 120 of the clip, and then 20
    // more for 130. No check falls on frame 120 itself, where rounding in the summed steps could
    // tip it either way.
    Frames(60);  // 1 s of its 2
    EXPECT_TRUE(once.isPlaying());
    once.Pause();
    Frames(120);  // paused time does not count
    EXPECT_TRUE(once.isPaused());
    once.UnPause();
    Frames(50);  // 1.83 s heard
    EXPECT_TRUE(once.isPlaying());
    Frames(20);  // 2.17 s
    EXPECT_FALSE(once.isPlaying());
    EXPECT_FALSE(once.isPaused());
    once.Pause();  // nothing left to hold
    EXPECT_FALSE(once.isPaused());
    // These two have played through all 250 frames, about 4.17 s, more than twice the length of
    // Jingle.
    EXPECT_TRUE(looped.isPlaying());
    EXPECT_TRUE(unknown.isPlaying());
}

TEST_F(AudioTest, ApplicationPauseHoldsAllSoundWithoutTouchingTheSources) {
    AudioSource& s = NewSource();
    s.clip = music;
    s.Play();
    Frames(1);
    size_t mark = HeardCount();
    eng.SetPaused(true);
    // The repeated call changes nothing and sends nothing, hence the single PauseAll below.
    eng.SetPaused(true);
    EXPECT_TRUE(eng.audio().applicationPaused());
    // The hold is kept apart from the source's own state, so a source held this way still counts
    // as playing and needs no UnPause afterwards.
    EXPECT_TRUE(s.isPlaying());
    eng.SetPaused(false);
    // Source numbers start at 1; the 0 here marks a command meant for all sound.
    EXPECT_EQ(Heard(mark),
              (std::vector<std::string>{"frame 1 source 0 PauseAll volume 1 loop 0",
                                        "frame 1 source 0 ResumeAll volume 1 loop 0"}));
}

TEST_F(AudioTest, SwitchingOffOrDestroyingASourceSilencesIt) {
    AudioSource& a = NewSource("a");
    AudioSource& b = NewSource("b");
    a.clip = music;
    b.clip = music;
    a.Play();
    b.Play();
    size_t mark = HeardCount();
    // Switching off works at once, so a's Stop has frame 0. Destroy waits for the next frame, so
    // b's commands have frame 1, with Stop ahead of Destroy because b was still playing.
    a.object().SetActive(false);
    EXPECT_FALSE(a.isPlaying());
    eng.scene().Destroy(b.object());
    Frames(1);
    EXPECT_EQ(Heard(mark), (std::vector<std::string>{
                               "frame 0 source 1 Stop Music volume 1 loop 0",
                               "frame 1 source 2 Stop Music volume 1 loop 0",
                               "frame 1 source 2 Destroy Music volume 1 loop 0",
                           }));
    // The inactive source still exists and counts; b is the one that is gone.
    EXPECT_EQ(eng.audio().sourceCount(), 1u);
    EXPECT_EQ(NewSource().id(), 3u);  // numbers are never reused
}

TEST_F(AudioTest, ABackendSetLaterHearsWhatExistsAndPlays) {
    // The three sources cover a playing, a paused and an untouched one. A new backend is told the
    // present state instead of the history: by source number, a Create with the defaults, a Set
    // with the current fields, then Play and Pause where they apply. PauseAll comes last, as the
    // application is paused at that moment.
    AudioSource& a = NewSource("a");
    AudioSource& b = NewSource("b");
    NewSource("c");
    a.clip = music;
    a.volume = 0.3f;
    a.loop = true;
    a.Play();
    b.clip = jingle;
    b.Play();
    b.Pause();
    Frames(1);
    eng.SetPaused(true);
    const int64_t count = eng.audio().commandCount();

    auto late = std::make_unique<RecordingAudioBackend>();
    RecordingAudioBackend* heard = late.get();
    eng.audio().SetBackend(std::move(late));
    EXPECT_EQ(Lines(heard->commands), (std::vector<std::string>{
                                          "frame 1 source 1 Create volume 1 loop 0",
                                          "frame 1 source 1 Set Music volume 0.3 loop 1",
                                          "frame 1 source 1 Play Music volume 0.3 loop 1",
                                          "frame 1 source 2 Create volume 1 loop 0",
                                          "frame 1 source 2 Set Jingle volume 1 loop 0",
                                          "frame 1 source 2 Play Jingle volume 1 loop 0",
                                          "frame 1 source 2 Pause Jingle volume 1 loop 0",
                                          "frame 1 source 3 Create volume 1 loop 0",
                                          "frame 1 source 3 Set volume 1 loop 0",
                                          "frame 1 source 0 PauseAll volume 1 loop 0",
                                      }));
    EXPECT_EQ(eng.audio().commandCount(), count);  // not part of the recording
}

TEST_F(AudioTest, TheRecentListIsBoundedAndTheCountGoesOn) {
    AudioSource& s = NewSource();
    // One Create and 100 one-shots make 101 commands, all without running a frame. The mixer's
    // list holds on to the latest kRecent of them, while the recording backend keeps every one.
    for (int i = 0; i < 100; ++i) s.PlayOneShot(*hit);
    EXPECT_EQ(eng.audio().recent().size(), engine::AudioMixer::kRecent);
    EXPECT_EQ(eng.audio().commandCount(), 101);
    EXPECT_EQ(HeardCount(), 101u);
    EXPECT_EQ(eng.audio().recent().back().action, engine::AudioAction::PlayOneShot);
}

// The same actions give the same recording in another engine, wherever the sources live.
TEST(AudioRecording, DoesNotDependOnWhereThingsAreInMemory) {
    // Plays the same script after making `padding` small allocations, which stay alive in `shift`
    // so that later objects are likely to get other addresses. Anything ordered by pointer value
    // could then come out in a different order.
    auto run = [](size_t padding) {
        std::vector<std::unique_ptr<char[]>> shift;
        for (size_t i = 0; i < padding; ++i) shift.push_back(std::make_unique<char[]>(96));
        engine::Engine eng;
        eng.RegisterScene("t", [](engine::Scene& s) {
            for (const char* n : {"x", "y", "z"}) s.CreateObject(n).AddComponent<AudioSource>();
        });
        eng.LoadScene("t");
        std::vector<AudioSource*> sources;
        // Made after x, y and z, so it takes number 4; it is never played and adds just its Create
        // line.
        eng.scene().CreateObject("w").AddComponent<AudioSource>();
        // Played in the order z, x, y, which is neither the order of creation nor that of the
        // names.
        for (const char* n : {"z", "x", "y"})
            sources.push_back(eng.scene().Find(n)->GetComponent<AudioSource>());
        const AudioClipPtr clip = MakeAudioClip("Loop");
        for (AudioSource* s : sources) {
            eng.Frame(kDt);
            s->clip = clip;
            s->Play();
            // Changed after Play, so Play goes out with volume 1 and the 0.25 follows as a Set at
            // the end of the next frame.
            s->volume = 0.25f;
        }
        // Sends the volume change of the last source, which no pass of the loop is left to do.
        eng.Frame(kDt);
        return Lines(eng.audio().recent());
    };
    const auto first = run(0);
    EXPECT_EQ(run(37), first);
    // Entries 0 to 3 are the four Create lines, so entry 4 is the first Play; with fewer than
    // five, reading it would run past the end.
    ASSERT_GE(first.size(), 5u);
    EXPECT_EQ(first[4], "frame 1 source 3 Play Loop volume 1 loop 0");  // "z", made third
}

}  // namespace
