#pragma once
// A component that plays one clip at a time (looping or not) plus any number of overlapping
// one-shots. Each action goes through the running engine's mixer, which records it and
// passes it to the backend; the source keeps its own play state, so a headless run sees the
// same isPlaying() as one with sound.
#include <cstdint>

#include "engine/audio/audio.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource : public Component {
  public:
    AudioSource();  // joins the running engine's mixer, if there is one
    ~AudioSource() override;

    // Changing these takes effect at once for the play state; the backend hears of it with
    // the next command or at the end of the frame. A new clip stops the old one.
    AudioClipPtr clip;
    float volume = 1;  // 0..1
    bool loop = false;

    // Each does nothing while the component is disabled or its object inactive, and when it
    // would change nothing (Pause when not playing, UnPause when not paused, Stop when
    // stopped, Play without a clip).
    void Play();  // from the beginning, also when it was playing
    void Pause();
    void UnPause();
    void Stop();
    // Once, over whatever plays, at volume × volumeScale; isPlaying() does not see it.
    void PlayOneShot(const AudioClip& shot, float volumeScale = 1);

    // Played by Play and not paused, stopped, replaced by another clip, or (a clip of known
    // length that does not loop) run to its end.
    bool isPlaying() const;
    bool isPaused() const;
    uint32_t id() const { return id_; }  // from 1 in creation order; 0 without an engine

    void OnEnable() override;
    void OnDisable() override;  // stops it, as a switched-off speaker would

  private:
    friend class AudioMixer;
    enum class State : uint8_t { Stopped, Playing, Paused };
    State Current() const;
    double Played() const;  // seconds of the current clip heard so far
    void Send(AudioAction action);

    AudioMixer* mixer_ = nullptr;
    uint32_t id_ = 0;
    bool live_ = false;
    State state_ = State::Stopped;
    AudioClipPtr started_;     // what Play started
    double resumedAt_ = 0;     // mixer time of the last Play or UnPause
    double playedBefore_ = 0;  // seconds heard before the last Pause
    // What the backend was last told.
    AudioClipPtr sentClip_;
    float sentVolume_ = 1;
    bool sentLoop_ = false;
};

}  // namespace engine
