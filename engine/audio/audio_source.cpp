/*
 * Drives playback from a small state machine whose position comes from the mixer's clock, not from
 * the backend. Play, Pause, UnPause and Stop update that state and then call Send, which notes the
 * clip, volume and loop and hands the mixer a command. Questions go through Current, which derives
 * the end of a clip from elapsed time, so state_ can still say Playing after the clip has run out.
 */
#include "engine/audio/audio_source.h"

#include "engine/engine.h"

namespace engine {

namespace {
float Loudness(float v) {
    if (!(v > 0)) return 0;  // NaN too: a bad volume is silence, never a NaN to a backend
    return v < 1 ? v : 1;
}
}  // namespace

AudioSource::AudioSource() {
    if (!Engine::HasCurrent()) return;
    mixer_ = &Engine::Current().audio();
    id_ = mixer_->Register(*this);
    Send(AudioAction::Create);
}

AudioSource::~AudioSource() {
    if (!mixer_) return;
    Send(AudioAction::Destroy);
    mixer_->Unregister(*this);
}

void AudioSource::OnEnable() {
    live_ = true;
}

void AudioSource::OnDisable() {
    // Must come before live_ is cleared: Stop returns early when not live, which would leave the
    // state as it was and send nothing.
    Stop();
    live_ = false;
}

double AudioSource::Played() const {
    double played = playedBefore_;
    // Play at 10 s, Pause at 12 and UnPause at 20 give, at 21, 2 + (21 - 20) = 3 seconds.
    if (state_ == State::Playing && mixer_) played += mixer_->now() - resumedAt_;
    return played;
}

AudioSource::State AudioSource::Current() const {
    if (state_ == State::Stopped || clip != started_) return State::Stopped;
    // A length of 0 counts as unknown, so such a clip does not end by the clock.
    if (state_ == State::Playing && !loop && started_->length > 0 && Played() >= started_->length)
        return State::Stopped;
    return state_;
}

bool AudioSource::isPlaying() const {
    return Current() == State::Playing;
}
bool AudioSource::isPaused() const {
    return Current() == State::Paused;
}

void AudioSource::Play() {
    if (!live_ || !clip) return;
    state_ = State::Playing;
    started_ = clip;
    playedBefore_ = 0;
    resumedAt_ = mixer_ ? mixer_->now() : 0;
    Send(AudioAction::Play);
}

void AudioSource::Pause() {
    if (!live_ || Current() != State::Playing) return;
    // Read while state_ is still Playing, or the stretch since resumedAt_ would be lost.
    playedBefore_ = Played();
    state_ = State::Paused;
    Send(AudioAction::Pause);
}

void AudioSource::UnPause() {
    if (!live_ || Current() != State::Paused) return;
    state_ = State::Playing;
    resumedAt_ = mixer_ ? mixer_->now() : 0;
    Send(AudioAction::UnPause);
}

void AudioSource::Stop() {
    // A clip that ran out or was replaced is still told to stop: its one-shots may sound on.
    if (!live_ || state_ == State::Stopped) return;
    state_ = State::Stopped;
    started_.reset();
    Send(AudioAction::Stop);
}

void AudioSource::PlayOneShot(const AudioClip& shot, float volumeScale) {
    if (!live_ || !mixer_) return;
    AudioCommand c;
    c.source = id_;
    c.action = AudioAction::PlayOneShot;
    c.clip = shot.name;
    c.volume = Loudness(volume * volumeScale);
    mixer_->Send(std::move(c));
}

void AudioSource::Send(AudioAction action) {
    sentClip_ = clip;
    sentVolume_ = volume;
    sentLoop_ = loop;
    if (!mixer_) return;
    AudioCommand c;
    c.source = id_;
    c.action = action;
    if (clip) c.clip = clip->name;
    c.volume = Loudness(volume);
    c.loop = loop;
    mixer_->Send(std::move(c));
}

}  // namespace engine
