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

struct LevelManager::UpgradeKind {
    engine::Event<int, float> LevelController::*done;
    float (LevelManager::*price)(bool) const;
    void (InventoryManager::*store)(int);
};

const LevelManager::UpgradeKind LevelManager::kUpgradeKinds[8] = {
    {&LevelController::OnStartingLevelUpgraded,
     &LevelManager::CalculateCostForNextStartingLevelUpgrade, &InventoryManager::SetStartingLevel},
    {&LevelController::OnShieldLevelUpgraded, &LevelManager::CalculateCostForNextShieldUpgrade,
     &InventoryManager::SetShieldLevel},
    {&LevelController::OnRangeLevelUpgraded, &LevelManager::CalculateCostForNextRangeUpgrade,
     &InventoryManager::SetRangeLevel},
    {&LevelController::OnPowerLevelUpgraded, &LevelManager::CalculateCostForNextPowerUpgrade,
     &InventoryManager::SetPowerLevel},
    {&LevelController::OnFireRateLevelUpgraded, &LevelManager::CalculateCostForNextFireRateUpgrade,
     &InventoryManager::SetFireRateLevel},
    {&LevelController::OnCleanerWidthLevelUpgraded,
     &LevelManager::CalculateCostForNextCleanerWidthUpgrade,
     &InventoryManager::SetCleanerWidthLevel},
    {&LevelController::OnCleanerPowerLevelUpgraded,
     &LevelManager::CalculateCostForNextCleanerPowerUpgrade,
     &InventoryManager::SetCleanerPowerLevel},
    {&LevelController::OnIncomeLevelUpgraded, &LevelManager::CalculateCostForNextIncomeUpgrade,
     &InventoryManager::SetIncomeLevel},
};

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
    Wire(on, c.OnStartingLevelUpgrade, this, &LevelManager::OnStartingLevelUpgrade);
    Wire(on, c.OnShieldLevelUpgrade, this, &LevelManager::OnShieldLevelUpgrade);
    Wire(on, c.OnRangeLevelUpgrade, this, &LevelManager::OnRangeLevelUpgrade);
    Wire(on, c.OnPowerLevelUpgrade, this, &LevelManager::OnPowerLevelUpgrade);
    Wire(on, c.OnFireRateLevelUpgrade, this, &LevelManager::OnFireRateLevelUpgrade);
    Wire(on, c.OnCleanerWidthLevelUpgrade, this, &LevelManager::OnCleanerWidthLevelUpgrade);
    Wire(on, c.OnCleanerPowerLevelUpgrade, this, &LevelManager::OnCleanerPowerLevelUpgrade);
    Wire(on, c.OnIncomeLevelUpgrade, this, &LevelManager::OnIncomeLevelUpgrade);
    Wire(on, c.OnStartingLevelUpgraded, this, &LevelManager::OnStartingLevelUpgraded);
    Wire(on, c.OnShieldLevelUpgraded, this, &LevelManager::OnShieldLevelUpgraded);
    Wire(on, c.OnRangeLevelUpgraded, this, &LevelManager::OnRangeLevelUpgraded);
    Wire(on, c.OnPowerLevelUpgraded, this, &LevelManager::OnPowerLevelUpgraded);
    Wire(on, c.OnFireRateLevelUpgraded, this, &LevelManager::OnFireRateLevelUpgraded);
    Wire(on, c.OnCleanerWidthLevelUpgraded, this, &LevelManager::OnCleanerWidthLevelUpgraded);
    Wire(on, c.OnCleanerPowerLevelUpgraded, this, &LevelManager::OnCleanerPowerLevelUpgraded);
    Wire(on, c.OnIncomeLevelUpgraded, this, &LevelManager::OnIncomeLevelUpgraded);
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
void LevelManager::BuyUpgrade(const UpgradeKind& kind, int nNewLevel) {
    auto* inv = InventoryManager::Instance();
    if (!inv) return;
    float price = (this->*kind.price)(false);
    if (price > inv->GetMoneyAmount()) return;
    (inv->*kind.store)(nNewLevel);
    (controller->*kind.done).Raise(nNewLevel, price);
}

void LevelManager::PayUpgrade(double fCost) {
    if (auto* inv = InventoryManager::Instance()) inv->IncreaseMoneyAmount(-fCost);
}

void LevelManager::OnStartingLevelUpgrade(int n) {
    BuyUpgrade(kUpgradeKinds[0], n);
}
void LevelManager::OnShieldLevelUpgrade(int n) {
    BuyUpgrade(kUpgradeKinds[1], n);
}
void LevelManager::OnRangeLevelUpgrade(int n) {
    BuyUpgrade(kUpgradeKinds[2], n);
}
void LevelManager::OnPowerLevelUpgrade(int n) {
    BuyUpgrade(kUpgradeKinds[3], n);
}
void LevelManager::OnFireRateLevelUpgrade(int n) {
    BuyUpgrade(kUpgradeKinds[4], n);
}
void LevelManager::OnCleanerWidthLevelUpgrade(int n) {
    BuyUpgrade(kUpgradeKinds[5], n);
}
void LevelManager::OnCleanerPowerLevelUpgrade(int n) {
    BuyUpgrade(kUpgradeKinds[6], n);
}
void LevelManager::OnIncomeLevelUpgrade(int n) {
    BuyUpgrade(kUpgradeKinds[7], n);
}
void LevelManager::OnStartingLevelUpgraded(int, float c) {
    PayUpgrade(c);
}
void LevelManager::OnShieldLevelUpgraded(int, float c) {
    PayUpgrade(c);
}
void LevelManager::OnRangeLevelUpgraded(int, float c) {
    PayUpgrade(c);
}
void LevelManager::OnPowerLevelUpgraded(int, float c) {
    PayUpgrade(c);
}
void LevelManager::OnFireRateLevelUpgraded(int, float c) {
    PayUpgrade(c);
}
void LevelManager::OnCleanerWidthLevelUpgraded(int, float c) {
    PayUpgrade(c);
}
void LevelManager::OnCleanerPowerLevelUpgraded(int, float c) {
    PayUpgrade(c);
}
void LevelManager::OnIncomeLevelUpgraded(int, float c) {
    PayUpgrade(c);
}

}  // namespace game
