#pragma once
// A gate across the main road with one option (or two side by side). It lets the runner take
// one full option, and a single gate may slide from side to side while the game is playing.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/spline/spline_positioner.h"
#include "game/core/stage.h"
#include "game/level/gate_option_controller.h"

namespace game {

enum class GateType : int {
    Single = 0,
    Twin = 1,
};

class GateController : public engine::Component {
  public:
    static constexpr float kMovingStartOffset = -2.5f;  // lateral offset once set moving
    static constexpr float kSweepFrom = -2.25f;         // lateral offsets of a sweep
    static constexpr float kSweepWidth = 4.5f;
    static constexpr float kMaxStartDelay = 1.5f;  // seconds before a moving gate sets off

    bool bIsEnabled = false;  // reacts to the runner only while enabled
    bool bIsMoving = false;
    float fMovementSpeed = 2;  // seconds per sweep; drawn from 1.5..3 whenever enabled
    GateType gateType = GateType::Single;
    std::vector<GateOptionController*> listGateOptions;  // children, in hierarchy order

    void Awake() override;
    void OnEnable() override;

    bool IsEnabled() const { return bIsEnabled; }
    void SetEnabled(bool b) { bIsEnabled = b; }
    bool IsMoving() const { return bIsMoving; }
    GateType GetType() const { return gateType; }
    void SetType(GateType gt) { gateType = gt; }
    void SetMoving(bool b);

    void SetOperationTypeSingle(GateOperationType ot);
    void SetOperationTypeTwin(GateOperationType ot1, GateOperationType ot2);
    void SetCoefficientSingle(int i);
    void SetCoefficientTwin(int a, int b);

    // An option the runner went through: the gate closes and announces it.
    void OnPlayerHitGate(GateOptionController* gateOption);

    void OnPrepareNewGame(bool bIsRematch);
    void OnStartGame() {}
    void OnFirstTouchOccured() { bIsEnabled = true; }
    void OnLevelSpawned();
    void OnStageChanged(Stage s);

    // 0 → 1 → 0 as t runs 0 → 1 → 2, and so on; to the bit what fmod(t, 2), raised by 2 when
    // below nought, gives for any finite t.
    static float PingPong01(float t);

    // How near the runner a gate may be met in the run: the lasers reach the level's longest
    // range at most, a steering finger looks kSteerLookAhead ahead for the next gate, and the
    // slack covers the gate's own size, the sweep it has not shown yet, the runner's parts and
    // a frame of its travel. A gate's range is endless where the longest laser range is.
    static constexpr float kSteerLookAhead = 45;
    static constexpr float kMeetSlack = 25;
    static float MeetRange(float fRangeMax);

  private:
    // Whether a sweep is shown as it goes: where a front end draws, and in the run while the
    // runner is near enough for it, its lasers or a steering finger to meet the gate.
    // Elsewhere the gate takes its place when it next matters, the same place to the bit.
    bool SweepSeen() const;
    bool RunnerNear() const;  // SweepSeen where nothing draws
    // One frame of the sweep: false once the game stops, or when the step was shown (placed).
    bool SweepStep();
    // Between shown steps the sequence sleeps on this test, which makes each unseen step
    // itself: the same steps in the same frames, without waking the sequence for them.
    static bool UnseenStep(void* gate);
    static bool NextStepShown(void* gate);
    engine::Sequence Move();
    engine::SequenceHandle crMove;
    engine::SplinePositioner* sweepMover_ = nullptr;  // of the sweep under way
    float fSweepTime_ = 0;                            // the sum of the sweep's frame steps
    bool bSweepGoes_ = false;                         // SweepStep: the game still plays
};

}  // namespace game
