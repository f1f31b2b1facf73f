// Sequences: waits and their frame counts, child sequences, stopping, and sequences that change
// the scheduler while they run.
#include "engine/seq/sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::Object;
using engine::Scene;
using engine::Sequence;
using engine::SequenceHandle;

constexpr float kDt = 1.0f / 60;

// Gathers words in the order things happen, with a space between them. Take also empties the log,
// so each check sees only what was added since the one before.
struct Log {
    std::string text;
    void Add(const std::string& s) { text += (text.empty() ? "" : " ") + s; }
    std::string Take() { return std::exchange(text, {}); }
};

// Gives the tests a component to own sequences, with a hook that shows when it gets disabled.
class Host : public Component {
  public:
    std::function<void()> onDisable;
    void OnDisable() override {
        if (onDisable) onDisable();
    }
};

class SequenceTest : public ::testing::Test {
  public:
    SequenceTest() {
        eng.RegisterScene("t", [](Scene&) {});
        eng.LoadScene("t");
        obj = &eng.scene().CreateObject("host");
        host = obj->AddComponent<Host>();
    }
    int64_t frame() { return eng.time().frameCount; }
    void Frames(int n, float dt = kDt) {
        for (int i = 0; i < n; ++i) eng.Frame(dt);
    }
    // Runs frames until `done` or the limit; returns how many frames ran.
    int FramesUntil(const bool& done, int limit = 1000, float dt = kDt) {
        // done is watched by reference, as the sequence sets it during a frame. The limit keeps a
        // wait that never ends from hanging the test; a flag that is already set gives 0 frames.
        int n = 0;
        while (!done && n < limit) {
            eng.Frame(dt);
            ++n;
        }
        return n;
    }

    // Declared before eng and so destroyed after it, since sequences that are still waiting when
    // the engine goes hold references to this log.
    Log log;
    Engine eng;
    Object* obj = nullptr;
    Host* host = nullptr;
};

// wait is taken by value and so lives in the coroutine across the suspension; done is a reference,
// so the caller's flag has to outlive the sequence.
template <class Wait>
Sequence WaitThenSet(Wait wait, bool& done) {
    co_await wait;
    done = true;
}

// Never ends by itself and counts one for each resume, so a count that stands still shows that the
// sequence was stopped.
Sequence Forever(int& resumes) {
    for (;;) {
        co_await engine::NextFrame();
        ++resumes;
    }
}

struct TimedCase {
    const char* label;
    double seconds;
    bool real;
    float dt;
    float timeScale;
    int frames;
};

TEST_F(SequenceTest, TimedWaitsEndAfterTheRightNumberOfFrames) {
    // A scaled wait takes seconds / (dt * timeScale) frames and a real one seconds / dt: 1 s at
    // half speed is 120 frames, and 1.5 s of real time is 90 even at scale 0. Adding up a float dt
    // need not hit the target exactly, yet the count must not slip by one.
    const TimedCase cases[] = {
        {"1.5 s at 60 fps", 1.5, false, kDt, 1, 90},
        {"0.5 s at 60 fps", 0.5, false, kDt, 1, 30},
        {"one frame's time", 1.0 / 60, false, kDt, 1, 1},
        {"zero still waits a frame", 0, false, kDt, 1, 1},
        {"3 s at 30 fps", 3, false, 1.0f / 30, 1, 90},
        {"scaled time at half speed", 1, false, kDt, 0.5f, 120},
        {"real time ignores the scale", 1, true, kDt, 0.5f, 60},
        {"real time runs while paused", 1.5, true, kDt, 0, 90},
    };
    for (const auto& c : cases) {
        // The scale stays on the engine from one case to the next, so it is set anew for each.
        eng.time().timeScale = c.timeScale;
        bool done = false;
        if (c.real)
            host->StartSequence(WaitThenSet(engine::WaitRealSeconds{c.seconds}, done));
        else
            host->StartSequence(WaitThenSet(engine::WaitSeconds{c.seconds}, done));
        // Not even a wait of zero seconds may finish inside StartSequence.
        EXPECT_FALSE(done) << c.label;
        EXPECT_EQ(FramesUntil(done, 1000, c.dt), c.frames) << c.label;
    }
}

TEST_F(SequenceTest, WaitsStartedInsideAFrameCountFromTheNextFrame) {
    // Started from Update: the sequence step of that same frame must not count.
    struct Starter : Component {
        bool* done = nullptr;
        bool started = false;
        void Update() override {
            if (started) return;
            started = true;
            StartSequence(WaitThenSet(engine::WaitSeconds{1.5}, *done));
        }
    };
    bool done = false;
    obj->AddComponent<Starter>()->done = &done;
    // This frame runs Update, which starts the wait, and then the sequence step. If that step
    // counted, only 89 further frames would be needed instead of 90.
    Frames(1);
    EXPECT_EQ(FramesUntil(done), 90);
}

struct FramesCase {
    int n;
    int frames;
};

TEST_F(SequenceTest, FrameWaitsCountFrames) {
    // A count of zero or less does not suspend, so done is set before StartSequence returns and no
    // frame runs. A wait of zero seconds differs: it takes one frame.
    for (FramesCase c : {FramesCase{0, 0}, FramesCase{1, 1}, FramesCase{3, 3}, FramesCase{-2, 0}}) {
        bool done = false;
        host->StartSequence(WaitThenSet(engine::WaitFrames{c.n}, done));
        EXPECT_EQ(FramesUntil(done), c.frames) << "WaitFrames(" << c.n << ")";
    }
    bool done = false;
    host->StartSequence(WaitThenSet(engine::NextFrame(), done));
    EXPECT_EQ(FramesUntil(done), 1);
}

Sequence UntilThenLog(std::function<bool()> pred, Log& log, Engine& eng) {
    co_await engine::WaitUntil{std::move(pred)};
    log.Add("resumed@" + std::to_string(eng.time().frameCount));
}

TEST_F(SequenceTest, WaitUntilResumesOnTheFrameThePredicateHolds) {
    // Set during Update of frame 3; sequences run after Update, so it resumes on frame 3.
    struct Setter : Component {
        bool flag = false;
        // The flag stays set once frame 3 has set it, so a resume that came too late would show as
        // a higher frame number in the log and not as a sequence that hangs.
        void Update() override { flag = flag || Engine::Current().time().frameCount == 3; }
    };
    Setter* s = obj->AddComponent<Setter>();
    int checks = 0;
    host->StartSequence(UntilThenLog(
        [&] {
            ++checks;
            return s->flag;
        },
        log, eng));
    Frames(5);
    EXPECT_EQ(log.Take(), "resumed@3");
    // Asked once in each of frames 1, 2 and 3: not at the start, and not again after it held.
    EXPECT_EQ(checks, 3);
    // Already true: it still waits for the next frame.
    host->StartSequence(UntilThenLog([] { return true; }, log, eng));
    EXPECT_EQ(log.Take(), "");
    Frames(1);
    EXPECT_EQ(log.Take(), "resumed@6");
}

// A poll that takes the small steps of a counter itself and hands the big ones (every third
// count) to its sequence.
struct Counter {
    Log* log;
    int count = 0;
    int stopAt = 0;       // the poll ends the owner's object on this count
    Object* o = nullptr;  // the owner's object
    // Returning true wakes the sequence, false leaves it asleep. The next count decides: from 1
    // the next is 2, which is taken here and logged as p2; from 2 the next is 3, which is left for
    // the sequence to log as s3.
    static bool Poll(void* self) {
        auto* c = static_cast<Counter*>(self);
        if ((c->count + 1) % 3 == 0) return true;
        c->log->Add("p" + std::to_string(++c->count));
        // This ends the very sequence that is being polled, while the scheduler is still inside
        // the call.
        if (c->count == c->stopAt) c->o->SetActive(false);
        return false;
    }
};

Sequence CountsWithPolls(Counter& c, int until) {
    while (c.count < until) {
        c.log->Add("s" + std::to_string(++c.count));
        // The poll gets the counter by address, so the counter has to outlive the sequence.
        co_await engine::WaitPoll{&Counter::Poll, &c};
    }
    c.log->Add("end");
}

// Logs name0 at once and then one word a frame; with no waits it ends without suspending. The name
// is taken by value because the coroutine goes on after the caller's string is gone.
Sequence Steps(Log& log, std::string name, int waits) {
    log.Add(name + "0");
    for (int i = 1; i <= waits; ++i) {
        co_await engine::NextFrame();
        log.Add(name + std::to_string(i));
    }
}

TEST_F(SequenceTest, WaitPollIsAskedInItsTurnAndResumesOnlyWhenItSaysSo) {
    // Asked from the frame after the wait began, once a frame, in start order among the other
    // sequences; what it does itself keeps the sequence asleep.
    Counter c{&log};
    host->StartSequence(CountsWithPolls(c, 5));
    host->StartSequence(Steps(log, "B", 4));
    EXPECT_EQ(log.Take(), "s1 B0");
    // Frame 1 polls the count to 2, frame 2 wakes the sequence for 3, and frames 3 and 4 poll it
    // to 4 and 5. That is already the goal, but the sequence sleeps and cannot see it until the
    // poll returns true for the sixth count.
    Frames(4);
    EXPECT_EQ(log.Take(), "p2 B1 s3 B2 p4 B3 p5 B4");
    // The sixth count is the sequence's: it wakes for it and finds its goal reached.
    Frames(1);
    EXPECT_EQ(log.Take(), "end");
    EXPECT_EQ(eng.scene().sequences().RunningCount(), 0u);
    // A poll that ends its own sequence (by switching its owner off) is safe, and is not
    // asked again.
    Counter d{&log, 0, 2, obj};
    host->StartSequence(CountsWithPolls(d, 9));
    // The poll logs p2 in the first of these frames and switches the owner off; the other two
    // would log more if it were asked again.
    Frames(3);
    EXPECT_EQ(log.Take(), "s1 p2");
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_EQ(eng.scene().sequences().RunningCount(), 0u);
}

TEST_F(SequenceTest, StartRunsToTheFirstWaitAtOnce) {
    SequenceHandle h = host->StartSequence(Steps(log, "s", 2));
    EXPECT_EQ(log.Take(), "s0");
    EXPECT_TRUE(h);
    EXPECT_TRUE(host->IsSequenceRunning(h));
    Frames(2);
    EXPECT_EQ(log.Take(), "s1 s2");
    EXPECT_FALSE(host->IsSequenceRunning(h));
    // One that never waits is over before StartSequence returns.
    SequenceHandle none = host->StartSequence(Steps(log, "n", 0));
    EXPECT_EQ(log.Take(), "n0");
    // A sequence that is over before StartSequence returns leaves an empty handle, and asking
    // about an empty handle simply gives false.
    EXPECT_FALSE(none);
    EXPECT_FALSE(host->IsSequenceRunning(none));
}

Sequence Parent(Log& log, int childWaits) {
    log.Add("p-before");
    // The child's first step runs within the parent's step, and the parent goes on in the same
    // step in which the child ends. That is why c2 and p-after fall in one frame.
    co_await Steps(log, "c", childWaits);
    log.Add("p-after");
    co_await engine::NextFrame();
    log.Add("p-end");
}

TEST_F(SequenceTest, AwaitedChildRunsAtOnceAndResumesTheParentWhenItEnds) {
    host->StartSequence(Parent(log, 2));
    EXPECT_EQ(log.Take(), "p-before c0");
    Frames(1);
    EXPECT_EQ(log.Take(), "c1");
    Frames(1);
    EXPECT_EQ(log.Take(), "c2 p-after");
    Frames(1);
    EXPECT_EQ(log.Take(), "p-end");
    EXPECT_EQ(eng.scene().sequences().RunningCount(), 0u);
    // A child that never waits hands straight back.
    host->StartSequence(Parent(log, 0));
    EXPECT_EQ(log.Take(), "p-before c0 p-after");
}

// The handle is passed by reference because StopSequence clears the caller's own.
struct StopCase {
    const char* label;
    std::function<void(SequenceTest&, Host*, SequenceHandle&)> stop;
};

TEST_F(SequenceTest, StopsWithItsOwnerOrItsHandle) {
    const StopCase cases[] = {
        {"object deactivated",
         [](SequenceTest&, Host* h, SequenceHandle&) { h->object().SetActive(false); }},
        {"component disabled",
         [](SequenceTest&, Host* h, SequenceHandle&) { h->SetEnabled(false); }},
        {"object destroyed",
         [](SequenceTest& t, Host* h, SequenceHandle&) {
             t.eng.scene().Destroy(h->object());
             t.eng.Frame(kDt);  // the destroy lands at the end of this frame
         }},
        {"through its handle",
         [](SequenceTest&, Host* h, SequenceHandle& s) {
             h->StopSequence(s);
             EXPECT_FALSE(s) << "StopSequence clears the handle";
         }},
        {"all of its owner's",
         [](SequenceTest&, Host* h, SequenceHandle&) { h->StopAllSequences(); }},
    };
    for (const auto& c : cases) {
        Object& o = eng.scene().CreateObject("o");
        Host* h = o.AddComponent<Host>();
        int resumes = 0, other = 0;
        SequenceHandle s = h->StartSequence(Forever(resumes));
        host->StartSequence(Forever(other));  // a bystander on another owner
        Frames(2);
        ASSERT_EQ(resumes, 2) << c.label;
        // A copy is kept for the later question to the scheduler, since the stop may clear s.
        const SequenceHandle id = s;
        c.stop(*this, h, s);
        // Read after the stop, not before, because the destroy case runs a frame of its own, in
        // which the counts can still move.
        const int at = resumes, otherAt = other;
        Frames(3);
        EXPECT_EQ(resumes, at) << c.label;
        EXPECT_FALSE(eng.scene().sequences().IsRunning(id)) << c.label;
        EXPECT_EQ(other, otherAt + 3) << c.label << ": a bystander keeps going";
        // The bystander writes to a local of this loop pass, so it has to be stopped before that
        // variable goes away.
        host->StopAllSequences();
    }
}

Sequence DisablesItsObject(Log& log, Object& o) {
    log.Add("a");
    co_await engine::NextFrame();
    log.Add("b");
    o.SetActive(false);  // stops this very sequence
    log.Add("c");        // the step still runs to its next wait
    co_await engine::NextFrame();
    log.Add("never");
}

TEST_F(SequenceTest, SequenceThatDisablesItsOwnObjectStopsSafely) {
    // Logged to show the order: OnDisable runs inside SetActive, between b and c, before the step
    // has finished.
    host->onDisable = [&] { log.Add("OnDisable"); };
    SequenceHandle h = host->StartSequence(DisablesItsObject(log, *obj));
    Frames(1);
    EXPECT_EQ(log.Take(), "a b OnDisable c");
    EXPECT_FALSE(host->IsSequenceRunning(h));
    // Switching the object on again must not bring the stopped sequence back, so the three frames
    // log nothing.
    obj->SetActive(true);
    Frames(3);
    EXPECT_EQ(log.Take(), "");
    EXPECT_EQ(eng.scene().sequences().RunningCount(), 0u);
}

// self is a reference because the handle is filled in only when StartSequence returns. The child
// reads it a frame later, when it is set.
Sequence StopsItselfInAChild(Log& log, Host& h, SequenceHandle& self) {
    log.Add("p");
    co_await [](Log& l, Host& host, SequenceHandle& s) -> Sequence {
        co_await engine::NextFrame();
        l.Add("child");
        // The handle stands for the whole sequence, so this ends the child that is running and the
        // parent that awaits it. Neither gets past its current wait.
        host.StopSequence(s);
        co_await engine::NextFrame();
        l.Add("never");
    }(log, h, self);
    log.Add("never");
}

TEST_F(SequenceTest, StoppingItselfThroughItsHandleFromAChildIsSafe) {
    // Declared on its own line because the sequence takes a reference to it before it is assigned.
    SequenceHandle h;
    h = host->StartSequence(StopsItselfInAChild(log, *host, h));
    Frames(3);
    EXPECT_EQ(log.Take(), "p child");
    EXPECT_EQ(eng.scene().sequences().RunningCount(), 0u);
}

Sequence StartsAnother(Log& log, Host& other) {
    co_await engine::NextFrame();
    log.Add("outer");
    // The new sequence runs to its first wait inside this call, so inner0 comes before
    // outer-after. Its wait counts from the next frame, although it was added during a step of
    // this one.
    other.StartSequence(Steps(log, "inner", 1));
    log.Add("outer-after");
}

TEST_F(SequenceTest, SequenceStartedInAnothersStepRunsItsFirstStepAtOnce) {
    Host* other = eng.scene().CreateObject("other").AddComponent<Host>();
    host->StartSequence(StartsAnother(log, *other));
    Frames(1);
    EXPECT_EQ(log.Take(), "outer inner0 outer-after");
    Frames(1);
    EXPECT_EQ(log.Take(), "inner1");
}

// Its first step, run by Start outside any tick, stops an earlier sequence, so the tidy-up
// after the stop moves this one down the list; with `startFirst` it also starts another that
// then stands where this one stood.
Sequence StopsAnEarlierOneAtOnce(Log& log, Host& h, SequenceHandle& earlier, bool startFirst) {
    if (startFirst) h.StartSequence(Steps(log, "new", 1));
    h.StopSequence(earlier);
    log.Add("mover0");
    co_await engine::NextFrame();
    log.Add("mover1");
    co_await engine::NextFrame();
    log.Add("mover2");
}

TEST_F(SequenceTest, ASequenceMovedWhileItRunsItsFirstStepGoesOn) {
    const struct {
        const char* label;
        bool startFirst;
        const char* first;
    } cases[] = {
        {"moved to where nothing stands", false, "mover0"},
        {"moved, another in its old place", true, "new0 mover0"},
    };
    for (const auto& c : cases) {
        int resumes = 0;
        // Stopped by the next sequence before a frame has run, so its count has to stay at 0.
        SequenceHandle earlier = host->StartSequence(Forever(resumes));
        SequenceHandle mover =
            host->StartSequence(StopsAnEarlierOneAtOnce(log, *host, earlier, c.startFirst));
        EXPECT_EQ(log.Take(), c.first) << c.label;
        EXPECT_TRUE(host->IsSequenceRunning(mover)) << c.label;
        Frames(1);
        // The other sequence has a single wait, so its last word comes in the same frame as
        // mover1, behind it.
        EXPECT_EQ(log.Take(), c.startFirst ? "mover1 new1" : "mover1") << c.label;
        // mover2 comes in the first of these frames; the second shows that nothing runs once the
        // sequence has ended.
        Frames(2);
        EXPECT_EQ(log.Take(), "mover2") << c.label;
        EXPECT_EQ(resumes, 0) << c.label;
        EXPECT_EQ(eng.scene().sequences().RunningCount(), 0u) << c.label;
    }
}

Sequence DisablesOwnerFromItsPredicate(Log& log, Object& o) {
    co_await engine::WaitUntil{[&o] {
        // The sequence is stopped from within its own predicate, which then still says true. The
        // stop has to win over that answer, or "never" would be logged.
        o.SetActive(false);
        return true;
    }};
    log.Add("never");
}

TEST_F(SequenceTest, PredicateThatStopsItsOwnSequenceIsSafe) {
    host->StartSequence(DisablesOwnerFromItsPredicate(log, *obj));
    Frames(2);
    EXPECT_EQ(log.Take(), "");
    EXPECT_FALSE(obj->activeSelf());
    EXPECT_EQ(eng.scene().sequences().RunningCount(), 0u);
}

Sequence StopsAParentMidChild(Log& log, Host& h, SequenceHandle& victim) {
    co_await engine::NextFrame();
    log.Add("stop");
    h.StopSequence(victim);
}

// The parent started first, so in frame 1 its child logs c1 before the other sequence stops them
// both. Over the remaining three frames c2, c3, p-after and p-end would follow if either had
// survived.
TEST_F(SequenceTest, StoppingAParentWhileItAwaitsAChildEndsBoth) {
    SequenceHandle parent = host->StartSequence(Parent(log, 3));
    Host* other = eng.scene().CreateObject("other").AddComponent<Host>();
    other->StartSequence(StopsAParentMidChild(log, *host, parent));
    Frames(4);
    EXPECT_EQ(log.Take(), "p-before c0 c1 stop");
    EXPECT_EQ(eng.scene().sequences().RunningCount(), 0u);
}

}  // namespace
