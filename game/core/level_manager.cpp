/*
 * Turns game-state and level events into the steps of a level: clear, spawn, change stage, finish.
 * Preparation returns to the Merge stage, removes the old objects and spawns new ones; a change to
 * Merge or LevelRun also starts a camera move. A win waits in a stoppable sequence before the game
 * is finished, while a failure finishes it without that wait. Upgrade purchases run through two
 * hub events, the first storing the level and the second taking the money. Awake has to come
 * before OnEnable, which uses the controller it makes.
 */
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
#include "game/runner/player_controller.h"
#include "game/storage/inventory_manager.h"
#include "game/util/pooling_manager.h"

namespace game {

void LevelManager::Awake() {
    // The hub and the run data subscribe to the state machine before this object does,
    // so they reset before PrepareLevel runs.
    controller = object().AddComponent<LevelController>();
    datas = object().AddComponent<LevelData>();
    levelSpawner = object().GetOrAddComponent<LevelSpawner>();
    listLevelEndLines.clear();
}

void LevelManager::OnEnable() {
    GameMotor& gm = GameMotor::Get();
    Listen(gm.OnGameInitialize, this, &LevelManager::OnGameInitialize);
    Listen(gm.OnPrepareNewGame, this, &LevelManager::OnPrepareNewGame);
    Listen(gm.OnStartGame, this, &LevelManager::OnStartGame);
    Listen(gm.OnPauseGame, this, &LevelManager::OnPauseGame);
    Listen(gm.OnResumeGame, this, &LevelManager::OnResumeGame);
    Listen(gm.OnReviveGame, this, &LevelManager::OnReviveGame);
    Listen(gm.OnFinishGameWaitUserAction, this, &LevelManager::OnFinishGameWaitUserAction);
    Listen(gm.OnFinishGame, this, &LevelManager::OnFinishGame);
    Listen(gm.OnExitGame, this, &LevelManager::OnExitGame);
    LevelController& c = *controller;
    Listen(c.OnFirstTouchOccured, this, &LevelManager::OnFirstTouchOccured);
    Listen(c.OnLevelFailed, this, &LevelManager::OnLevelFailed);
    Listen(c.OnLevelCompleted, this, &LevelManager::OnLevelCompleted);
    Listen(c.OnLevelDraw, this, &LevelManager::OnLevelDraw);
    Listen(c.OnStageCompleted, this, &LevelManager::OnStageCompleted);
    Listen(c.OnStageChanged, this, &LevelManager::OnStageChanged);
    Listen(c.OnLevelChanged, this, &LevelManager::OnLevelChanged);
    Listen(c.OnLevelProgressValueChanged, this, &LevelManager::OnLevelProgressValueChanged);
    Listen(c.OnScoreValueUpdated, this, &LevelManager::OnScoreValueChanged);
    ListenToUpgrades();
    Listen(c.OnLevelEndPodiumReached, this, &LevelManager::OnLevelEndPodiumReached);
}

void LevelManager::Start() {
    // The scene has set the tuning by now; check it once before the first level uses it.
    ValidateLevelMetaData(levelMetaData);
    GameMotor& gm = GameMotor::Get();
    gm.SetState(GameState::INITIALIZED);
    gm.StartGameInstantly(false);
}

// The field is set before the hub is told, so listeners that read it see the new stage. Without
// Raise only the field changes, and no camera move follows.
void LevelManager::SetStage(Stage s, StageEvents events) {
    stage = s;
    if (events == StageEvents::Raise) controller->ChangeStage(s);
}

void LevelManager::SetPlayer(PlayerController* p) {
    player = p;
}

void LevelManager::OnPrepareNewGame(bool /*bIsRematch*/) {
    // A win still waiting to finish belongs to the level being replaced: finishing it now
    // would end the fresh game as a win.
    StopSequence(crWinAnimation);
    StopFailCutScene();
    HideHighscoreIndicator();
    bIsPodiumReached = false;
    PrepareLevel();
}

// Leaving during the wait after a win must not finish the game later. The win noted in
// OnLevelCompleted stays pending, and the next preparation stores it.
void LevelManager::OnExitGame() {
    StopSequence(crWinAnimation);
}

// The reset announces Merge before the new level is spawned, so its listeners cannot count on the
// new objects. Clearing has to come before spawning, or new children of the holders would be
// destroyed with the old.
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

// Pooled objects are released first; whatever is then still a child of the four holders is
// destroyed.
void LevelManager::ClearPreviousLevelObjects() {
    PoolingManager::Get().ReleaseAllPooledObjects();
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

// StageLoaded goes out about a frame after a switch to Merge or LevelRun, while the 2-second
// camera tweens still run. For another stage it goes out without a wait.
engine::Sequence LevelManager::LoadStage(Stage s) {
    if (s == Stage::LevelRun) co_await LoadStageLevelRun();
    if (s == Stage::Merge) co_await LoadStageMerge();
    controller->StageLoaded();
}

engine::Sequence LevelManager::LoadStageMerge() {
    CameraController& cam = CameraController::Get();
    cam.bFollowingPlayer = false;
    auto& tweens = scene().tweens();
    engine::Transform& tr = cam.transform();
    // Tweens left on the camera, such as the fail tilt, are completed first so that they do not
    // compete with the two started below.
    tweens.Complete(&tr);
    tweens.LocalRotate(tr, engine::Vec3{90, 0, 0}, 2.0f);
    tweens.LocalMove(tr, engine::Vec3{0, 11, -6}, 2.0f);
    co_await engine::NextFrame();
}

// Only the rotation is tweened, back to the camera's starting angles; the position is left to
// following the player.
engine::Sequence LevelManager::LoadStageLevelRun() {
    CameraController& cam = CameraController::Get();
    auto& tweens = scene().tweens();
    engine::Transform& tr = cam.transform();
    tweens.Complete(&tr);
    tweens.LocalRotate(tr, cam.v3StartLocalEulerAngles, 2.0f);
    cam.bFollowingPlayer = true;
    co_await engine::NextFrame();
}

// The end line builds the marker with the level; before then there is none to move.
void LevelManager::ShowHighscoreIndicator(engine::Vec3 v3Target) {
    if (!trHighscoreIndicator) return;
    trHighscoreIndicator->object().SetActive(true);
    scene().tweens().Move(*trHighscoreIndicator, v3Target, 1.0f).SetEase(engine::Ease::OutBack);
}

void LevelManager::HideHighscoreIndicator() {
    if (trHighscoreIndicator) trHighscoreIndicator->object().SetActive(false);
}

void LevelManager::StartFailCutScene() {
    StopFailCutScene();
    crFailCutScene = StartSequence(PlayFailCutScene());
}

void LevelManager::StopFailCutScene() {
    if (crFailCutScene) StopSequence(crFailCutScene);
}

engine::Sequence LevelManager::PlayFailCutScene() {
    scene().tweens().LocalRotate(CameraController::Get().transform(), engine::Vec3{55, 0, 0}, 2.0f);
    co_await engine::WaitSeconds{3.5};
}

// The score is zeroed before the hub's update, so listeners that read it then get 0.
void LevelManager::OnLevelFailed() {
    datas->bIsLevelFinished = true;
    datas->nScore = 0;
    controller->UpdateScoreValue();
    HapticsHelper::LevelFail();
    StartSequence(PlayFailAnimation());
    AnalyticsManager::Get().LevelFail(datas->nLevelNumber);
}

// The game is finished without waiting for the cut scene's 3.5 seconds, so a new preparation can
// arrive while it still plays and has to stop it.
engine::Sequence LevelManager::PlayFailAnimation() {
    StartFailCutScene();
    GameMotor::Get().FinishGame(false);
    co_await engine::NextFrame();
}

void LevelManager::OnLevelCompleted() {
    datas->bIsLevelFinished = true;
    controller->UpdateScoreValue();
    HapticsHelper::LevelSuccess();
    // Earnings and the pending win are noted in this frame, before the wait, so leaving during the
    // wait loses neither.
    datas->SaveEarningsOfCurrentInstance();
    datas->NotePendingWin();
    // A second completion restarts the wait instead of adding another finish.
    StopSequence(crWinAnimation);
    crWinAnimation = StartSequence(PlayWinAnimation());
    AnalyticsManager::Get().LevelComplete(datas->nLevelNumber);
    int L = datas->nLevelNumber;
    int C = levelMetaData.nUnlockNewGunPerLevelCount;
    // With C = 5, level 10 gives 10 / 5 + 1 = 3 and level 11 changes nothing. Testing C first
    // keeps the remainder from dividing by zero, and a count of 0 or less unlocks nothing. L is
    // still the completed level, because the number moves on only at the finish.
    if (C > 0 && L % C == 0) InventoryManager::Get().SetMaxUnlockedLaserGunLevel(L / C + 1);
}

// FinishGame comes only after the wait, so stopping the sequence within those 1.5 seconds cancels
// the finish.
engine::Sequence LevelManager::PlayWinAnimation() {
    co_await engine::WaitSeconds{1.5};
    GameMotor::Get().FinishGame(true);
    co_await engine::NextFrame();
}

void LevelManager::OnLevelDraw() {
    GameMotor::Get().FinishGame(true);
}

// LevelData handles this event first, so after a win the level number here is already that of the
// next level.
void LevelManager::OnFinishGame(bool bWin) {
    controller->UpdateScoreValue();
    AnalyticsManager& am = AnalyticsManager::Get();
    if (datas->nCoins > 0) am.AdOffer(true, engine::AdvertisingNetwork::Engine, "OfferDoubleCoins");
    am.ScreenVisit(bWin ? engine::ScreenName::Win : engine::ScreenName::Lose);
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

// Nothing happens when the money is short, but a price equal to the money still buys: with 100 in
// hand and a price of 100, the level is stored and OnLevelUpgraded then takes the 100.
void LevelManager::OnLevelUpgrade(Upgrade u, int nNewLevel) {
    InventoryManager& inv = InventoryManager::Get();
    const float price = CalculateCostForUpgrade(u, PriceOf::NextLevel);
    if (price > inv.GetMoneyAmount()) return;
    inv.SetLevel(u, nNewLevel);
    controller->LevelUpgraded(u, nNewLevel, price);
}

// Use the cost that comes with the event: the stored level has already risen, so working out the
// next-level price here would give that of the level after the one bought.
void LevelManager::OnLevelUpgraded(Upgrade /*u*/, int /*nNewLevel*/, float fCost) {
    InventoryManager::Get().IncreaseMoneyAmount(-static_cast<double>(fCost));
}

}  // namespace game
