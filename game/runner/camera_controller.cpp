#include "game/runner/camera_controller.h"

#include <algorithm>
#include <limits>

#include "engine/core/bit_cast.h"
#include "engine/core/scene.h"
#include "engine/core/smooth_damp.h"
#include "engine/core/time.h"
#include "engine/event/event.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/spline/spline_follower.h"
#include "engine/ui/canvas.h"
#include "engine/ui/view.h"
#include "engine/ui/widgets.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/level/level_spawner.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/grid_manager.h"
#include "game/runner/player_controller.h"
#include "game/ui/ui_manager.h"
#include "game/ui/view_play_controller.h"

namespace game {

namespace {
constexpr float kTiltSeconds = 1;
// How high batteries and their labels stand above the cells.
constexpr float kBoardStandHeight = 2.1f;
// The play view's meta panel top and HUD bottom on the reference screen, for scenes without
// the interface.
constexpr float kPanelTopShare = 700.0f / 1920, kHudBottomShare = 1 - 240.0f / 1920;

// The play view, whose interface the merge view frames the board around.
const ViewPlayController* PlayView() {
    const UIManager& ui = UIManager::Get();
    return ui.viewPlay ? ui.viewPlay->object().GetComponent<ViewPlayController>() : nullptr;
}
}  // namespace

void CameraController::Awake() {
    v3StartLocalEulerAngles = transform().localEulerAngles();
    camera = object().GetComponentInChildren<engine::Camera>(true);
    if (camera) fRunFieldOfView = camera->fieldOfView;
}

void CameraController::OnEnable() {
    // A camera rig also stands in scenes without the level (the world-label views), where
    // there is nothing to follow.
    if (auto* gm = GameMotor::Instance()) {
        Listen(gm->OnPrepareNewGame, this, &CameraController::OnPrepareNewGame);
        Listen(gm->OnFinishGame, this, &CameraController::OnFinishGame);
    }
    auto* lm = LevelManager::Instance();
    if (!lm || !lm->controller) return;
    LevelController& c = *lm->controller;
    Listen(c.OnStageChanged, this, &CameraController::OnStageChanged);
    Listen(c.OnFirstTouchOccured, this, &CameraController::OnFirstTouchOccured);
    Listen(c.OnPlayerReachedRoadEnd, this, &CameraController::OnPlayerReachedRoadEnd);
}

void CameraController::SetPlayer(engine::Object* go, bool bResetPosition) {
    if (go && go->IsDestroyPending()) go = nullptr;
    goPlayer.Reset(go);
    if (!go) return;
    if (bResetPosition) ResetCameraPosition();
    playerFollower.Reset(go->GetComponent<engine::SplineFollower>());
}

void CameraController::ResetCameraPosition() {
    StopAllSequences();
    if (camShakeTweener) scene().tweens().Complete(camShakeTweener);
    camShakeTweener = {};
    bFollowingPlayer = false;
    FrameMergeBoard();
}

void CameraController::ResetCameraRotation() {
    transform().SetLocalEulerAngles({kMergeTilt, 0, 0});
}

ScreenBand CameraController::MergeBand() const {
    const float w = camera ? static_cast<float>(camera->pixelWidth()) : 1080;
    const float h = camera ? static_cast<float>(camera->pixelHeight()) : 1920;
    float bottom = h * kPanelTopShare, top = h * kHudBottomShare;
    const ViewPlayController* play = PlayView();
    if (play) {
        // What the view draws there now, so the band follows the interface wherever it moves:
        // the panel's top, and the lowest edge of the money and level (with any plate they sit
        // on) in the upper half.
        const engine::Object* root = &play->object();
        if (play->trMetaPanelLevelStart) {
            const engine::ui::Rect r =
                engine::ui::ScreenRectOf(play->trMetaPanelLevelStart->object());
            if (r.height > 0) bottom = r.yMax();
        }
        float hud = h;
        auto lowest = [&](const engine::Object* o) {
            for (; o && o != root;
                 o = o->transform().parent() ? &o->transform().parent()->object() : nullptr) {
                const engine::ui::Rect r = engine::ui::ScreenRectOf(*o);
                if (r.height > 0 && r.height < h * 0.5f && r.y > h * 0.5f) hud = std::min(hud, r.y);
            }
        };
        if (play->textMoney) lowest(&play->textMoney->object());
        if (play->trMoneyIcon) lowest(&play->trMoneyIcon->object());
        if (play->textLevelFrom) lowest(&play->textLevelFrom->object());
        if (hud < h) top = hud;
    }
    const float my = h * kMergeBandMargin, mx = w * kMergeBandMargin;
    return {mx, w - mx, bottom + my, std::max(top - my, bottom + my + 1)};
}

float CameraController::MergeHintBottom() const {
    const ViewPlayController* play = PlayView();
    const engine::ui::RectTransform* cta = play ? play->recttrCTA : nullptr;
    if (!cta || cta->sizeDelta.y <= 0) return std::numeric_limits<float>::infinity();
    // Where the holder rests, not where a rising hint is now, or the board would follow it up.
    const engine::ui::Rect r = engine::ui::ScreenRectOf(cta->object());
    const float scale = r.height / cta->sizeDelta.y;
    return r.y + (play->fCTAMinY - cta->transform().localPosition().y) * scale;
}

void CameraController::MergeBoardPoints(std::vector<engine::Vec3>& points) const {
    points.clear();
    const LevelSpawner* spawner = LevelManager::Get().levelSpawner;
    GridManager* grid = spawner ? spawner->gridManager : nullptr;
    auto box = [&points](engine::Vec3 lo, engine::Vec3 hi) {
        for (int i = 0; i < 8; ++i)
            points.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
    };
    if (grid) {
        bool any = false;
        engine::Vec3 lo, hi;
        grid->ForEachCell([&](const GridCellController* cell) {
            const engine::Transform& t = cell->transform();
            const engine::Vec3 p = t.position(), half = t.lossyScale() * 0.5f;
            const engine::Vec3 a{p.x - half.x, 0, p.z - half.z};
            const engine::Vec3 b{p.x + half.x, p.y + kBoardStandHeight, p.z + half.z};
            lo = any ? engine::Vec3{std::min(lo.x, a.x), 0, std::min(lo.z, a.z)} : a;
            hi = any ? engine::Vec3{std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z)}
                     : b;
            any = true;
        });
        if (any) box(lo, hi);
    }
    // The bin as it shows while a battery is dragged.
    if (engine::Transform* bin = spawner ? spawner->trMergeableThrash : nullptr) {
        const engine::Vec3 s = GridManager::kThrashShownScale;
        engine::Vec3 c{0, 0.5f, 0}, size = engine::Vec3::One();
        if (auto* col = bin->object().GetComponent<engine::BoxCollider>()) {
            c = col->center;
            size = col->size;
        }
        const engine::Vec3 p = bin->position();
        const engine::Vec3 centre{p.x + c.x * s.x, p.y + c.y * s.y, p.z + c.z * s.z};
        const engine::Vec3 half{size.x * s.x * 0.5f, size.y * s.y * 0.5f, size.z * s.z * 0.5f};
        box(centre - half, centre + half);
    }
}

void CameraController::FrameMergeBoard() {
    if (!camera) return;
    auto& tweens = scene().tweens();
    tweens.Kill(&transform());  // a stage's move of the rig must not carry it off the board
    camera->SetOrthographic(false);
    camera->fieldOfView = kMergeFieldOfView;
    ResetCameraRotation();
    Framing f;
    f.nWidth = camera->pixelWidth();
    f.nHeight = camera->pixelHeight();
    f.band = MergeBand();
    f.fHintBottom = MergeHintBottom();
    MergeBoardPoints(f.points);
    if (f.points.empty()) {
        f.position = transform().position();
        framed_ = std::move(f);
        return;
    }
    engine::Transform& rig = transform();
    const bool keyed = FramingKey(f, framingKey_);
    if (keyed && framingKey_ == memoKey_) {
        f.position = memoPosition_;
        rig.SetPosition(f.position);
        framed_ = std::move(f);
        return;
    }
    // The search projects every point from each place it tries: take the view once a place.
    const engine::Camera& cam = *camera;
    engine::Camera::ScreenProjector view = cam.screenProjector();
    const FramingCamera fc{[&rig, &cam, &view](engine::Vec3 p) {
                               rig.SetPosition(p);
                               view = cam.screenProjector();
                           },
                           [&view](engine::Vec3 w) { return view(w); }};
    const engine::Transform& eye = camera->transform();
    f.position = FramePointsInBand(f.points, eye.forward(), eye.up(), f.band, fc);
    // As large as the band allows, then as far under the hints as that size leaves room for,
    // so a board that does not fill the band keeps clear of them.
    ScreenBand e;
    fc.place(f.position);
    if (const float hint = f.fHintBottom; hint < f.band.yMax && ScreenExtent(f.points, fc, e)) {
        ScreenBand lower = f.band;
        lower.yMax = std::max(std::max(hint, f.band.yMin), f.band.yMin + (e.yMax - e.yMin) + 1);
        if (lower.yMax < f.band.yMax)
            f.position = FramePointsInBand(f.points, eye.forward(), eye.up(), lower, fc);
    }
    fc.place(f.position);
    if (keyed) {
        memoKey_.swap(framingKey_);
        memoPosition_ = f.position;
    }
    framed_ = std::move(f);
}

bool CameraController::FramingKey(const Framing& f, std::vector<uint32_t>& key) const {
    // Only a root rig with the camera right under it: then nothing else moves the eye.
    const engine::Transform& rig = transform();
    const engine::Transform& eye = camera->transform();
    if (rig.parent() || eye.parent() != &rig) return false;
    key.clear();
    auto put = [&key](float v) { key.push_back(engine::BitCast<uint32_t>(v)); };
    auto putVec = [&put](engine::Vec3 v) {
        put(v.x);
        put(v.y);
        put(v.z);
    };
    auto putQuat = [&put](engine::Quat q) {
        put(q.x);
        put(q.y);
        put(q.z);
        put(q.w);
    };
    key.push_back(static_cast<uint32_t>(f.nWidth));
    key.push_back(static_cast<uint32_t>(f.nHeight));
    for (float v : {f.band.xMin, f.band.xMax, f.band.yMin, f.band.yMax, f.fHintBottom}) put(v);
    for (engine::Vec3 p : f.points) putVec(p);
    putQuat(rig.localRotation());
    putVec(rig.localScale());
    putVec(eye.localPosition());
    putQuat(eye.localRotation());
    putVec(eye.localScale());
    key.push_back(static_cast<uint32_t>(camera->projection));
    for (float v : {camera->fieldOfView, camera->orthographicSize, camera->referenceAspect}) put(v);
    return true;
}

void CameraController::HoldMergeView() {
    if (!camera) return;
    // Checked every frame of the merge stage: the buffer is kept, so a steady frame allocates
    // nothing.
    Framing& now = frameCheck_;
    now.nWidth = camera->pixelWidth();
    now.nHeight = camera->pixelHeight();
    now.band = MergeBand();
    now.fHintBottom = MergeHintBottom();
    MergeBoardPoints(now.points);
    if (framed_ && *framed_ == now && transform().position() == framed_->position &&
        !camera->orthographic() && camera->fieldOfView == kMergeFieldOfView)
        return;
    FrameMergeBoard();
}

void CameraController::ShakeCamera(float fDelay, float fDuration, float fStrength, int nVibrato,
                                   float fRandomness, bool bFadeOut) {
    StartSequence(Shake(fDelay, fDuration, fStrength, nVibrato, fRandomness, bFadeOut));
}

engine::Sequence CameraController::Shake(float fDelay, float fDuration, float fStrength,
                                         int nVibrato, float fRandomness, bool bFadeOut) {
    if (fDelay > 0)
        co_await engine::WaitSeconds{fDelay};
    else
        co_await engine::NextFrame();
    if (camera)
        camShakeTweener = scene().tweens().ShakePosition(camera->transform(), fDuration, fStrength,
                                                         nVibrato, fRandomness, bFadeOut);
}

void CameraController::OnPrepareNewGame(bool /*isLevelPassed*/) {
    auto& tweens = scene().tweens();
    tweens.Complete(&transform());
    tweens.Kill(this);  // an offset drive of the level before must not outlive it
    bFollowingPlayer = false;
    bRunStarted = false;
    bIsPlayerReachedRoadEnd = false;
    ResetCameraPosition();
}

void CameraController::OnFinishGame(bool /*bWin*/) {
    bFollowingPlayer = false;
}

void CameraController::OnFirstTouchOccured() {
    bRunStarted = true;
}

void CameraController::OnPlayerReachedRoadEnd(double /*dPercent*/) {
    bIsPlayerReachedRoadEnd = true;
    scene().tweens().LocalRotate(transform(), {30.5f, 0, 0}, kTiltSeconds);
}

void CameraController::OnStageChanged(Stage s) {
    stage = s;
    auto& tweens = scene().tweens();
    if (s == Stage::Merge) {
        tweens.Kill(this);
        v3StartOffset = v3StartOffsetDefault;
        bFollowingPlayer = false;
        FrameMergeBoard();
        return;
    }
    if (s != Stage::PreRun && s != Stage::LevelRun) return;

    // The offset drives are keyed to this controller, not to the rig's transform, so
    // finishing the rig's tweens below leaves them running.
    tweens.Kill(this);
    float fFromAngle = kMergeTilt, fToAngle = 65;
    if (s == Stage::PreRun) {
        tweens.Value(0.5f, 1, kTiltSeconds,
                     [this](float x) {
                         v3StartOffset = {0, 14.5f, -8 * x};
                     })
            .SetTarget(this);
        // From the merge view's lens to the run's, as the rig tilts.
        if (camera) {
            const float from = camera->fieldOfView, to = fRunFieldOfView;
            tweens
                .Value(0, 1, kTiltSeconds,
                       [this, from, to](float x) {
                           if (camera) camera->fieldOfView = engine::Lerp(from, to, x);
                       })
                .SetTarget(this);
        }
    } else {
        tweens
            .Value(0, 1, kTiltSeconds,
                   [this](float x) {
                       v3StartOffset = {0, 13.5f, -8 - 4 * engine::Clamp01(x)};
                   })
            .SetTarget(this);
        PlayerController* player = LevelManager::Get().GetPlayer();
        SetPlayer(player ? &player->object() : nullptr, false);
        fFromAngle = 65;
        fToAngle = 38.5f;
        if (camera) camera->fieldOfView = fRunFieldOfView;
    }
    bFollowingPlayer = true;
    tweens.Complete(&transform());
    tweens.LocalRotate(transform(), {fToAngle, 0, 0}, kTiltSeconds)
        .From(engine::Vec3{fFromAngle, 0, 0});
    if (camera) camera->SetOrthographic(false);
}

void CameraController::LateUpdate() {
    if (stage == Stage::Merge) HoldMergeView();
    if (stage != Stage::PreRun && stage != Stage::LevelRun) return;
    engine::Object* target = goPlayer.Get();
    if (!target || target->IsDestroyPending() || !bFollowingPlayer) return;

    engine::Vec3 o = v3StartOffset;
    const engine::Transform& t = target->transform();
    engine::Vec3 P = t.position();
    if (LevelManager::Get().stage == Stage::PreRun) P.x = 0;
    // The target's axes from its rotation read once, as forward(), right() and up() give them.
    const engine::Quat q = t.rotation();
    const engine::Vec3 F = q * engine::Vec3::Forward(), R = q * engine::Vec3::Right(),
                       U = q * engine::Vec3::Up();
    if (bIsInCleaningStage) {
        o.z += 7.5f;
        o.y += 3.5f;
    }
    engine::Vec3 desired;
    if (bIsPlayerReachedRoadEnd) {
        desired = t.position() + F * (o.z - 5.5f) + R * o.x + U * (o.y + 2);
        desired.x = 0;
    } else {
        desired = P + F * o.z + R * o.x + U * o.y;
        if (bIsInCleaningStage) desired.x = 0;
    }
    float smooth = bIsInCleaningStage ? fSmoothTimeInCleaningStage : fSmoothTime;
    transform().SetPosition(engine::SmoothDamp(transform().position(), desired, v3Velocity, smooth,
                                               engine::Time::deltaTime()));
}

}  // namespace game
