#pragma once
// The game's sounds, made by the synthesiser when a front end starts its audio: a short tune
// for each music clip of the audio manager (looping) and a short effect for each effect clip.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/synth.h"

namespace game {

constexpr int kGameSoundRate = 22050;  // Hz; plenty for these tones, and quick to make

// Every clip name the audio manager plays, music first.
const std::vector<std::string>& GameSoundNames();

// The sound for one clip name; none for a name the game has no recipe for.
std::optional<engine::PcmSound> MakeGameSound(std::string_view name,
                                              int sampleRate = kGameSoundRate);

// Every sound, in the order of GameSoundNames().
std::vector<engine::PcmSound> MakeGameSounds(int sampleRate = kGameSoundRate);

}  // namespace game
