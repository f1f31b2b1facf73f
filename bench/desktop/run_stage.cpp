/*
 * Drives the game with scripted touches from the boot scene into a run, then keeps it steering.
 * Game time moves only through eng.Frame in steps of 1/60 s, so waits here are counted in frames.
 * PlayToRunStage must succeed first: it leaves the finger down, and RunFrame only moves that
 * finger while InRun tells whether the run still goes on.
 */
#include "bench/desktop/run_stage.h"

#include <cmath>
#include <string>

#include "app/session/board_probe.h"
#include "app/session/ui_commands.h"
#include "game/core/game_motor.h"
#include "game/core/level_manager.h"
#include "game/scene/boot_scene.h"
#include "game/scene/game_scene.h"

namespace bench {

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kFinger = 0;
// Not reset by PlayToRunStage, so a later run picks up the steering sweep where the last one left
// it.
int frame = 0;

void Frames(engine::Engine& eng, int n) {
    for (int i = 0; i < n; ++i) eng.Frame(kDt);
}

// Looks for the button for up to 300 frames (5 s of game time). On false, `error` holds the last
// failed lookup; on true it may still hold one from an earlier try.
bool Tap(engine::Engine& eng, const std::string& name, std::string& error) {
    for (int tries = 0; tries < 300; ++tries) {
        auto at = session::FindVisibleButtonCentre(eng.scene(), name);
        if (at) {
            eng.input().TouchDown(kFinger, *at);
            // Puts the press and the release in different frames.
            eng.Frame(kDt);
            eng.input().TouchUp(kFinger);
            Frames(eng, 2);
            return true;
        }
        error = at.error();
        eng.Frame(kDt);
    }
    return false;
}

game::Stage StageNow() {
    auto* lm = game::LevelManager::Instance();
    return lm ? lm->stage : game::Stage::None;
}

}  // namespace

bool PlayToRunStage(engine::Engine& eng, int batteries, std::string& why) {
    // As a player's game starts: the boot scene, then the game scene.
    eng.RegisterScene(game::kBootSceneName, game::BuildBootScene);
    eng.RegisterScene(game::kGameSceneName, [](engine::Scene& s) { game::BuildGameScene(s); });
    eng.LoadScene(game::kBootSceneName);
    // Until the play view shows (the level is built, the loading view going), and a moment.
    for (int i = 0; i < 60 * 60 && !session::FindVisibleButtonCentre(eng.scene(), "spawn"); ++i)
        eng.Frame(kDt);
    Frames(eng, 60);
    for (int i = 0; i < batteries; ++i)
        if (!Tap(eng, "spawn", why)) return false;
    // A first level may still be teaching: GO shows once two batteries are merged.
    if (!session::FindVisibleButtonCentre(eng.scene(), "go")) {
        auto from = session::CellCentre(eng.scene(), {0, 1});
        auto to = session::CellCentre(eng.scene(), {0, 0});
        if (!from || !to) {
            why = !from ? from.error() : to.error();
            return false;
        }
        eng.input().TouchDown(kFinger, *from);
        eng.Frame(kDt);
        // Eight equal moves, one a frame: i = 4 is halfway and i = 8 lands on the target cell
        // before the release.
        for (int i = 1; i <= 8; ++i) {
            eng.input().TouchMove(kFinger, *from + (*to - *from) * (static_cast<float>(i) / 8));
            eng.Frame(kDt);
        }
        eng.input().TouchUp(kFinger);
        Frames(eng, 30);
    }
    if (!Tap(eng, "go", why)) return false;
    for (int i = 0; i < 60 * 60 && StageNow() != game::Stage::LevelRun; ++i) eng.Frame(kDt);
    // The wait also ends after 3600 frames, so the stage is checked again.
    if (StageNow() != game::Stage::LevelRun) {
        why = "the batteries never reached the runner";
        return false;
    }
    // The first touch starts the runner; the finger stays down and steers.
    const engine::Vec2 centre{static_cast<float>(eng.screenWidth()) / 2,
                              static_cast<float>(eng.screenHeight()) / 2};
    // Never released here, since RunFrame sends only moves.
    eng.input().TouchDown(kFinger, centre);
    Frames(eng, 60);
    return true;
}

bool InRun() {
    auto* gm = game::GameMotor::Instance();
    return StageNow() == game::Stage::LevelRun && gm && gm->GetState() == game::GameState::PLAYING;
}

void RunFrame(engine::Engine& eng) {
    const float w = static_cast<float>(eng.screenWidth());
    // Swings a fifth of the width either side of the centre: 162 to 378 on a 540 wide screen, a
    // full sweep taking about 209 frames.
    const float x = w / 2 + w * 0.2f * std::sin(static_cast<float>(frame++) * 0.03f);
    eng.input().TouchMove(kFinger, {x, static_cast<float>(eng.screenHeight()) / 2});
    eng.Frame(kDt);
}

}  // namespace bench
