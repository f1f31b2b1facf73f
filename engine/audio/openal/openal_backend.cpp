#include "engine/audio/openal/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#if __has_include(<AL/alext.h>)  // OpenAL Soft's extensions; emscripten's OpenAL has none
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <utility>

namespace engine {

namespace {

const char* ErrorName(ALenum e) {
    switch (e) {
        case AL_INVALID_NAME:
            return "invalid name";
        case AL_INVALID_ENUM:
            return "invalid enum";
        case AL_INVALID_VALUE:
            return "invalid value";
        case AL_INVALID_OPERATION:
            return "invalid operation";
        case AL_OUT_OF_MEMORY:
            return "out of memory";
        default:
            return "unknown error";
    }
}

// One OpenAL source. `held` marks a voice the application pause holds, which its resume
// starts again; a voice the game paused itself stays paused.
struct AlVoice {
    ALuint id = 0;
    bool held = false;
    float volume = 1;  // as the game asked
    float peak = 0;    // its sound's loudest sample, 0..1
};

struct Sound {
    ALuint buffer = 0;
    float peak = 0;
};

// How fast the headroom gives the volume back once the crowd of sounds has thinned: from
// half to full in a third of a second, soon enough not to be heard as a dip.
constexpr float kRecoverPerSecond = 1.5f;
// The music never goes below this (-12 dB) to make room: it dips, it does not vanish.
constexpr float kMusicFloor = 0.25f;

struct Scales {
    float music = 1, effects = 1;
};

// A mixer source: its own voice and what that voice was last given.
struct Channel {
    AlVoice voice;
    std::string clip;
};

struct Shot {
    AlVoice voice;
    uint32_t owner = 0;    // the mixer source that fired it
    uint64_t started = 0;  // order of firing, so the oldest gives way first
};

}  // namespace

struct OpenAlBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::map<std::string, Sound, std::less<>> buffers;
    std::map<uint32_t, Channel> channels;
    std::vector<Shot> shots;
    uint64_t shotsFired = 0;
    bool appPaused = false;
    float headroom = 1.25f;
    Scales scale;  // every voice's gain is its volume times its kind's scale
    double lastFrame = 0;
    int errors = 0;
    std::string firstError;
    std::vector<std::string> unknown;

    ~Impl() {
        if (!context) {
            if (device) alcCloseDevice(device);
            return;
        }
        MakeCurrent();
        for (auto& [id, ch] : channels) Release(ch.voice);
        for (Shot& s : shots) Release(s.voice);
        for (auto& [name, sound] : buffers) alDeleteBuffers(1, &sound.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    void MakeCurrent() const {
        // Another backend (a test's second one) may have taken the process's one current context.
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    // Counts a failed call; the first one is the one reported.
    void Fail(std::string why) {
        if (errors++ == 0) firstError = std::move(why);
    }

    void Check(const char* what) {
        const ALenum e = alGetError();
        if (e != AL_NO_ERROR) Fail(std::string(what) + ": " + ErrorName(e));
    }

    AlVoice NewVoice() {
        AlVoice v;
        alGenSources(1, &v.id);
        if (alGetError() != AL_NO_ERROR) {
            Fail("no OpenAL source left");
            return AlVoice{};
        }
        // Every sound plays at the listener: no distance, no panning.
        alSourcei(v.id, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.id, AL_POSITION, 0, 0, 0);
        return v;
    }

    static void Release(AlVoice& v) {
        if (!v.id) return;
        alSourceStop(v.id);
        alSourcei(v.id, AL_BUFFER, 0);
        alDeleteSources(1, &v.id);
        v = AlVoice{};
    }

    static ALint State(const AlVoice& v) {
        ALint state = AL_INITIAL;
        if (v.id) alGetSourcei(v.id, AL_SOURCE_STATE, &state);
        return state;
    }

    Sound SoundOf(const std::string& clip) {
        if (clip.empty()) return {};
        auto it = buffers.find(clip);
        if (it != buffers.end()) return it->second;
        if (std::find(unknown.begin(), unknown.end(), clip) == unknown.end())
            unknown.push_back(clip);
        return {};
    }

    // A voice that is heard now, or will be as soon as the application resumes.
    static bool Sounding(const AlVoice& v) { return v.id && (v.held || State(v) == AL_PLAYING); }

    // The loudest the sounding voices of each kind could add up to, with `starting` counted
    // as sounding.
    struct Loads {
        float music = 0, effects = 0;
    };
    Loads LoadOf(const AlVoice* starting) {
        Loads l;
        for (auto& [id, ch] : channels)
            if (&ch.voice == starting || Sounding(ch.voice))
                l.music += ch.voice.peak * ch.voice.volume;
        for (Shot& sh : shots)
            if (&sh.voice == starting || Sounding(sh.voice))
                l.effects += sh.voice.peak * sh.voice.volume;
        return l;
    }

    // Past the headroom the music gives way first, down to a floor, so the effects keep their
    // level and stand out; only a crowd of effects is turned down itself.
    Scales Target(const AlVoice* starting) {
        const Loads l = LoadOf(starting);
        Scales t;
        if (l.music + l.effects <= headroom) return t;
        const float room = headroom - l.effects;
        t.music = l.music > 0 ? std::clamp(room / l.music, kMusicFloor, 1.0f) : 1.0f;
        if (l.effects > 0) t.effects = std::min(1.0f, (headroom - l.music * t.music) / l.effects);
        return t;
    }

    void SetScales(Scales s) {
        if (s.music == scale.music && s.effects == scale.effects) return;
        scale = s;
        for (auto& [id, ch] : channels)
            if (ch.voice.id) alSourcef(ch.voice.id, AL_GAIN, ch.voice.volume * scale.music);
        for (Shot& sh : shots)
            if (sh.voice.id) alSourcef(sh.voice.id, AL_GAIN, sh.voice.volume * scale.effects);
    }

    // Turns down at once when `starting` would pass the headroom; never turns up here.
    void MakeRoom(const AlVoice* starting) {
        const Scales t = Target(starting);
        SetScales({std::min(t.music, scale.music), std::min(t.effects, scale.effects)});
    }

    void Recover(double now) {
        const float step = kRecoverPerSecond * static_cast<float>(std::max(0.0, now - lastFrame));
        lastFrame = now;
        const Scales t = Target(nullptr);
        auto toward = [step](float target, float from) {
            return target < from ? target : std::min(target, from + step);
        };
        SetScales({toward(t.music, scale.music), toward(t.effects, scale.effects)});
    }

    // Starts (or goes on with) a voice. While the application is paused the voice waits
    // paused at its place instead, marked for the resume to start.
    void Start(AlVoice& v) {
        if (!v.id) return;
        if (!appPaused) {
            v.held = false;
            alSourcePlay(v.id);
            return;
        }
        if (State(v) != AL_PAUSED) {
            alSourcePlay(v.id);
            alSourcePause(v.id);
        }
        v.held = true;
    }

    static void Halt(AlVoice& v) {
        v.held = false;
        if (v.id) alSourceStop(v.id);
    }

    Channel& Find(uint32_t source) {
        auto [it, added] = channels.try_emplace(source);
        if (added) it->second.voice = NewVoice();
        return it->second;
    }

    // The command's clip, volume and loop on the source's voice; a new clip stops the old one
    // (a playing voice cannot change its buffer).
    void Configure(Channel& ch, const AudioCommand& c) {
        AlVoice& v = ch.voice;
        if (!v.id) return;
        if (c.clip != ch.clip) {
            Halt(v);
            const Sound sound = SoundOf(c.clip);
            alSourcei(v.id, AL_BUFFER, static_cast<ALint>(sound.buffer));
            v.peak = sound.peak;
            ch.clip = c.clip;
        }
        v.volume = c.volume;
        alSourcef(v.id, AL_GAIN, c.volume * scale.music);
        alSourcei(v.id, AL_LOOPING, c.loop ? AL_TRUE : AL_FALSE);
    }

    void Play(const AudioCommand& c) {
        Channel& ch = Find(c.source);
        Configure(ch, c);
        if (!ch.voice.id || ch.clip.empty() || !buffers.count(ch.clip)) return;
        Halt(ch.voice);  // from the beginning, also when it was playing
        MakeRoom(&ch.voice);
        Start(ch.voice);
    }

    void Pause(uint32_t source) {
        auto it = channels.find(source);
        if (it == channels.end()) return;
        AlVoice& v = it->second.voice;
        if (v.held) {
            v.held = false;  // already silent; now the game's own pause keeps it so
            return;
        }
        if (State(v) == AL_PLAYING) alSourcePause(v.id);
    }

    void UnPause(uint32_t source) {
        auto it = channels.find(source);
        if (it == channels.end()) return;
        AlVoice& v = it->second.voice;
        if (State(v) != AL_PAUSED) return;
        MakeRoom(&v);
        Start(v);
    }

    void Stop(uint32_t source) {
        auto it = channels.find(source);
        if (it != channels.end()) Halt(it->second.voice);
        for (Shot& s : shots)
            if (s.owner == source) {
                Halt(s.voice);
                s.owner = 0;
            }
    }

    void Destroy(uint32_t source) {
        Stop(source);
        auto it = channels.find(source);
        if (it == channels.end()) return;
        Release(it->second.voice);
        channels.erase(it);
    }

    void OneShot(const AudioCommand& c) {
        const Sound sound = SoundOf(c.clip);
        if (!sound.buffer || shots.empty()) return;
        Shot* pick = nullptr;
        for (Shot& s : shots) {
            const ALint state = State(s.voice);
            if (!s.voice.held && state != AL_PLAYING && state != AL_PAUSED) {
                pick = &s;
                break;
            }
            if (!pick || s.started < pick->started) pick = &s;
        }
        AlVoice& v = pick->voice;
        Halt(v);
        alSourcei(v.id, AL_BUFFER, static_cast<ALint>(sound.buffer));
        v.volume = c.volume;
        v.peak = sound.peak;
        MakeRoom(&v);
        alSourcef(v.id, AL_GAIN, c.volume * scale.effects);
        alSourcei(v.id, AL_LOOPING, AL_FALSE);
        pick->owner = c.source;
        pick->started = ++shotsFired;
        Start(v);
    }

    template <typename F>
    void EachVoice(F&& f) {
        for (auto& [id, ch] : channels) f(ch.voice);
        for (Shot& s : shots) f(s.voice);
    }

    void PauseAll() {
        if (appPaused) return;
        appPaused = true;
        EachVoice([](AlVoice& v) {
            if (State(v) != AL_PLAYING) return;
            alSourcePause(v.id);
            v.held = true;
        });
    }

    void ResumeAll() {
        if (!appPaused) return;
        appPaused = false;
        EachVoice([this](AlVoice& v) {
            if (v.held) Start(v);
        });
        MakeRoom(nullptr);
    }
};

OpenAlBackend::OpenAlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenAlBackend::~OpenAlBackend() = default;

Result<std::unique_ptr<OpenAlBackend>> OpenAlBackend::Open(const std::vector<PcmSound>& sounds,
                                                           const OpenAlOptions& options) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(options.device.empty() ? nullptr : options.device.c_str());
    if (!impl->device)
        return Fail(options.device.empty()
                        ? "no audio output device could be opened"
                        : "the audio device \"" + options.device + "\" could not be opened");
    // OpenAL Soft's own limiter as well, where it has one: the headroom assumes a stereo
    // output, and a mono one would have 3 dB less.
    const ALCint* attributes = nullptr;
#ifdef ALC_OUTPUT_LIMITER_SOFT
    const ALCint limiter[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    if (alcIsExtensionPresent(impl->device, "ALC_SOFT_output_limiter")) attributes = limiter;
#endif
    impl->context = alcCreateContext(impl->device, attributes);
    if (!impl->context) return Fail("the audio device gave no OpenAL context");
    if (!alcMakeContextCurrent(impl->context))
        return Fail("the OpenAL context could not be made current");
    impl->headroom = options.headroom;
    alGetError();  // start clean
    alDistanceModel(AL_NONE);
    impl->Check("distance model");

    for (const PcmSound& s : sounds) {
        if (s.name.empty() || s.samples.empty() || s.sampleRate <= 0) continue;
        if (impl->buffers.count(s.name)) continue;  // the first sound of a name wins
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, s.samples.data(),
                     static_cast<ALsizei>(s.samples.size() * sizeof(int16_t)), s.sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            impl->Fail("sound \"" + s.name + "\" was refused");
            alDeleteBuffers(1, &buffer);
            alGetError();
            continue;
        }
        int loudest = 0;
        for (int16_t v : s.samples) loudest = std::max(loudest, std::abs(static_cast<int>(v)));
        impl->buffers.emplace(s.name, Sound{buffer, static_cast<float>(loudest) / 32768.0f});
    }
    for (int i = 0; i < options.oneShotVoices; ++i) {
        AlVoice v = impl->NewVoice();
        if (!v.id) break;
        impl->shots.push_back(Shot{v, 0, 0});
    }
    return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(impl)));
}

void OpenAlBackend::Apply(const AudioCommand& c) {
    Impl& m = *impl_;
    m.MakeCurrent();
    switch (c.action) {
        case AudioAction::Create:
            m.Find(c.source);
            break;
        case AudioAction::Destroy:
            m.Destroy(c.source);
            break;
        case AudioAction::Set:
            m.Configure(m.Find(c.source), c);
            break;
        case AudioAction::Play:
            m.Play(c);
            break;
        case AudioAction::Pause:
            m.Pause(c.source);
            break;
        case AudioAction::UnPause:
            m.UnPause(c.source);
            break;
        case AudioAction::Stop:
            m.Stop(c.source);
            break;
        case AudioAction::PlayOneShot:
            m.OneShot(c);
            break;
        case AudioAction::PauseAll:
            m.PauseAll();
            break;
        case AudioAction::ResumeAll:
            m.ResumeAll();
            break;
    }
    m.Check(ToString(c.action).data());
}

void OpenAlBackend::EndFrame(double now) {
    impl_->MakeCurrent();
    impl_->Recover(now);
    impl_->Check("end of frame");
}

float OpenAlBackend::musicScale() const {
    return impl_->scale.music;
}
float OpenAlBackend::effectScale() const {
    return impl_->scale.effects;
}

OpenAlBackend::VoiceState OpenAlBackend::ClipState(uint32_t source) const {
    auto it = impl_->channels.find(source);
    if (it == impl_->channels.end() || !it->second.voice.id) return VoiceState::None;
    impl_->MakeCurrent();
    switch (Impl::State(it->second.voice)) {
        case AL_PLAYING:
            return VoiceState::Playing;
        case AL_PAUSED:
            return VoiceState::Paused;
        case AL_STOPPED:
            return VoiceState::Stopped;
        default:
            return VoiceState::Initial;
    }
}

int OpenAlBackend::OneShotsPlaying(uint32_t source) const {
    impl_->MakeCurrent();
    int n = 0;
    for (const Shot& s : impl_->shots) {
        if (s.owner != source) continue;
        if (Impl::State(s.voice) == AL_PLAYING) ++n;
    }
    return n;
}

std::string OpenAlBackend::deviceName() const {
    // The plain specifier of an open device may be just the library's name; the full list's
    // entry, where there is one, names the output.
    const ALCchar* name = nullptr;
    if (alcIsExtensionPresent(impl_->device, "ALC_ENUMERATE_ALL_EXT"))
        name = alcGetString(impl_->device, ALC_ALL_DEVICES_SPECIFIER);
    if (!name || !*name) name = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}
size_t OpenAlBackend::bufferCount() const {
    return impl_->buffers.size();
}
int OpenAlBackend::errorCount() const {
    return impl_->errors;
}
const std::string& OpenAlBackend::firstError() const {
    return impl_->firstError;
}
const std::vector<std::string>& OpenAlBackend::unknownClips() const {
    return impl_->unknown;
}

}  // namespace engine
