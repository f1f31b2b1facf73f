#include "game/core/level_manager.h"

#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/event/event.h"
#include "engine/log/log.h"
#include "engine/tween/tween.h"
#include "game/analytics/analytics_manager.h"
#include "game/audio/haptics_helper.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/level/level_spawner.h"
#include "game/runner/camera_controller.h"
#include "game/storage/inventory_manager.h"
#include "game/util/pooling_manager.h"

namespace game {

namespace {
using engine::Wire;
}  // namespace

void LevelManager::Awake() {
    // The hub and the run data subscribe to the state machine before this object does,
    // so they reset before PrepareLevel runs.
    controller = object().AddComponent<LevelController>();
    datas = object().AddComponent<LevelData>();
    levelSpawner = object().GetOrAddComponent<LevelSpawner>();
    listLevelEndLines.clear();
}

void LevelManager::OnEnable() {
    Subscribe(true);
}
void LevelManager::OnDisable() {
    Subscribe(false);
}

void LevelManager::Subscribe(bool on) {
    if (auto* gm = GameMotor::Instance()) {
        Wire(on, gm->OnGameInitialize, this, &LevelManager::OnGameInitialize);
        Wire(on, gm->OnPrepareNewGame, this, &LevelManager::OnPrepareNewGame);
        Wire(on, gm->OnStartGame, this, &LevelManager::OnStartGame);
        Wire(on, gm->OnPauseGame, this, &LevelManager::OnPauseGame);
        Wire(on, gm->OnResumeGame, this, &LevelManager::OnResumeGame);
        Wire(on, gm->OnReviveGame, this, &LevelManager::OnReviveGame);
        Wire(on, gm->OnFinishGameWaitUserAction, this, &LevelManager::OnFinishGameWaitUserAction);
        Wire(on, gm->OnFinishGame, this, &LevelManager::OnFinishGame);
        Wire(on, gm->OnExitGame, this, &LevelManager::OnExitGame);
    }
    LevelController& c = *controller;
    Wire(on, c.OnFirstTouchOccured, this, &LevelManager::OnFirstTouchOccured);
    Wire(on, c.OnLevelFailed, this, &LevelManager::OnLevelFailed);
    Wire(on, c.OnLevelCompleted, this, &LevelManager::OnLevelCompleted);
    Wire(on, c.OnLevelDraw, this, &LevelManager::OnLevelDraw);
    Wire(on, c.OnStageCompleted, this, &LevelManager::OnStageCompleted);
    Wire(on, c.OnStageChanged, this, &LevelManager::OnStageChanged);
    Wire(on, c.OnLevelChanged, this, &LevelManager::OnLevelChanged);
    Wire(on, c.OnLevelProgressValueChanged, this, &LevelManager::OnLevelProgressValueChanged);
    Wire(on, c.OnScoreValueUpdated, this, &LevelManager::OnScoreValueChanged);
    if (on) ListenToUpgrades();  // closed with the component's other connections
    Wire(on, c.OnLevelEndPodiumReached, this, &LevelManager::OnLevelEndPodiumReached);
}

void LevelManager::Start() {
    // The scene has set the tuning by now; check it once before the first level uses it.
    ValidateLevelMetaData(levelMetaData);
    if (auto* gm = GameMotor::Instance()) {
        gm->SetState(GameState::INITIALIZED);
        gm->StartGameInstantly(false);
    }
}

void LevelManager::SetStage(Stage s, bool bTriggerEvents) {
    stage = s;
    if (bTriggerEvents) controller->ChangeStage(s);
}

void LevelManager::OnPrepareNewGame(bool /*bIsRematch*/) {
    // A win still waiting to finish belongs to the level being replaced: finishing it now
    // would end the fresh game as a win.
    StopSequence(crWinAnimation);
    ToggleFailCutScene(false);
    ToggleHighscoreIndicator(false, engine::Vec3{});
    bIsPodiumReached = false;
    PrepareLevel();
}

void LevelManager::OnExitGame() {
    StopSequence(crWinAnimation);
}

void LevelManager::PrepareLevel() {
    engine::Log(engine::FormatFloat(engine::Time::time()) +
                " <color='white'>Current Level</color>: " + std::to_string(datas->nLevelNumber));
    ResetLevelData();
    ClearPreviousLevelObjects();
    CreateLevelObjects();
}

void LevelManager::ResetLevelData() {
    listLevelEndLines.clear();
    levelSpawner->ResetLevelData();
    stage = Stage::Merge;
    controller->ChangeStage(Stage::Merge);
}

void LevelManager::ClearPreviousLevelObjects() {
    if (auto* pool = PoolingManager::Instance()) pool->ReleaseAllPooledObjects();
    DestroyChildObjects(trLevelPlayerHolder);
    DestroyChildObjects(trLevelPlatformHolder);
    DestroyChildObjects(trLevelEnvironmentHolder);
    DestroyChildObjects(trLevelDestructiblesHolder);
}

void LevelManager::ClearPreviousLevel() {
    ResetLevelData();
    ClearPreviousLevelObjects();
}

void LevelManager::CreateLevelObjects() {
    levelSpawner->SpawnLevel();
}

void LevelManager::DestroyChildObjects(engine::Transform* trParent) {
    if (!trParent) return;
    // Copy first: destroying detaches children at the end of the frame, not now.
    std::vector<engine::Transform*> children = trParent->children();
    for (engine::Transform* child : children) scene().Destroy(child->object());
}

void LevelManager::OnStageChanged(Stage s) {
    StartSequence(LoadStage(s));
}

engine::Sequence LevelManager::LoadStage(Stage s) {
    if (s == Stage::LevelRun) co_await LoadStageLevelRun();
    if (s == Stage::Merge) co_await LoadStageMerge();
    controller->StageLoaded();
}

engine::Sequence LevelManager::LoadStageMerge() {
    if (auto* cam = CameraController::Instance()) {
        cam->bFollowingPlayer = false;
        auto& tweens = scene().tweens();
        engine::Transform& tr = cam->transform();
        tweens.Complete(&tr);
        tweens.LocalRotate(tr, engine::Vec3{90, 0, 0}, 2.0f);
        tweens.LocalMove(tr, engine::Vec3{0, 11, -6}, 2.0f);
    }
    co_await engine::NextFrame();
}

engine::Sequence LevelManager::LoadStageLevelRun() {
    if (auto* cam = CameraController::Instance()) {
        auto& tweens = scene().tweens();
        engine::Transform& tr = cam->transform();
        tweens.Complete(&tr);
        tweens.LocalRotate(tr, cam->v3StartLocalEulerAngles, 2.0f);
        cam->bFollowingPlayer = true;
    }
    co_await engine::NextFrame();
}

void LevelManager::ToggleHighscoreIndicator(bool bEnable, engine::Vec3 v3Target) {
    if (!trHighscoreIndicator) return;
    trHighscoreIndicator->object().SetActive(bEnable);
    if (bEnable)
        scene().tweens().Move(*trHighscoreIndicator, v3Target, 1.0f).SetEase(engine::Ease::OutBack);
}

void LevelManager::ToggleFailCutScene(bool bEnable) {
    if (crFailCutScene) StopSequence(crFailCutScene);
    if (bEnable) crFailCutScene = StartSequence(PlayFailCutScene());
}

engine::Sequence LevelManager::PlayFailCutScene() {
    if (auto* cam = CameraController::Instance())
        scene().tweens().LocalRotate(cam->transform(), engine::Vec3{55, 0, 0}, 2.0f);
    co_await engine::WaitSeconds{3.5};
}

void LevelManager::OnLevelFailed() {
    datas->bIsLevelFinished = true;
    datas->nScore = 0;
    controller->UpdateScoreValue();
    HapticsHelper::LevelFail();
    StartSequence(PlayFailAnimation());
    if (auto* am = AnalyticsManager::Instance()) am->LevelFail(datas->nLevelNumber);
}

engine::Sequence LevelManager::PlayFailAnimation() {
    ToggleFailCutScene(true);
    if (auto* gm = GameMotor::Instance()) gm->FinishGame(false);
    co_await engine::NextFrame();
}

void LevelManager::OnLevelCompleted() {
    datas->bIsLevelFinished = true;
    controller->UpdateScoreValue();
    HapticsHelper::LevelSuccess();
    datas->SaveEarningsOfCurrentInstance();
    datas->NotePendingWin();
    StopSequence(crWinAnimation);
    crWinAnimation = StartSequence(PlayWinAnimation());
    if (auto* am = AnalyticsManager::Instance()) am->LevelComplete(datas->nLevelNumber);
    int L = datas->nLevelNumber;
    int C = levelMetaData.nUnlockNewGunPerLevelCount;
    if (C > 0 && L % C == 0)
        if (auto* inv = InventoryManager::Instance()) inv->SetMaxUnlockedLaserGunLevel(L / C + 1);
}

engine::Sequence LevelManager::PlayWinAnimation() {
    co_await engine::WaitSeconds{1.5};
    if (auto* gm = GameMotor::Instance()) gm->FinishGame(true);
    co_await engine::NextFrame();
}

void LevelManager::OnLevelDraw() {
    if (auto* gm = GameMotor::Instance()) gm->FinishGame(true);
}

void LevelManager::OnFinishGame(bool bWin) {
    controller->UpdateScoreValue();
    auto* am = AnalyticsManager::Instance();
    if (!am) return;
    if (datas->nCoins > 0)
        am->AdOffer(true, engine::AdvertisingNetwork::Engine, "OfferDoubleCoins");
    am->ScreenVisit(bWin ? engine::ScreenName::Win : engine::ScreenName::Lose);
}

void LevelManager::OnLevelEndPodiumReached() {
    bIsPodiumReached = true;
    HapticsHelper::ShortStrongPulse();
}

void LevelManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) engine::Log("LEVEL-INIT: OnApplicationFocus out-of-focus");
}

void LevelManager::OnApplicationPause(bool paused) {
    if (paused) engine::Log("LEVEL-INIT: OnApplicationPause true");
}

void LevelManager::OnApplicationQuit() {
    engine::Log("LEVEL-INIT: OnApplicationQuit");
}

// Upgrade purchases: the price is taken before the level is stored, so it is the price of the
// level being bought; the level's change event comes before the done event, the money last.
void LevelManager::ListenToUpgrades() {
    for (const UpgradeRow& row : kUpgrades)
        Listen(controller->OnLevelUpgrade(row.kind), this,
               [this, u = row.kind](int n) { OnLevelUpgrade(u, n); });
    for (const UpgradeRow& row : kUpgrades)
        Listen(controller->OnLevelUpgraded(row.kind), this,
               [this, u = row.kind](int n, float c) { OnLevelUpgraded(u, n, c); });
}

void LevelManager::OnLevelUpgrade(Upgrade u, int nNewLevel) {
    InventoryManager& inv = InventoryManager::Get();
    const float price = CalculateCostForUpgrade(u, PriceOf::NextLevel);
    if (price > inv.GetMoneyAmount()) return;
    inv.SetLevel(u, nNewLevel);
    controller->LevelUpgraded(u, nNewLevel, price);
}

void LevelManager::OnLevelUpgraded(Upgrade /*u*/, int /*nNewLevel*/, float fCost) {
    InventoryManager::Get().IncreaseMoneyAmount(-static_cast<double>(fCost));
}

}  // namespace game
