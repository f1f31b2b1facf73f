/*
 * Carries commands from the sources to an optional backend and keeps a short recording of them.
 * Send is the path for live commands: it stamps the frame, counts, forwards and records. EndFrame
 * picks up settings changed directly on a source since its last command. Announce goes to the
 * backend alone, to bring a newly attached one up to date.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/time.h"
#include "engine/engine.h"
#include "engine/log/log.h"

namespace engine {

std::string_view ToString(AudioAction action) {
    switch (action) {
        case AudioAction::Create:
            return "Create";
        case AudioAction::Destroy:
            return "Destroy";
        case AudioAction::Set:
            return "Set";
        case AudioAction::Play:
            return "Play";
        case AudioAction::Pause:
            return "Pause";
        case AudioAction::UnPause:
            return "UnPause";
        case AudioAction::Stop:
            return "Stop";
        case AudioAction::PlayOneShot:
            return "PlayOneShot";
        case AudioAction::PauseAll:
            return "PauseAll";
        case AudioAction::ResumeAll:
            return "ResumeAll";
    }
    return "?";
}

std::string ToString(const AudioCommand& c) {
    std::string out = "frame " + std::to_string(c.frame) + " source " + std::to_string(c.source) +
                      " " + std::string(ToString(c.action));
    if (!c.clip.empty()) out += " " + c.clip;
    out += " volume " + FormatFloat(c.volume) + " loop " + (c.loop ? "1" : "0");
    return out;
}

// Clears each source's back pointer, so none is left pointing at a destroyed mixer.
AudioMixer::~AudioMixer() {
    for (AudioSource* s : sources_) s->mixer_ = nullptr;
}

int64_t AudioMixer::frame() const {
    return clock_ ? clock_->frameCount : 0;
}
double AudioMixer::now() const {
    return clock_ ? clock_->unscaledTime : 0;
}

uint32_t AudioMixer::Register(AudioSource& source) {
    uint32_t id = nextId_++;
    sources_.push_back(&source);  // ids only grow, so the list stays in id order
    return id;
}

void AudioMixer::Unregister(AudioSource& source) {
    auto it = std::find(sources_.begin(), sources_.end(), &source);
    if (it != sources_.end()) sources_.erase(it);
}

void AudioMixer::Send(AudioCommand command) {
    command.frame = frame();
    ++commandCount_;
    // Must come before the move into the recording below, which empties the command's clip name.
    if (backend_) backend_->Apply(command);
    // Dropping the oldest first keeps the list within its reserved size: command 65 pushes out
    // command 1, while commandCount_ goes on to 65.
    if (recent_.size() == kRecent) recent_.erase(recent_.begin());
    recent_.push_back(std::move(command));
}

void AudioMixer::SetApplicationPaused(bool paused) {
    // Repeating the current state sends nothing, so PauseAll and ResumeAll strictly alternate.
    if (paused == applicationPaused_) return;
    applicationPaused_ = paused;
    AudioCommand c;
    c.action = paused ? AudioAction::PauseAll : AudioAction::ResumeAll;
    Send(std::move(c));
}

void AudioMixer::EndFrame() {
    // NaN volumes count as equal, or a bad value would resend every frame.
    auto same = [](float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    for (AudioSource* s : sources_) {
        if (s->clip != s->sentClip_ || !same(s->volume, s->sentVolume_) || s->loop != s->sentLoop_)
            s->Send(AudioAction::Set);
    }
    if (backend_) backend_->EndFrame(now());
}

void AudioMixer::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // The old backend is destroyed here, without Destroy commands for its sources.
    backend_ = std::move(backend);
    if (!backend_) return;
    for (const AudioSource* s : sources_) Announce(*s);
    // Comes after the sources, so the hold also covers the clips Announce has just started.
    if (applicationPaused_) {
        AudioCommand c;
        c.frame = frame();
        c.action = AudioAction::PauseAll;
        backend_->Apply(c);
    }
}

// Needs a backend. Calls Apply directly instead of Send, so the recording and the command count
// stay the same whether or not a backend is swapped in.
void AudioMixer::Announce(const AudioSource& s) {
    AudioCommand c;
    c.frame = frame();
    c.source = s.id_;
    c.action = AudioAction::Create;
    backend_->Apply(c);
    // The backend knows what the recording says was last sent, and the play state on top.
    c.clip = s.sentClip_ ? s.sentClip_->name : std::string();
    c.volume = s.sentVolume_;
    c.loop = s.sentLoop_;
    c.action = AudioAction::Set;
    backend_->Apply(c);
    const AudioSource::State state = s.Current();
    if (state == AudioSource::State::Stopped || !s.started_) return;
    // Play names the clip that was started, which can differ from the one last sent in a Set.
    c.clip = s.started_->name;
    c.action = AudioAction::Play;
    backend_->Apply(c);
    // A paused source is played first and then held, so the backend has a clip to hold; it starts
    // from the beginning, as no position is passed on.
    if (state == AudioSource::State::Paused) {
        c.action = AudioAction::Pause;
        backend_->Apply(c);
    }
}

AudioMixer& Audio() {
    return Engine::Current().audio();
}

}  // namespace engine
