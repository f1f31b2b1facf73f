#include "app/session/session.h"

#include <cmath>
#include <utility>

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
    tuning_ = std::move(setup.tuning);
    eng_ = std::make_unique<engine::Engine>(std::move(config));
    driver_ = std::make_unique<InputDriver>(*eng_);
    return *eng_;
}

void Session::Begin() {
    eng_->RegisterScene(game::kBootSceneName, game::BuildBootScene);
    eng_->RegisterScene(game::kGameSceneName, [this](engine::Scene& scene) {
        game::GameSceneParts parts;
        parts.tuning = tuning_.get();
        game::BuildGameSceneWith(scene, parts);
        TrackLevels();
    });
    eng_->LoadScene(game::kBootSceneName);
    if (platform_) platform_->Attach(*eng_);
}

void Session::Step() {
    driver_->BeforeFrame();
    if (platform_) {
        input_.clear();
        platform_->TakeInput(input_);
        Feed(eng_->input(), input_);
    }
    eng_->Frame(kFrameSeconds);
    ++frames_;
    if (platform_) platform_->EndFrame(*eng_);
}

void Session::Close() {
    tracking_.clear();
    driver_.reset();
    eng_.reset();
}

void Session::CloseUnfinishedLevel() {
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
        levels_.push_back(r);
    }));
    tracking_.push_back(gm.OnFinishGame.Subscribe(this, [this](bool bWin) {
        if (levels_.empty()) return;
        LevelRecord& r = levels_.back();
        r.result = bWin ? "win" : "fail";
        r.moneyAfter = Money();
        r.seconds = eng_->time().time - r.startTime;
        ++finished_;
    }));
}

}  // namespace session
