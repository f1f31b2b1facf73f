#include "game/merge/tutorial_controller.h"

#include <array>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/event/event.h"
#include "engine/render/camera.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_data.h"
#include "game/core/level_manager.h"
#include "game/level/level_spawner.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/grid_manager.h"
#include "game/runner/camera_controller.h"
#include "game/storage/inventory_manager.h"
#include "game/storage/player_stats_manager.h"
#include "game/ui/view_play_controller.h"

namespace game {

namespace {
int LevelNumber() {
    const LevelManager& lm = LevelManager::Get();
    return lm.datas ? lm.datas->nLevelNumber : 1;
}

bool IsPlayed(const std::string& strKey) {
    return PlayerStatsManager::Get().IsTutorialPlayed(strKey);
}

void SetPlayed(const std::string& strKey, bool bSet) {
    PlayerStatsManager::Get().SetTutorialPlayed(strKey, bSet);
}

// None between levels, while the next board is being built.
GridManager* Board() {
    LevelSpawner* spawner = LevelManager::Get().levelSpawner;
    return spawner ? spawner->GetGridManager() : nullptr;
}

engine::Camera* MainCamera() {
    if (engine::Camera* cam = CameraController::Get().camera) return cam;
    return engine::Camera::main();
}

engine::ui::RectTransform* RectOf(engine::ui::Button* button) {
    return button ? button->object().GetComponent<engine::ui::RectTransform>() : nullptr;
}

// The step flags after "Onboarding", in the order they are cleared.
const std::array<const std::string*, 5>& StepKeys() {
    static const std::array<const std::string*, 5> keys = {
        &TutorialController::strKeyDragToMove, &TutorialController::strKeySpawnNew,
        &TutorialController::strKeySpawnNewOneMore, &TutorialController::strKeyMerge,
        &TutorialController::strKeyGo};
    return keys;
}

void ClearStepKeys() {
    for (const std::string* key : StepKeys()) SetPlayed(*key, false);
}

void ClearAllKeys() {
    SetPlayed(TutorialController::strKeyOnboardingComplete, false);
    ClearStepKeys();
}
}  // namespace

// ---- Creation and start

void TutorialController::Awake() {
    if (viewPlay) {
        recttrBtnGO = RectOf(viewPlay->btnGO);
        recttrBtnSpawnMergeable = RectOf(viewPlay->btnSpawnMergeable);
    }
    // Level 1 always plays the tutorial, also for a player who pressed GO there before.
    if (LevelNumber() == 1 && IsPlayed(strKeyOnboardingComplete)) ClearAllKeys();
}

void TutorialController::Start() {
    // Listening from Start, not OnEnable: the tutorial hears the game only once it has begun,
    // and stops for good when disabled.
    GameMotor& gm = GameMotor::Get();
    Listen(gm.OnPrepareNewGame, this, &TutorialController::OnPrepareNewGame);
    Listen(gm.OnStartGame, this, &TutorialController::OnStartGame);
    LevelController& hub = LevelManager::Hub();
    Listen(hub.OnMergeableSpawned, this, &TutorialController::OnMergeableSpawned);
    Listen(hub.OnMergeableMerged, this, &TutorialController::OnMergeableMerged);
    Listen(hub.OnButtonSpawnMergeableClicked, this,
           &TutorialController::OnButtonSpawnMergeableClicked);
    Listen(hub.OnButtonGOClicked, this, &TutorialController::OnButtonGOClicked);
    Listen(PlayerStatsManager::Get().OnTutorialPlayed, this, &TutorialController::OnTutorialPlayed);
    // Reaching level 2 without finishing the tutorial skips it.
    if (LevelNumber() > 1 && !IsPlayed(strKeyOnboardingComplete))
        SetPlayed(strKeyOnboardingComplete, true);
    Initialize();
    // The first game started before this object did.
    OnStartGame();
}

void TutorialController::Initialize() {
    if (!IsPlayed(strKeyOnboardingComplete)) ClearStepKeys();
    if (viewPlay) viewPlay->ToggleCTA(false, engine::Color::White(), "", 1, 1, 1.5f);
    ShowHand(false);
}

bool TutorialController::IsCounting() const {
    return LevelNumber() <= 1 && !IsPlayed(strKeyOnboardingComplete);
}

void TutorialController::ResetStepKeys() {
    if (IsPlayed(strKeyOnboardingComplete))
        ClearAllKeys();
    else
        ClearStepKeys();
}

// ---- Game flow

// Every further game of level 1 (a rematch, or a new game after an exit) replays the tutorial
// from its first step, whatever was left of the last one. This runs inside the preparation,
// after the level manager has begun building the level but at least a frame before the board
// is made, so the board reads "Onboarding" as 0 and starts empty, as a new player's does.
void TutorialController::OnPrepareNewGame(bool /*bIsRematch*/) {
    if (LevelNumber() != 1) return;
    StopHandAnimation();
    ResetStepKeys();
    nSpawnCount = 0;
    nMergeCount = 0;
}

void TutorialController::OnStartGame() {
    // GO is hidden only for a tutorial that counts: only its merge step shows it again.
    if (LevelNumber() != 1 || !IsCounting()) {
        ToggleGOButton(true);
        return;
    }
    InventoryManager& inv = InventoryManager::Get();
    if (inv.GetMoneyAmount() < kMinLevelOneMoney) inv.SetMoneyAmount(kMinLevelOneMoney);
    ToggleGOButton(false);
    ShowHint(strHintSpawnNew);
    ToggleTapHandAnimation(ButtonScreenPosition(recttrBtnSpawnMergeable, kSpawnPoint), true);
}

void TutorialController::OnMergeableSpawned(MergeableController* /*mergeable*/) {
    if (!IsCounting()) return;
    const int nBefore = nSpawnCount++;
    if (nBefore == 0)
        SetPlayed(strKeySpawnNew, true);
    else if (nBefore == 1)
        SetPlayed(strKeySpawnNewOneMore, true);
}

void TutorialController::OnMergeableMerged(MergeableController* /*mergeableNew*/) {
    if (!IsCounting()) return;
    if (nMergeCount++ == 0) SetPlayed(strKeyMerge, true);
}

void TutorialController::OnButtonSpawnMergeableClicked() {
    if (LevelNumber() > 1) return;
    ToggleTapHandAnimation({}, false);
    ToggleDragHandAnimation({}, {}, false);
}

void TutorialController::OnButtonGOClicked() {
    if (LevelNumber() > 1) return;
    SetPlayed(strKeyOnboardingComplete, true);
    ToggleTapHandAnimation({}, false);
    ToggleDragHandAnimation({}, {}, false);
}

void TutorialController::OnTutorialPlayed(const std::string& strKey, bool bSet) {
    if (!bSet) return;
    if (strKey == strKeySpawnNew) {
        ShowHint(strHintSpawnNewOneMore);
        ToggleTapHandAnimation(ButtonScreenPosition(recttrBtnSpawnMergeable, kSpawnPoint), true);
    } else if (strKey == strKeySpawnNewOneMore) {
        // A battery thrown away before the second purchase leaves nothing to merge yet; the
        // next guidance then comes with the first merge.
        GridManager* board = Board();
        engine::Camera* cam = MainCamera();
        if (!board || !cam) return;
        std::vector<GridCellController*> busy = board->GetBusyCells();
        if (busy.size() < 2) return;
        ToggleDragHandAnimation(cam->WorldToScreenPoint(busy[0]->transform().position()),
                                cam->WorldToScreenPoint(busy[1]->transform().position()), true);
        ShowHint(strHintMerge);
    } else if (strKey == strKeyMerge) {
        ToggleGOButton(true);
        ToggleTapHandAnimation(ButtonScreenPosition(recttrBtnGO, kGoPoint), true);
        ShowHint(strHintGo);
    }
}

void TutorialController::ShowHint(const std::string& strHint) {
    if (viewPlay)
        viewPlay->ToggleCTA(true, engine::Color::White(), strHint, kHintShowSeconds,
                            kHintFadeInSeconds, kHintFadeOutSeconds);
}

void TutorialController::ToggleGOButton(bool bShow) {
    if (viewPlay && viewPlay->btnGO) viewPlay->btnGO->object().SetActive(bShow);
}

// ---- The hand

void TutorialController::ToggleTapHandAnimation(engine::Vec3 v3Position, bool bEnable) {
    StopHandAnimation();
    if (bEnable) crHandAnimation = StartSequence(TapHandAnimation(v3Position));
}

void TutorialController::ToggleDragHandAnimation(engine::Vec3 v3StartPosScreen,
                                                 engine::Vec3 v3FinishPoScreens, bool bEnable) {
    StopHandAnimation();
    if (bEnable)
        crHandAnimation = StartSequence(DragHandAnimation(v3StartPosScreen, v3FinishPoScreens));
}

void TutorialController::StopHandAnimation() {
    if (engine::ui::RectTransform* hand = HandRect())
        scene().tweens().Complete(&hand->transform(), true);
    ShowHand(false);
    if (crHandAnimation) StopSequence(crHandAnimation);
}

engine::ui::RectTransform* TutorialController::HandRect() const {
    return viewPlay ? viewPlay->recttrHandImage : nullptr;
}

void TutorialController::ShowHand(bool bShow) {
    if (engine::ui::RectTransform* hand = HandRect()) hand->object().SetActive(bShow);
}

engine::Vec3 TutorialController::ButtonScreenPosition(const engine::ui::RectTransform* rect,
                                                      engine::Vec2 share) const {
    if (!rect) return {};
    const engine::ui::Rect r = rect->ScreenRect();
    return {r.x + r.width * share.x, r.y + r.height * share.y, 0};
}

engine::Vec3 TutorialController::HandLocalPositionAt(engine::Vec3 v3Screen) const {
    engine::ui::RectTransform* hand = HandRect();
    if (!hand) return {};
    engine::Transform& tr = hand->transform();
    const engine::Vec3 lp = tr.localPosition();
    engine::ui::Canvas* canvas = hand->canvas();
    if (!canvas) return lp;
    // Pixels per unit of the hand's local position: the canvas scale times the scales of the
    // laid-out parents between the canvas and the hand.
    const float s = canvas->scaleFactor();
    engine::Vec2 ppu{s, s};
    for (const engine::Transform* t = tr.parent(); t && &t->object() != &canvas->object();
         t = t->parent()) {
        if (!t->object().GetComponent<engine::ui::RectTransform>()) continue;
        ppu.x *= t->localScale().x;
        ppu.y *= t->localScale().y;
    }
    if (ppu.x == 0 || ppu.y == 0) return lp;
    // The pivot stays put under the hand's own scale, so it is found whatever that scale is.
    const engine::ui::Rect r = hand->ScreenRect();
    const engine::Vec2 pivot{r.x + r.width * hand->pivot.x, r.y + r.height * hand->pivot.y};
    return {lp.x + (v3Screen.x - pivot.x) / ppu.x, lp.y + (v3Screen.y - pivot.y) / ppu.y, lp.z};
}

// Both sequences run on real time, so a paused game keeps its hand moving. They hold the hand
// by handle across their waits.
engine::Sequence TutorialController::TapHandAnimation(engine::Vec3 v3Position) {
    engine::ui::RectTransform* hand = HandRect();
    if (!hand) co_return;
    engine::Handle<engine::Transform> hHand(&hand->transform());
    hHand->SetLocalPosition(HandLocalPositionAt(v3Position));
    ShowHand(true);
    for (int i = 0; i < kHandCycles; ++i) {
        engine::Transform* tr = hHand.Get();
        if (!tr) co_return;
        engine::TweenManager& tweens = scene().tweens();
        tweens.Complete(tr, false);
        tweens.Scale(*tr, 0.75f, 0.25f)
            .SetDelay(0.5f)
            .SetEase(engine::Ease::Linear)
            .SetRealTime()
            .OnComplete([hHand] {
                if (engine::Transform* t = hHand.Get())
                    engine::Tweens()
                        .Scale(*t, 0.5f, 0.25f)
                        .SetEase(engine::Ease::Linear)
                        .SetRealTime();
            });
        co_await engine::WaitRealSeconds{1};
    }
    ShowHand(false);
}

engine::Sequence TutorialController::DragHandAnimation(engine::Vec3 v3Start,
                                                       engine::Vec3 v3Finish) {
    engine::ui::RectTransform* hand = HandRect();
    if (!hand) co_return;
    engine::Handle<engine::Transform> hHand(&hand->transform());
    hHand->SetLocalPosition(HandLocalPositionAt(v3Start));
    ShowHand(true);
    for (int i = 0; i < kHandCycles; ++i) {
        engine::Transform* tr = hHand.Get();
        if (!tr) co_return;
        engine::TweenManager& tweens = scene().tweens();
        tweens.Complete(tr, false);
        // The hand's placement follows the screen, so both ends are found afresh each stroke.
        tr->SetLocalPosition(HandLocalPositionAt(v3Start));
        tweens.LocalMove(*tr, HandLocalPositionAt(v3Finish), 1.0f)
            .SetDelay(0.5f)
            .SetEase(engine::Ease::Linear)
            .SetRealTime();
        co_await engine::WaitRealSeconds{1.5};
    }
    ShowHand(false);
}

}  // namespace game
