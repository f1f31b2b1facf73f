/*
 * Runs one engine from start to end: Open builds it, Begin registers the scenes and loads the
 * first, Step advances one frame at a time and Close takes it down. Open must come first, since
 * the other steps use the engine without testing for it. Input and application changes pass
 * through the session, so that an attached recorder notes them as well as the engine. The game's
 * start and finish events fill the level records that ReportText writes out.
 */
#include "app/session/session.h"

#include <cmath>
#include <utility>

#include "app/session/recorder.h"
#include "engine/json/json.h"
#include "game/core/game_motor.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/scene/boot_scene.h"
#include "game/scene/game_scene.h"
#include "game/storage/inventory_manager.h"

namespace session {

namespace {

double Money() {
    // A run may end after its scene went (a quit): a level still open then shows none.
    auto* inv = game::InventoryManager::Instance();
    return inv ? inv->GetMoneyAmount() : 0.0;
}

}  // namespace

engine::Engine& Session::Open(SessionSetup setup) {
    engine::EngineConfig config;
    config.store = std::move(setup.store);
    config.screenWidth = setup.screenWidth;
    config.screenHeight = setup.screenHeight;
    config.drawn = platform_ != nullptr;
    config.safeAreaInsets = setup.safeArea;
    if (setup.publisherReadyDelay) config.publisherReadyDelay = *setup.publisherReadyDelay;
    // Kept in the session because the game scene is handed only a raw pointer to it.
    tuning_ = std::move(setup.tuning);
    eng_ = std::make_unique<engine::Engine>(std::move(config));
    driver_ = std::make_unique<InputDriver>(*eng_);
    // The recorder starts once the engine exists and before the caller can change anything on it.
    if (recorder_) recorder_->Begin(*eng_);
    return *eng_;
}

void Session::Begin() {
    eng_->RegisterScene(game::kBootSceneName, game::BuildBootScene);
    // The lambda runs later, when the scene is built, and captures this, so the session must still
    // be there then.
    eng_->RegisterScene(game::kGameSceneName, [this](engine::Scene& scene) {
        game::GameSceneParts parts;
        parts.tuning = tuning_.get();
        game::BuildGameSceneWith(scene, parts);
        TrackLevels();
        if (onGameScene_) onGameScene_(*eng_);
    });
    // Both scenes are registered before the first one is loaded.
    eng_->LoadScene(game::kBootSceneName);
    if (platform_) platform_->Attach(*this);
}

void Session::Step() {
    PlatformInput gesture;
    // The scripted gesture is fed before the platform's input, and both reach the engine before
    // the frame that uses them.
    if (driver_->TakeStep(gesture)) Inject(gesture);
    if (platform_) {
        // The buffer is reused between frames; without the clear, old events would be fed again.
        input_.clear();
        platform_->TakeInput(input_);
        Feed(eng_->input(), input_);
        if (recorder_)
            for (const PlatformInput& e : input_) recorder_->Input(e);
    }
    eng_->Frame(kFrameSeconds);
    ++frames_;
    if (recorder_) recorder_->EndFrame();
    if (platform_) platform_->EndFrame(*eng_);
}

void Session::Inject(const PlatformInput& e) {
    Feed(eng_->input(), e);
    if (recorder_) recorder_->Input(e);
}

void Session::SetFocus(bool focused) {
    if (recorder_) recorder_->Focus(focused);
    eng_->SetFocus(focused);
}

void Session::SetPaused(bool paused) {
    if (recorder_) recorder_->Pause(paused);
    eng_->SetPaused(paused);
}

void Session::Quit() {
    // Keeps a second quit out of the recording as well as the engine.
    if (eng_->quitRequested()) return;
    if (recorder_) recorder_->Quit();
    eng_->Quit();
}

void Session::SetScreenSize(int width, int height) {
    // A front end may report its size repeatedly; only a real change is recorded and passed on.
    // SetSafeArea does the same.
    if (width == eng_->screenWidth() && height == eng_->screenHeight()) return;
    if (recorder_) recorder_->Screen(width, height);
    eng_->SetScreenSize(width, height);
}

void Session::SetSafeArea(const engine::ScreenInsets& insets) {
    if (insets == eng_->safeAreaInsets()) return;
    if (recorder_) recorder_->SafeArea(insets);
    eng_->SetSafeAreaInsets(insets);
}

void Session::Close() {
    // The recorder ends while the engine still exists. The event connections and the driver then
    // go before the engine. A second Close finds no engine and skips the recorder.
    if (recorder_ && eng_) recorder_->End();
    tracking_.clear();
    driver_.reset();
    eng_.reset();
}

void Session::CloseUnfinishedLevel() {
    // The result stays "unfinished", so this may be called again to bring the figures up to date.
    // It reads the engine's clock and must run before Close: started at 12.5 and now 20 gives 7.5
    // seconds.
    if (levels_.empty() || levels_.back().result != "unfinished") return;
    levels_.back().moneyAfter = Money();
    levels_.back().seconds = eng_->time().time - levels_.back().startTime;
}

std::string Session::ReportText() const {
    engine::Json j;
    j["levels"] = engine::Json::array();
    for (const LevelRecord& r : levels_) {
        engine::Json l;
        l["number"] = r.number;
        l["result"] = r.result;
        l["moneyBefore"] = r.moneyBefore;
        l["moneyAfter"] = r.moneyAfter;
        // Rounded to milliseconds: 12.34567 becomes 12346 and then 12.346.
        l["seconds"] = std::round(r.seconds * 1000.0) / 1000.0;
        j["levels"].push_back(std::move(l));
    }
    j["frames"] = frames_;
    return j.dump(2) + '\n';
}

void Session::TrackLevels() {
    game::GameMotor& gm = game::GameMotor::Get();
    tracking_.push_back(gm.OnStartGame.Subscribe(this, [this] {
        LevelRecord r;
        r.number = game::LevelManager::Get().datas->nLevelNumber;
        r.moneyBefore = Money();
        r.startTime = eng_->time().time;
        // The record is added at the start with its default result, so a level that never finishes
        // still appears in the report.
        levels_.push_back(r);
    }));
    tracking_.push_back(gm.OnFinishGame.Subscribe(this, [this](bool bWin) {
        // A finish with no recorded start has no record to complete and is not counted.
        if (levels_.empty()) return;
        LevelRecord& r = levels_.back();
        r.result = bWin ? "win" : "fail";
        r.moneyAfter = Money();
        r.seconds = eng_->time().time - r.startTime;
        ++finished_;
    }));
}

}  // namespace session
