#include "game/level/gate_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/random/random.h"
#include "engine/spline/spline_positioner.h"
#include "game/core/game_motor.h"
#include "game/core/level_controller.h"
#include "game/core/level_manager.h"
#include "game/runner/player_controller.h"
#include "game/util/drawn_frames.h"

namespace game {

void GateController::Awake() {
    listGateOptions.clear();
    object().GetComponentsInChildren(listGateOptions, true);
}

void GateController::OnEnable() {
    fMovementSpeed = engine::Random::Range(1.5f, 3.0f);
    GameMotor& motor = GameMotor::Get();
    Listen(motor.OnPrepareNewGame, this, &GateController::OnPrepareNewGame);
    Listen(motor.OnStartGame, this, &GateController::OnStartGame);
    LevelController& hub = LevelManager::Hub();
    Listen(hub.OnFirstTouchOccured, this, &GateController::OnFirstTouchOccured);
    Listen(hub.OnLevelSpawned, this, &GateController::OnLevelSpawned);
    Listen(hub.OnStageChanged, this, &GateController::OnStageChanged);
}

void GateController::OnStageChanged(Stage s) {
    // From here the runner, its lasers and the bots read where the gate stands.
    if (s != Stage::LevelRun) return;
    if (auto* positioner = object().GetComponent<engine::SplinePositioner>())
        positioner->PlaceNow();
}

float GateController::MeetRange(float fRangeMax) {
    if (!std::isfinite(fRangeMax)) return INFINITY;
    return std::max(fRangeMax, kSteerLookAhead) + kMeetSlack;
}

bool GateController::SweepSeen() const {
    return FramesDrawn() || RunnerNear();
}

bool GateController::RunnerNear() const {
    const LevelManager& lm = LevelManager::Get();
    if (lm.stage != Stage::LevelRun) return false;
    const PlayerController* player = lm.player.Get();
    if (!player) return true;
    const float fRange = MeetRange(lm.levelMetaData.fRangeMax);
    const engine::Vec3 d = transform().position() - player->transform().position();
    // A broken pose or an endless range counts as near.
    return !(engine::Vec3::Dot(d, d) > fRange * fRange);
}

void GateController::OnPrepareNewGame(bool /*bIsRematch*/) {
    bIsEnabled = false;
}

void GateController::OnLevelSpawned() {
    transform().SetLocalScale(engine::Vec3::One());
}

void GateController::SetOperationTypeSingle(GateOperationType ot) {
    if (listGateOptions.empty() || !listGateOptions[0]) return;
    listGateOptions[0]->SetOperationType(ot);
}

void GateController::SetOperationTypeTwin(GateOperationType ot1, GateOperationType ot2) {
    if (listGateOptions.size() < 2 || !listGateOptions[0] || !listGateOptions[1]) return;
    listGateOptions[0]->SetOperationType(ot1);
    listGateOptions[1]->SetOperationType(ot2);
}

void GateController::SetCoefficientSingle(int i) {
    if (listGateOptions.empty() || !listGateOptions[0]) return;
    listGateOptions[0]->SetCoefficient(i);
}

void GateController::SetCoefficientTwin(int a, int b) {
    if (listGateOptions.size() < 2 || !listGateOptions[0] || !listGateOptions[1]) return;
    listGateOptions[0]->SetCoefficient(a);
    listGateOptions[1]->SetCoefficient(b);
}

void GateController::OnPlayerHitGate(GateOptionController* gateOption) {
    bIsEnabled = false;  // the other option of a twin can no longer be taken
    LevelManager::Hub().GateTriggered(this, gateOption);
    if (gateOption) gateOption->OnGateTriggered();
}

void GateController::SetMoving(bool b) {
    bIsMoving = b;
    engine::Log(object().name + " Move() - bIsMoving: " + (b ? "True" : "False"));
    if (!b) return;
    if (auto* positioner = object().GetComponent<engine::SplinePositioner>())
        positioner->SetMotionOffset({kMovingStartOffset, positioner->motionOffset().y});
    if (!isActiveAndEnabled()) return;
    if (IsSequenceRunning(crMove)) StopSequence(crMove);  // one sweep at a time
    crMove = StartSequence(Move());
}

float GateController::PingPong01(float t) {
    // t modulo 2 in 0..2 as fmod gives it, at a tenth of the cost: t / 2, its floor and what is
    // left are all exact, but for the smallest t below nought, whose half is lost to nought. A
    // nought keeps t's sign, as fmod's does.
    float m = t - 2.0f * std::floor(t * 0.5f);
    if (m < 0) m += 2.0f;
    if (m == 0) m = std::copysign(0.0f, t);
    return m <= 1.0f ? m : 2.0f - m;
}

bool GateController::SweepStep() {
    // Ends for good once the game is not playing: a gate whose start delay runs out outside
    // play stays where it stands. A pause only holds it: frames that pass no time (those of a
    // pause, and the one it is resumed in) leave it where it is, so it goes on as if unpaused.
    const GameMotor& gm = GameMotor::Get();
    bSweepGoes_ = bIsMoving && (gm.IsPlaying() || gm.GetState() == GameState::PAUSED);
    if (!bSweepGoes_) return false;
    const float dt = engine::Time::deltaTime();
    if (!(dt > 0)) return false;
    const float t = fSweepTime_;
    const float p = fMovementSpeed > 0 ? PingPong01(t / fMovementSpeed) : 0;
    const engine::Vec2 offset{kSweepFrom + kSweepWidth * p, sweepMover_->motionOffset().y};
    // Before the run, or far from the runner, nothing meets a gate: unseen, it only keeps
    // count of where it is.
    const bool bSeen = SweepSeen();
    if (bSeen)
        sweepMover_->SetMotionOffset(offset);
    else
        sweepMover_->SetMotionOffsetUnplaced(offset);
    fSweepTime_ = t + dt;
    return bSeen;
}

bool GateController::NextStepShown(void*) {
    return true;
}

bool GateController::UnseenStep(void* gate) {
    auto* self = static_cast<GateController*>(gate);
    // A step to show, or the end of the sweep, is the sequence's own to take: it wakes for it.
    if (!self->bIsMoving) return true;
    const GameMotor& gm = GameMotor::Get();
    if (!gm.IsPlaying() && gm.GetState() != GameState::PAUSED) return true;
    const float dt = engine::Time::deltaTime();
    if (!(dt > 0)) return false;
    // It sleeps only where nothing draws, which holds for the engine's life.
    if (self->RunnerNear()) return true;
    const float t = self->fSweepTime_;
    const float p = self->fMovementSpeed > 0 ? PingPong01(t / self->fMovementSpeed) : 0;
    engine::SplinePositioner* mover = self->sweepMover_;
    mover->SetMotionOffsetUnplaced({kSweepFrom + kSweepWidth * p, mover->motionOffset().y});
    self->fSweepTime_ = t + dt;
    return false;
}

engine::Sequence GateController::Move() {
    auto* positioner = object().GetComponent<engine::SplinePositioner>();
    if (!positioner) co_return;
    co_await engine::WaitSeconds{engine::Random::Range(0.0f, kMaxStartDelay)};
    sweepMover_ = positioner;
    fSweepTime_ = 0;
    for (;;) {
        const bool bShown = SweepStep();
        if (!bSweepGoes_) break;
        // One wait for both: the next frame's step is the sequence's after a shown one.
        co_await engine::WaitPoll{
            bShown ? &GateController::NextStepShown : &GateController::UnseenStep, this};
    }
    positioner->PlaceNow();  // a sweep that ends stands where it got to
}

}  // namespace game
