#pragma once
// Tweens: a value runs from where it stands to a goal over time, eased, on the frame loop
// (frame step 5, before sequences). Each scene owns one TweenManager.
//
//   auto h = tweens.LocalMove(tr, {0, 11, -6}, 2.0f).SetEase(Ease::OutBack).SetDelay(0.5f)
//                .OnComplete([this] { ... });
//
// Timing: a tween advances by the tick's delta from the first Tick after it was made; one
// made inside a tween callback during Tick waits for the next Tick. The start value is read
// when the delay is over (From sets it at once instead). A duration of 0 snaps to the end
// on that first Tick after the delay, with its callbacks, never inside the call that made it.
//
// Targets: transform tweens use the Transform's address as their target, the others the
// key they are given. Complete and IsTweening look at targets; Kill also ends the tweens
// linked to the key (SetLink) and those moving a transform with that address, so the scene
// killing a destroyed object's transform takes every tween that touches it along.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/math.h"
#include "engine/tween/ease.h"

namespace engine {

class Transform;
class TweenManager;

enum class LoopType : uint8_t {
    Restart,  // each loop runs from the start value again
    Yoyo,     // every other loop runs back
};

// Names one tween; reads as inactive once it has finished or was killed.
struct TweenHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no tween
    explicit operator bool() const { return generation != 0; }
    bool operator==(const TweenHandle&) const = default;
};

// Returned by every tween maker to set the tween up. Settings made after the tween's first
// step still apply from then on; on a finished tween they do nothing.
class TweenBuilder {
  public:
    TweenBuilder& SetEase(Ease ease);       // Unset: OutQuad
    TweenBuilder& SetDelay(float seconds);  // before the start value is read
    TweenBuilder& SetLoops(int count, LoopType type = LoopType::Restart);  // -1: endless
    TweenBuilder& SetRealTime(bool realTime = true);  // unscaled time: runs while paused
    TweenBuilder& SetTarget(const void* key);         // what Complete/Kill/IsTweening find
    TweenBuilder& SetLink(const void* key);           // Kill(key) ends it too
    // Start here instead of the current value, applied at once. The float form sets every
    // moved axis of a vector tween (Scale(...).From(0.0f)); rotations take Euler degrees.
    TweenBuilder& From(Vec3 value);
    TweenBuilder& From(float value);
    TweenBuilder& From(Color value);
    TweenBuilder& OnUpdate(std::function<void()> fn);    // after every step that moved it
    TweenBuilder& OnComplete(std::function<void()> fn);  // once, when it reaches its end

    TweenHandle handle() const { return handle_; }
    operator TweenHandle() const { return handle_; }

  private:
    friend class TweenManager;
    TweenBuilder(TweenManager& manager, TweenHandle handle) : manager_(&manager), handle_(handle) {}
    TweenManager* manager_;
    TweenHandle handle_;
};

class TweenManager {
  public:
    TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;
    ~TweenManager();

    // Position, world or local; the X/Y/Z forms move one axis and leave the others free.
    TweenBuilder Move(Transform& tr, Vec3 to, float duration);
    TweenBuilder MoveX(Transform& tr, float to, float duration);
    TweenBuilder MoveY(Transform& tr, float to, float duration);
    TweenBuilder MoveZ(Transform& tr, float to, float duration);
    TweenBuilder LocalMove(Transform& tr, Vec3 to, float duration);
    TweenBuilder LocalMoveX(Transform& tr, float to, float duration);
    TweenBuilder LocalMoveY(Transform& tr, float to, float duration);
    TweenBuilder LocalMoveZ(Transform& tr, float to, float duration);
    // Rotation to Euler degrees, along the shorter arc between the two orientations.
    TweenBuilder Rotate(Transform& tr, Vec3 eulerTo, float duration);
    TweenBuilder LocalRotate(Transform& tr, Vec3 eulerTo, float duration);
    // Local scale.
    TweenBuilder Scale(Transform& tr, Vec3 to, float duration);
    TweenBuilder Scale(Transform& tr, float to, float duration);
    TweenBuilder ScaleX(Transform& tr, float to, float duration);
    TweenBuilder ScaleY(Transform& tr, float to, float duration);
    TweenBuilder ScaleZ(Transform& tr, float to, float duration);
    // Straight to `to` across the ground while rising `power` above the straight line and
    // landing `jumps` times; the ease drives both.
    TweenBuilder Jump(Transform& tr, Vec3 to, float power, int jumps, float duration);
    TweenBuilder LocalJump(Transform& tr, Vec3 to, float power, int jumps, float duration);
    // Local position, scale or rotation (Euler degrees) swings out by `punch` and back,
    // `vibrato` swings in all, dying away; swings past the start are scaled by `elasticity`
    // (0..1). Ends exactly where it started.
    TweenBuilder PunchPosition(Transform& tr, Vec3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    TweenBuilder PunchScale(Transform& tr, Vec3 punch, float duration, int vibrato = 10,
                            float elasticity = 1);
    TweenBuilder PunchRotation(Transform& tr, Vec3 punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    // Local position, rotation (degrees) or scale jitters through vibrato-per-second points
    // up to `strength` per axis; `randomness` (0..180 degrees) is how far each point strays
    // from the opposite of the one before; `fadeOut` shrinks them towards the end. Ends
    // exactly where it started. Its points come from the manager's own generator, seeded by
    // the count of shakes made, so the same run shakes the same way.
    TweenBuilder ShakePosition(Transform& tr, float duration, Vec3 strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    TweenBuilder ShakePosition(Transform& tr, float duration, float strength = 1, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    TweenBuilder ShakeRotation(Transform& tr, float duration, Vec3 strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    TweenBuilder ShakeRotation(Transform& tr, float duration, float strength = 90, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);
    TweenBuilder ShakeScale(Transform& tr, float duration, Vec3 strength, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);
    TweenBuilder ShakeScale(Transform& tr, float duration, float strength = 1, int vibrato = 10,
                            float randomness = 90, bool fadeOut = true);

    // Values reached through a getter/setter pair; `target` is the key that finds them.
    TweenBuilder ColorTo(const void* target, std::function<engine::Color()> get,
                         std::function<void(engine::Color)> set, engine::Color to, float duration);
    TweenBuilder Fade(const void* target, std::function<float()> getAlpha,
                      std::function<void(float)> setAlpha, float to, float duration);
    // Fill amount: the goal, the start and every value set stay within 0..1.
    TweenBuilder Fill(const void* target, std::function<float()> getFill,
                      std::function<void(float)> setFill, float to, float duration);
    // A number from→to handed to onValue on every step; no target unless SetTarget gives one.
    TweenBuilder Value(float from, float to, float duration, std::function<void(float)> onValue);

    // Advances every running tween; frame step 5.
    void Tick(float dt, float unscaledDt);

    // Jumps every tween of the target to its end value (the end of its last loop). On-complete
    // runs only when asked; on-update does not run, a setter or value callback does (it is
    // how the end value gets there). Endless loops have no end: they keep running.
    // Tweens made by the on-complete callbacks run on.
    void Complete(const void* target, bool withCallbacks = false);
    void Complete(TweenHandle tween, bool withCallbacks = false);
    // Stops tweens where they stand, or first completes them, with on-complete, when asked.
    void Kill(const void* target, bool complete = false);
    void Kill(TweenHandle tween, bool complete = false);
    void Clear();  // stops everything, no callbacks

    bool IsTweening(const void* target) const;  // counts tweens still in their delay
    bool IsActive(TweenHandle tween) const;
    size_t ActiveCount() const;

    struct Impl;

  private:
    friend class TweenBuilder;
    std::unique_ptr<Impl> impl_;
};

// The loaded scene's tweens.
TweenManager& Tweens();

}  // namespace engine
