#include "game/scene/audio_assets.h"

#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/audio/audio_manager.h"

namespace game {

void BuildAudioAssets(engine::Scene& scene) {
    auto* am = scene.CreateObject("AudioManager").AddComponent<AudioManager>();
    // Each clip bears its field's name; front ends find the samples by it. The lengths are
    // left unknown: the music loops and the effects are one-shots.
    am->Track_InGame_Run_Normal = engine::MakeAudioClip("Track_InGame_Run_Normal");
    am->Track_InGame_Paused = engine::MakeAudioClip("Track_InGame_Paused");
    am->Track_InGame_Finished = engine::MakeAudioClip("Track_InGame_Finished");
    am->Track_Menu_BackgroundMusic = engine::MakeAudioClip("Track_Menu_BackgroundMusic");
    am->Sfx_Hit_01 = engine::MakeAudioClip("Sfx_Hit_01");
    am->Sfx_Ingame_Player_Died = engine::MakeAudioClip("Sfx_Ingame_Player_Died");
    am->Sfx_Menu_Button_OnClick_Main_1 = engine::MakeAudioClip("Sfx_Menu_Button_OnClick_Main_1");
    am->Sfx_Menu_Button_OnClick_Standard_1 =
        engine::MakeAudioClip("Sfx_Menu_Button_OnClick_Standard_1");
    am->Sfx_Menu_Coins_Collected = engine::MakeAudioClip("Sfx_Menu_Coins_Collected");
}

}  // namespace game
