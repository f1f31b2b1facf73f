/*
 * Animates transforms, colours and plain numbers over time. Each factory method of the manager
 * takes a slot, fills in the goal and returns a builder that goes on editing that slot through its
 * handle. Tick walks the live slots in creation order: Advance uses up the delay, reads the start
 * value once and adds the time, Apply writes the eased value, and Finish writes the end pose and
 * runs the last callbacks. Setters and callbacks may make or kill tweens at that moment, so a kill
 * only marks a slot, and Sweep frees it once depth is back to 0.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/float_math.h"
#include "engine/core/transform.h"
#include "engine/engine.h"

namespace engine {

namespace {

// One bit per axis: x 1, y 2 and z 4.
constexpr uint8_t kAllAxes = 7;
constexpr double kEndSlack = 1e-6;  // seconds: frame deltas that add up to a duration end it
constexpr float kPi = 3.14159265358979f;

// Exact at both ends, so a finished tween sits on its goal to the bit.
float Mix(float a, float b, float t) {
    // With a + (b - a) * t rounding could miss b; here t = 1 leaves a * 0 + b * 1.
    return a * (1 - t) + b * t;
}
Vec3 Mix(Vec3 a, Vec3 b, float t) {
    return {Mix(a.x, b.x, t), Mix(a.y, b.y, t), Mix(a.z, b.z, t)};
}

// Gives a reference, so loops over the axis bits can write a component as well as read it.
float& AxisOf(Vec3& v, int axis) {
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// fmod(loop, 2) == 1 for a whole number of loops, without the library call every frame: for
// whole numbers from 0 up the halving and doubling are exact; anything else asks fmod.
bool IsOddLoop(double loop) {
    // Loop 3 gives 3 - 2 * 1 = 1 and is odd; loop 4 gives 4 - 2 * 2 = 0 and is even.
    if (loop >= 0 && loop < 9007199254740992.0) return loop - 2 * std::floor(loop * 0.5) == 1;
    return std::fmod(loop, 2.0) == 1.0;
}

// Spreads nearby inputs far apart, so shakes seeded 1, 2, 3 do not start out alike. The
// multiplications are meant to wrap around, which unsigned arithmetic defines.
uint64_t Scramble(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The shakes' own generator: the shared one belongs to level building, and a shake must
// not move its sequence.
class Xorshift {
  public:
    explicit Xorshift(uint64_t seed) : s_(Scramble(seed)) {
        // An all-zero state would stay zero through every shift, and Signed would return -1 for
        // ever.
        if (s_ == 0) s_ = 0x2545F4914F6CDD1Dull;
    }
    float Signed() {  // -1..1
        s_ ^= s_ << 13;
        s_ ^= s_ >> 7;
        s_ ^= s_ << 17;
        // The top 24 bits fit a float exactly. Divided by 2^23 they cover 0 to just under 2, so
        // the result includes -1 but never quite reaches 1.
        return static_cast<float>(s_ >> 40) / static_cast<float>(1u << 23) - 1.0f;
    }
    Vec3 Direction() {
        // Points outside the unit ball are refused, or the cube's corners would be favoured; very
        // short ones are refused because dividing by their length is imprecise. About half the
        // tries succeed, and after eight misses a fixed direction ends the search.
        for (int tries = 0; tries < 8; ++tries) {
            Vec3 v{Signed(), Signed(), Signed()};
            float l = v.Length();
            if (l > 0.05f && l <= 1) return v / l;
        }
        return Vec3::Right();
    }

  private:
    uint64_t s_;
};

}  // namespace

// Holds the slots and the rules for using them again. Outside Sweep, a slot's index is either in
// order, while it lives or waits to be freed, or in freeSlots. Whatever may call foreign code has
// to hold depth above 0 while it uses a slot.
struct TweenManager::Impl {
    enum class Kind : uint8_t {
        Move,
        LocalMove,
        Rotate,
        LocalRotate,
        Scale,
        Jump,
        LocalJump,
        PunchPosition,
        PunchScale,
        PunchRotation,
        ShakePosition,
        ShakeRotation,
        ShakeScale,
        Color,
        Fade,
        Fill,
        Value,
    };

    // Plain values, apart from the callbacks, so a released slot resets them in one go.
    struct SlotValues {
        // Goes up each time the slot is released, so a handle to an earlier tween no longer
        // matches the slot's next one.
        uint32_t generation = 1;
        bool alive = false;
        bool started = false;  // start value read
        bool hasFrom = false;
        bool realTime = false;
        bool fadeOut = true;
        Kind kind = Kind::Value;
        Ease ease = Ease::Unset;
        LoopType loopType = LoopType::Restart;
        uint8_t axes = kAllAxes;  // bit per axis that Move/Scale write
        int loops = 1;            // -1: endless
        int count = 1;            // jumps; punch swings; shake points
        float duration = 0;       // seconds, one loop
        float delayLeft = 0;      // seconds
        // A double, because an endless tween keeps adding small frame times to an ever larger sum,
        // where a float would start to lose them.
        double elapsed = 0;       // seconds since the delay ended
        float amount = 0;         // jump power; punch elasticity; shake randomness 0..1
        // Not owned, and written through on each tick, so the tween has to be killed before its
        // transform is destroyed.
        Transform* tr = nullptr;
        // The target and the link are only compared as addresses, never followed. Complete and
        // IsTweening look at the target alone; Kill looks at both.
        const void* target = nullptr;
        const void* link = nullptr;
        // Single numbers use only the x of these two, and colours keep red, green and blue in x, y
        // and z.
        Vec3 from, to;             // to: the goal, or the punch or the shake strength
        float fromA = 0, toA = 0;  // colour alpha
        Quat qFrom, qTo;
        uint64_t seed = 0;
        Vec3 shakeAxis;  // the line the shake swings along before randomness
    };
    struct Slot : SlotValues {
        std::function<void()> onUpdate, onComplete;
        std::function<float()> getFloat;
        std::function<void(float)> setFloat;
        std::function<engine::Color()> getColor;
        std::function<void(engine::Color)> setColor;
    };

    // Slots keep their address for life: a callback may add tweens while another's runs.
    std::vector<std::unique_ptr<Slot>> slots;
    std::vector<uint32_t> order;  // live and dying slots in creation order: the tick order
    std::vector<uint32_t> freeSlots;
    std::vector<uint32_t> dying;  // scratch for Sweep
    // Counts the slots that are alive, so it drops at the kill and not at the later sweep.
    size_t active = 0;
    uint64_t shakesMade = 0;
    // Inside Tick or a callback: killed tweens are only marked, and their slots are freed
    // once nothing runs, so no running callback is overwritten.
    int depth = 0;
    // Set when order holds at least one killed slot that Sweep has yet to free.
    bool dirty = false;

    // Gives null as soon as a tween is killed, even while its slot still waits for the sweep.
    Slot* Find(TweenHandle h) const {
        if (!h || h.index >= slots.size()) return nullptr;
        Slot& s = *slots[h.index];
        return s.alive && s.generation == h.generation ? &s : nullptr;
    }

    // Takes the slot freed last, or adds one. The caller fills in the rest: New sets only what all
    // kinds share, and everything else still has the defaults that Release restored.
    TweenHandle New(Kind kind, float duration, const void* target, Transform* tr) {
        uint32_t index;
        if (!freeSlots.empty()) {
            index = freeSlots.back();
            freeSlots.pop_back();
        } else {
            slots.push_back(std::make_unique<Slot>());
            index = static_cast<uint32_t>(slots.size() - 1);
            // Neither list can hold more entries than there are slots, so reserving here, where
            // the slots grow, keeps Sweep's own push_backs from allocating.
            if (freeSlots.capacity() < slots.size()) {
                freeSlots.reserve(slots.size() * 2);
                dying.reserve(slots.size() * 2);
            }
        }
        Slot& s = *slots[index];
        s.kind = kind;
        s.duration = duration > 0 ? duration : 0;  // NaN and negatives snap
        s.target = target;
        s.tr = tr;
        s.alive = true;
        ++active;
        order.push_back(index);
        return {index, s.generation};
    }

    // Clears the plain values in one assignment and then the callbacks one by one. The slot counts
    // as dead throughout, so handles used by a captured object's destructor do not find it.
    void Release(Slot& s) {
        uint32_t generation = s.generation + 1;
        static_cast<SlotValues&>(s) = SlotValues{};
        s.onUpdate = nullptr;
        s.onComplete = nullptr;
        s.getFloat = nullptr;
        s.setFloat = nullptr;
        s.getColor = nullptr;
        s.setColor = nullptr;
        // Past the largest value the count goes on at 1, never 0.
        s.generation = generation == 0 ? 1 : generation;
    }

    void Sweep() {
        // Releasing a slot destroys its callbacks, and whatever they captured may reach back
        // in here: the walk is locked meanwhile, and only released slots are handed out.
        while (depth == 0 && dirty) {
            dirty = false;
            dying.clear();
            // Packs the live indices to the front without changing their order, because that is
            // the order in which they tick.
            size_t kept = 0;
            for (uint32_t index : order) {
                if (slots[index]->alive)
                    order[kept++] = index;
                else
                    dying.push_back(index);
            }
            order.resize(kept);
            // A Sweep called from a captured object's destructor sees depth above 0 and returns;
            // the outer loop then picks up its work.
            ++depth;
            for (uint32_t index : dying) {
                Release(*slots[index]);
                // Only after Release, or a tween made by a destructor could be given a slot that
                // is still being reset.
                freeSlots.push_back(index);
            }
            --depth;
        }
    }

    void KillOne(Slot& s) {
        // A second kill must do nothing, or active would be lowered twice for one tween.
        if (!s.alive) return;
        s.alive = false;
        --active;
        dirty = true;
    }

    // Reads the start value when the tween first runs, not when it is made, so a delayed tween
    // sets off from wherever its object is by then. A value given by From is kept.
    void Capture(Slot& s) {
        s.started = true;
        if (s.hasFrom) return;
        Transform* tr = s.tr;
        switch (s.kind) {
            case Kind::Move:
            case Kind::Jump:
                s.from = tr->position();
                break;
            case Kind::LocalMove:
            case Kind::LocalJump:
            case Kind::PunchPosition:
            case Kind::ShakePosition:
                s.from = tr->localPosition();
                break;
            case Kind::Rotate:
                s.qFrom = tr->rotation();
                break;
            case Kind::LocalRotate:
            case Kind::PunchRotation:
            case Kind::ShakeRotation:
                s.qFrom = tr->localRotation();
                break;
            case Kind::Scale:
            case Kind::PunchScale:
            case Kind::ShakeScale:
                s.from = tr->localScale();
                break;
            case Kind::Color: {
                // Without a getter the start is a default colour here, and 0 for fades and fills.
                engine::Color c = s.getColor ? s.getColor() : engine::Color{};
                s.from = {c.r, c.g, c.b};
                s.fromA = c.a;
                break;
            }
            case Kind::Fade:
                s.from.x = s.getFloat ? s.getFloat() : 0;
                break;
            case Kind::Fill:
                s.from.x = Clamp01(s.getFloat ? s.getFloat() : 0);
                break;
            // Value tweens have no getter: Value() stores their start and sets hasFrom.
            case Kind::Value:
                break;
        }
    }

    static Vec3 PunchOffset(const Slot& s, float e) {
        // Back and elastic eases leave 0..1, which would otherwise let the fading factor below
        // grow past 1 or turn negative.
        e = Clamp01(e);
        float wave = Sin(kPi * static_cast<float>(s.count) * e);
        // Swings to the far side are scaled by the elasticity, so at 0 the object never goes
        // behind its start. With a count of 10, e = 0.05 gives 0.95 of the punch, and e = 0.15
        // gives -0.85 of it times the elasticity.
        if (wave < 0) wave *= s.amount;
        return s.to * (wave * (1 - e));
    }

    // Works the point out afresh from the seed and k instead of storing it. The same k therefore
    // gives the same point in every frame, which keeps the path steady while a leg is crossed.
    Vec3 ShakePoint(const Slot& s, int k) const {
        Xorshift rng(s.seed * 0x9E3779B97F4A7C15ull + static_cast<uint64_t>(k) + 1);
        // Even points lie on one side of the axis and odd ones on the other, so the shake goes
        // back and forth.
        Vec3 along = k % 2 == 0 ? s.shakeAxis : -s.shakeAxis;
        // An amount of 0 keeps to the axis and 1 is wholly random. In between the two parts can
        // cancel out, and then the plain axis direction is used.
        Vec3 dir = (along * (1 - s.amount) + rng.Direction() * s.amount).Normalized();
        if (dir == Vec3{}) dir = along;
        // When fading out, 10 points have sizes 1, 0.9 and so on down to 0.1.
        float size = s.fadeOut ? static_cast<float>(s.count - k) / static_cast<float>(s.count) : 1;
        return Vec3::Scale(dir, s.to) * size;
    }

    // From the start through count points and back to the start, in equal legs.
    Vec3 ShakeOffset(const Slot& s, float e) const {
        // Two points make three legs: at e = 0.5 the position is 1.5, halfway between point 0 and
        // point 1.
        int legs = s.count + 1;
        float at = Clamp01(e) * static_cast<float>(legs);
        int k = static_cast<int>(std::floor(at));
        // At e = 1 there is no leg left, and a zero offset puts the object back exactly where it
        // started.
        if (k >= legs) return {};
        Vec3 a = k == 0 ? Vec3{} : ShakePoint(s, k - 1);
        Vec3 b = k == s.count ? Vec3{} : ShakePoint(s, k);
        return Mix(a, b, at - static_cast<float>(k));
    }

    void WriteVector(Slot& s, Vec3 v) {
        switch (s.kind) {
            case Kind::Move:
            case Kind::Jump:
                s.tr->SetPosition(v);
                break;
            case Kind::Scale:
            case Kind::PunchScale:
            case Kind::ShakeScale:
                s.tr->SetLocalScale(v);
                break;
            // The rest are the local moves and jumps, and the position punches and shakes.
            default:
                s.tr->SetLocalPosition(v);
                break;
        }
    }

    // Writes the value for position t within a loop. Setters are the caller's code and may kill
    // this very tween, so whoever goes on using the slot must look at alive again.
    void Apply(Slot& s, float t) {
        float e = Evaluate(s.ease, t);
        switch (s.kind) {
            case Kind::Move:
            case Kind::LocalMove:
            case Kind::Scale: {
                Vec3 v;
                // For a partial move the current value is read first and only the tween's own axes
                // are replaced, so a MoveX and a MoveY can run on one transform together.
                if (s.axes != kAllAxes)
                    v = s.kind == Kind::Move
                            ? s.tr->position()
                            : (s.kind == Kind::Scale ? s.tr->localScale() : s.tr->localPosition());
                if (s.axes == kAllAxes)
                    v = Mix(s.from, s.to, e);
                else
                    for (int axis = 0; axis < 3; ++axis)
                        if (s.axes & (1 << axis))
                            AxisOf(v, axis) = Mix(AxisOf(s.from, axis), AxisOf(s.to, axis), e);
                WriteVector(s, v);
                break;
            }
            case Kind::Rotate:
            case Kind::LocalRotate: {
                // The ends skip Slerp, so its rounding cannot keep a finished rotation off its
                // goal.
                Quat q = e == 0 ? s.qFrom : (e == 1 ? s.qTo : Quat::Slerp(s.qFrom, s.qTo, e));
                if (s.kind == Kind::Rotate)
                    s.tr->SetRotation(q);
                else
                    s.tr->SetLocalRotation(q);
                break;
            }
            case Kind::Jump:
            case Kind::LocalJump: {
                Vec3 v = Mix(s.from, s.to, e);
                // With two jumps, e = 0.25 gives phase 0.5 and f = 0.5, the top of the first arc,
                // as 4 * 0.5 * 0.5 is 1. At e = 1 the phase is whole, f is 0 and the object lands
                // on the goal.
                float phase = e * static_cast<float>(s.count);
                float f = phase - std::floor(phase);
                v.y += s.amount * 4 * f * (1 - f);  // one parabola per jump, peak `power`
                WriteVector(s, v);
                break;
            }
            case Kind::PunchPosition:
            case Kind::PunchScale:
                WriteVector(s, s.from + PunchOffset(s, e));
                break;
            case Kind::PunchRotation:
                // The offset is an extra turn on top of the start rotation, so a zero offset
                // restores that rotation.
                s.tr->SetLocalRotation(s.qFrom * Quat::Euler(PunchOffset(s, e)));
                break;
            case Kind::ShakePosition:
            case Kind::ShakeScale:
                WriteVector(s, s.from + ShakeOffset(s, e));
                break;
            case Kind::ShakeRotation:
                s.tr->SetLocalRotation(s.qFrom * Quat::Euler(ShakeOffset(s, e)));
                break;
            case Kind::Color:
                if (s.setColor)
                    s.setColor({Mix(s.from.x, s.to.x, e), Mix(s.from.y, s.to.y, e),
                                Mix(s.from.z, s.to.z, e), Mix(s.fromA, s.toA, e)});
                break;
            case Kind::Fade:
            case Kind::Value:
                if (s.setFloat) s.setFloat(Mix(s.from.x, s.to.x, e));
                break;
            case Kind::Fill:
                // Clamped once more after mixing, since an overshooting ease can leave 0..1
                // between two valid ends.
                if (s.setFloat) s.setFloat(Clamp01(Mix(s.from.x, s.to.x, e)));
                break;
        }
    }

    // Where in one loop the tween stands, 0..1, counting yoyo loops backwards.
    static float LoopPosition(const Slot& s) {
        // Also avoids a division by zero; an endless tween without a duration simply stays at its
        // goal.
        if (s.duration <= 0) return 1;
        double cycles = s.elapsed / s.duration;
        if (cycles > 0 && cycles < 1) return static_cast<float>(cycles);  // the first loop
        double loop = std::floor(cycles);
        float t = static_cast<float>(cycles - loop);
        // With a duration of 2 and 3.5 elapsed, cycles is 1.75: loop 1 is odd, so 0.75 becomes
        // 0.25 on the way back.
        if (s.loopType == LoopType::Yoyo && IsOddLoop(loop)) t = 1 - t;
        return t;
    }

    // Writes the last pose and ends the tween. Callers hold depth above 0, so the slot and its
    // on-complete stay intact while the callback runs, even though the tween is already dead.
    void Finish(Slot& s, bool runUpdate, bool runComplete) {
        // An even number of yoyo loops finishes where it began: two loops go there and back.
        bool endsBack = s.loopType == LoopType::Yoyo && s.loops % 2 == 0;
        Apply(s, endsBack ? 0.0f : 1.0f);
        if (!s.alive) return;  // its own setter killed it
        if (runUpdate && s.onUpdate) {
            s.onUpdate();
            if (!s.alive) return;
        }
        KillOne(s);  // first, so on-complete sees it gone and may start the next tween
        if (runComplete && s.onComplete) s.onComplete();
    }

    // Moves one tween on by dt seconds. The frame that ends it goes through Finish instead of the
    // normal Apply, so on-update runs at most once per tick.
    void Advance(Slot& s, float dt) {
        if (s.delayLeft > 0) {
            s.delayLeft -= dt;
            // A remainder below the slack counts as no delay, or rounding could cost the tween one
            // more frame.
            if (s.delayLeft > kEndSlack) return;
            // With 0.010 left and a frame of 0.016, the tween itself runs for 0.006, so chained
            // delays do not drift by part of a frame.
            dt = s.delayLeft < 0 ? -s.delayLeft : 0;  // the rest of the frame runs the tween
            s.delayLeft = 0;
        }
        if (!s.started) Capture(s);
        s.elapsed += dt;
        if (s.loops >= 0) {
            // Three loops of 0.5 end at 1.5, and a sum of 1.4999995 already counts as the end.
            // Endless tweens skip this test.
            double total = static_cast<double>(s.duration) * s.loops;
            if (s.duration <= 0 || s.elapsed >= total - kEndSlack) {
                Finish(s, true, true);
                return;
            }
        }
        Apply(s, LoopPosition(s));
        // The setter inside Apply may have killed the tween, and then its on-update must not run.
        if (s.alive && s.onUpdate) s.onUpdate();
    }

    // Jumps to the end, whatever is left of the delay. Endless tweens have no end and are left
    // running. On-update is not called, and withCallbacks decides only about on-complete.
    void CompleteOne(Slot& s, bool withCallbacks) {
        if (!s.alive || s.loops < 0) return;
        // A tween that has not run yet still needs its start value: punches, shakes and even yoyo
        // loops end on it.
        if (!s.started) Capture(s);
        s.delayLeft = 0;
        Finish(s, false, withCallbacks);
    }

    // Walks the tweens that exist now; ones made by the callbacks are left alone.
    template <class Fn>
    void ForEachLive(Fn&& fn) {
        // Holds back every sweep, so order cannot shrink or shift during the walk.
        ++depth;
        size_t n = order.size();
        for (size_t i = 0; i < n; ++i) {
            // Looked up by index each time, since a callback that makes a tween can move the
            // contents of both vectors; the slot itself does not move.
            Slot& s = *slots[order[i]];
            if (s.alive) fn(s);
        }
        --depth;
        // Does nothing when this walk was started from inside another one; the outermost walk
        // sweeps.
        if (dirty) Sweep();
    }
};

// ---- TweenBuilder ----

TweenBuilder& TweenBuilder::SetEase(Ease ease) {
    // The builder keeps only a handle, and each call looks the slot up again. Once the tween is
    // gone the setters quietly do nothing, and the chain still works.
    if (auto* s = manager_->impl_->Find(handle_)) s->ease = ease;
    return *this;
}

TweenBuilder& TweenBuilder::SetDelay(float seconds) {
    // NaN and negatives mean no delay. On a tween that is already running this acts as a pause,
    // because Advance uses up the delay before it adds time.
    if (auto* s = manager_->impl_->Find(handle_)) s->delayLeft = seconds > 0 ? seconds : 0;
    return *this;
}

TweenBuilder& TweenBuilder::SetLoops(int count, LoopType type) {
    if (auto* s = manager_->impl_->Find(handle_)) {
        // Any negative count means endless, and 0 is raised to 1.
        s->loops = count < 0 ? -1 : std::max(count, 1);
        s->loopType = type;
    }
    return *this;
}

TweenBuilder& TweenBuilder::SetRealTime(bool realTime) {
    if (auto* s = manager_->impl_->Find(handle_)) s->realTime = realTime;
    return *this;
}

// Replaces the transform as the key for Complete and IsTweening; Kill still finds the tween by its
// transform as well.
TweenBuilder& TweenBuilder::SetTarget(const void* key) {
    if (auto* s = manager_->impl_->Find(handle_)) s->target = key;
    return *this;
}

// A second key that only Kill looks at, for example to tie a tween to the life of another object.
TweenBuilder& TweenBuilder::SetLink(const void* key) {
    if (auto* s = manager_->impl_->Find(handle_)) s->link = key;
    return *this;
}

namespace {
using Kind = TweenManager::Impl::Kind;

// The kinds whose start may be chosen as a vector. Punches and shakes are left out because their
// from is the rest pose they return to.
bool IsVectorKind(Kind k) {
    return k == Kind::Move || k == Kind::LocalMove || k == Kind::Scale || k == Kind::Jump ||
           k == Kind::LocalJump;
}
bool IsFloatKind(Kind k) {
    return k == Kind::Fade || k == Kind::Fill || k == Kind::Value;
}
}  // namespace

TweenBuilder& TweenBuilder::From(Vec3 value) {
    auto& impl = *manager_->impl_;
    auto* s = impl.Find(handle_);
    if (!s) return *this;
    if (s->kind == Kind::Rotate || s->kind == Kind::LocalRotate) {
        s->qFrom = Quat::Euler(value);
    } else {
        ENGINE_ASSERT(IsVectorKind(s->kind),
                      "From(Vec3) is for move, rotate, scale and jump tweens; punches and "
                      "shakes start where they stand");
        s->from = value;
    }
    // Keeps Capture from replacing this value when the tween first runs.
    s->hasFrom = true;
    ++impl.depth;
    // Shows the start at once, so the object does not keep its old value through a delay or until
    // the next tick.
    impl.Apply(*s, 0);
    --impl.depth;
    impl.Sweep();
    return *this;
}

// One number for every axis the tween writes: MoveX with From(5) sets only x, while a full Move
// starts at 5 on all three.
TweenBuilder& TweenBuilder::From(float value) {
    auto& impl = *manager_->impl_;
    auto* s = impl.Find(handle_);
    if (!s) return *this;
    if (IsFloatKind(s->kind)) {
        s->from.x = s->kind == Kind::Fill ? Clamp01(value) : value;
    } else {
        ENGINE_ASSERT(IsVectorKind(s->kind),
                      "From(float) is for move, scale, jump, fade, fill and value tweens; give "
                      "a rotation From(Vec3) Euler angles and a colour From(Color)");
        for (int axis = 0; axis < 3; ++axis)
            if (s->axes & (1 << axis)) AxisOf(s->from, axis) = value;
    }
    s->hasFrom = true;
    // Apply may call the caller's setter, which could kill this tween; with depth raised the slot
    // stays whole until Sweep.
    ++impl.depth;
    impl.Apply(*s, 0);
    --impl.depth;
    impl.Sweep();
    return *this;
}

TweenBuilder& TweenBuilder::From(Color value) {
    auto& impl = *manager_->impl_;
    auto* s = impl.Find(handle_);
    if (!s) return *this;
    ENGINE_ASSERT(s->kind == Kind::Color, "From(Color) is for colour tweens");
    s->from = {value.r, value.g, value.b};
    s->fromA = value.a;
    s->hasFrom = true;
    ++impl.depth;
    impl.Apply(*s, 0);
    --impl.depth;
    impl.Sweep();
    return *this;
}

TweenBuilder& TweenBuilder::OnUpdate(std::function<void()> fn) {
    // Replaces any earlier callback, so a tween has one on-update and one on-complete.
    if (auto* s = manager_->impl_->Find(handle_)) s->onUpdate = std::move(fn);
    return *this;
}

TweenBuilder& TweenBuilder::OnComplete(std::function<void()> fn) {
    if (auto* s = manager_->impl_->Find(handle_)) s->onComplete = std::move(fn);
    return *this;
}

// ---- TweenManager ----

TweenManager::TweenManager() : impl_(std::make_unique<Impl>()) {}
TweenManager::~TweenManager() = default;

namespace {

// Does no check, so it is only for a handle that New has just returned.
TweenManager::Impl::Slot& SlotOf(TweenManager::Impl& impl, TweenHandle h) {
    return *impl.slots[h.index];
}

}  // namespace

namespace {

// Moves and scales: `axes` has a bit per axis the tween writes (x 1, y 2, z 4).
TweenHandle NewVector(TweenManager::Impl& impl, Kind kind, Transform& tr, float duration,
                      uint8_t axes, Vec3 goal) {
    // The transform is both what the tween writes and the key it is found by until SetTarget
    // changes that key.
    TweenHandle h = impl.New(kind, duration, &tr, &tr);
    auto& s = SlotOf(impl, h);
    s.axes = axes;
    s.to = goal;
    return h;
}

}  // namespace

TweenBuilder TweenManager::Move(Transform& tr, Vec3 to, float duration) {
    return TweenBuilder(*this, NewVector(*impl_, Kind::Move, tr, duration, kAllAxes, to));
}
TweenBuilder TweenManager::MoveX(Transform& tr, float to, float duration) {
    // The zeros are never used: with the mask 1, Apply mixes x alone.
    return TweenBuilder(*this, NewVector(*impl_, Kind::Move, tr, duration, 1, Vec3(to, 0, 0)));
}
TweenBuilder TweenManager::MoveY(Transform& tr, float to, float duration) {
    return TweenBuilder(*this, NewVector(*impl_, Kind::Move, tr, duration, 2, Vec3(0, to, 0)));
}
TweenBuilder TweenManager::MoveZ(Transform& tr, float to, float duration) {
    return TweenBuilder(*this, NewVector(*impl_, Kind::Move, tr, duration, 4, Vec3(0, 0, to)));
}
TweenBuilder TweenManager::LocalMove(Transform& tr, Vec3 to, float duration) {
    return TweenBuilder(*this, NewVector(*impl_, Kind::LocalMove, tr, duration, kAllAxes, to));
}
TweenBuilder TweenManager::LocalMoveX(Transform& tr, float to, float duration) {
    return TweenBuilder(*this, NewVector(*impl_, Kind::LocalMove, tr, duration, 1, Vec3(to, 0, 0)));
}
TweenBuilder TweenManager::LocalMoveY(Transform& tr, float to, float duration) {
    return TweenBuilder(*this, NewVector(*impl_, Kind::LocalMove, tr, duration, 2, Vec3(0, to, 0)));
}
TweenBuilder TweenManager::LocalMoveZ(Transform& tr, float to, float duration) {
    return TweenBuilder(*this, NewVector(*impl_, Kind::LocalMove, tr, duration, 4, Vec3(0, 0, to)));
}
TweenBuilder TweenManager::Scale(Transform& tr, Vec3 to, float duration) {
    return TweenBuilder(*this, NewVector(*impl_, Kind::Scale, tr, duration, kAllAxes, to));
}
TweenBuilder TweenManager::Scale(Transform& tr, float to, float duration) {
    return TweenBuilder(*this,
                        NewVector(*impl_, Kind::Scale, tr, duration, kAllAxes, Vec3(to, to, to)));
}
TweenBuilder TweenManager::ScaleX(Transform& tr, float to, float duration) {
    return TweenBuilder(*this, NewVector(*impl_, Kind::Scale, tr, duration, 1, Vec3(to, 0, 0)));
}
TweenBuilder TweenManager::ScaleY(Transform& tr, float to, float duration) {
    return TweenBuilder(*this, NewVector(*impl_, Kind::Scale, tr, duration, 2, Vec3(0, to, 0)));
}
TweenBuilder TweenManager::ScaleZ(Transform& tr, float to, float duration) {
    return TweenBuilder(*this, NewVector(*impl_, Kind::Scale, tr, duration, 4, Vec3(0, 0, to)));
}

TweenBuilder TweenManager::Rotate(Transform& tr, Vec3 eulerTo, float duration) {
    TweenHandle h = impl_->New(Kind::Rotate, duration, &tr, &tr);
    // The angles become a quaternion here, so the tween blends two rotations and not three
    // separate angles.
    SlotOf(*impl_, h).qTo = Quat::Euler(eulerTo);
    return TweenBuilder(*this, h);
}

TweenBuilder TweenManager::LocalRotate(Transform& tr, Vec3 eulerTo, float duration) {
    TweenHandle h = impl_->New(Kind::LocalRotate, duration, &tr, &tr);
    SlotOf(*impl_, h).qTo = Quat::Euler(eulerTo);
    return TweenBuilder(*this, h);
}

namespace {

// The power is the height of each arc above the line from start to goal, and at least one jump is
// made.
TweenHandle NewJump(TweenManager::Impl& impl, Kind kind, Transform& tr, Vec3 to, float power,
                    int jumps, float duration) {
    TweenHandle h = impl.New(kind, duration, &tr, &tr);
    auto& s = SlotOf(impl, h);
    s.to = to;
    s.amount = power;
    s.count = std::max(jumps, 1);
    return h;
}

TweenHandle NewPunch(TweenManager::Impl& impl, Kind kind, Transform& tr, Vec3 punch, float duration,
                     int vibrato, float elasticity) {
    TweenHandle h = impl.New(kind, duration, &tr, &tr);
    auto& s = SlotOf(impl, h);
    s.to = punch;
    // The number of half swings over the whole tween, whatever its duration; shakes count per
    // second instead.
    s.count = std::max(vibrato, 1);
    s.amount = Clamp01(elasticity);
    return h;
}

TweenHandle NewShake(TweenManager::Impl& impl, Kind kind, Transform& tr, float duration,
                     Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    TweenHandle h = impl.New(kind, duration, &tr, &tr);
    auto& s = SlotOf(impl, h);
    s.to = strength;
    // Here vibrato is points per second: 10 over 0.5 seconds makes 5 points, and very short shakes
    // still get 2. It uses the slot's duration, from which New has already removed NaN and
    // negatives.
    float points = static_cast<float>(std::max(vibrato, 1)) * s.duration;
    s.count = std::max(2, static_cast<int>(std::lround(points)));
    // Randomness is an angle in degrees: 90 becomes 0.5, and 180 or more is wholly random.
    s.amount = Clamp01(randomness / 180.0f);
    s.fadeOut = fadeOut;
    // A running count as seed makes shakes differ from one another, yet the same series of shakes
    // plays out the same way after a restart.
    s.seed = ++impl.shakesMade;
    s.shakeAxis = Xorshift(s.seed).Direction();
    return h;
}

}  // namespace

TweenBuilder TweenManager::Jump(Transform& tr, Vec3 to, float power, int jumps, float duration) {
    return TweenBuilder(*this, NewJump(*impl_, Kind::Jump, tr, to, power, jumps, duration));
}

TweenBuilder TweenManager::LocalJump(Transform& tr, Vec3 to, float power, int jumps,
                                     float duration) {
    return TweenBuilder(*this, NewJump(*impl_, Kind::LocalJump, tr, to, power, jumps, duration));
}

TweenBuilder TweenManager::PunchPosition(Transform& tr, Vec3 punch, float duration, int vibrato,
                                         float elasticity) {
    return TweenBuilder(
        *this, NewPunch(*impl_, Kind::PunchPosition, tr, punch, duration, vibrato, elasticity));
}

TweenBuilder TweenManager::PunchScale(Transform& tr, Vec3 punch, float duration, int vibrato,
                                      float elasticity) {
    return TweenBuilder(
        *this, NewPunch(*impl_, Kind::PunchScale, tr, punch, duration, vibrato, elasticity));
}

TweenBuilder TweenManager::PunchRotation(Transform& tr, Vec3 punch, float duration, int vibrato,
                                         float elasticity) {
    return TweenBuilder(
        *this, NewPunch(*impl_, Kind::PunchRotation, tr, punch, duration, vibrato, elasticity));
}

TweenBuilder TweenManager::ShakePosition(Transform& tr, float duration, Vec3 strength, int vibrato,
                                         float randomness, bool fadeOut) {
    return TweenBuilder(*this, NewShake(*impl_, Kind::ShakePosition, tr, duration, strength,
                                        vibrato, randomness, fadeOut));
}

TweenBuilder TweenManager::ShakePosition(Transform& tr, float duration, float strength, int vibrato,
                                         float randomness, bool fadeOut) {
    // One strength for all three axes; the vector form can hold an axis still with a 0.
    return ShakePosition(tr, duration, Vec3(strength, strength, strength), vibrato, randomness,
                         fadeOut);
}

TweenBuilder TweenManager::ShakeRotation(Transform& tr, float duration, Vec3 strength, int vibrato,
                                         float randomness, bool fadeOut) {
    return TweenBuilder(*this, NewShake(*impl_, Kind::ShakeRotation, tr, duration, strength,
                                        vibrato, randomness, fadeOut));
}

TweenBuilder TweenManager::ShakeRotation(Transform& tr, float duration, float strength, int vibrato,
                                         float randomness, bool fadeOut) {
    return ShakeRotation(tr, duration, Vec3(strength, strength, strength), vibrato, randomness,
                         fadeOut);
}

TweenBuilder TweenManager::ShakeScale(Transform& tr, float duration, Vec3 strength, int vibrato,
                                      float randomness, bool fadeOut) {
    return TweenBuilder(*this, NewShake(*impl_, Kind::ShakeScale, tr, duration, strength, vibrato,
                                        randomness, fadeOut));
}

TweenBuilder TweenManager::ShakeScale(Transform& tr, float duration, float strength, int vibrato,
                                      float randomness, bool fadeOut) {
    return ShakeScale(tr, duration, Vec3(strength, strength, strength), vibrato, randomness,
                      fadeOut);
}

TweenBuilder TweenManager::ColorTo(const void* target, std::function<engine::Color()> get,
                                   std::function<void(engine::Color)> set, engine::Color to,
                                   float duration) {
    // There is no transform here: the target is only a key, and values pass through the two
    // functions. The getter is called at most once, when the tween starts, and the setter on every
    // step, so what they capture must outlive the tween.
    TweenHandle h = impl_->New(Kind::Color, duration, target, nullptr);
    auto& s = SlotOf(*impl_, h);
    s.getColor = std::move(get);
    s.setColor = std::move(set);
    s.to = {to.r, to.g, to.b};
    s.toA = to.a;
    return TweenBuilder(*this, h);
}

TweenBuilder TweenManager::Fade(const void* target, std::function<float()> getAlpha,
                                std::function<void(float)> setAlpha, float to, float duration) {
    TweenHandle h = impl_->New(Kind::Fade, duration, target, nullptr);
    auto& s = SlotOf(*impl_, h);
    s.getFloat = std::move(getAlpha);
    s.setFloat = std::move(setAlpha);
    // Not clamped, so an ease that overshoots can hand the setter a value outside 0..1; Fill does
    // clamp.
    s.to.x = to;
    return TweenBuilder(*this, h);
}

TweenBuilder TweenManager::Fill(const void* target, std::function<float()> getFill,
                                std::function<void(float)> setFill, float to, float duration) {
    TweenHandle h = impl_->New(Kind::Fill, duration, target, nullptr);
    auto& s = SlotOf(*impl_, h);
    s.getFloat = std::move(getFill);
    s.setFloat = std::move(setFill);
    s.to.x = Clamp01(to);
    return TweenBuilder(*this, h);
}

TweenBuilder TweenManager::Value(float from, float to, float duration,
                                 std::function<void(float)> onValue) {
    // Has no target, so Kill and Complete by key cannot reach it until SetTarget or SetLink gives
    // it one.
    TweenHandle h = impl_->New(Kind::Value, duration, nullptr, nullptr);
    auto& s = SlotOf(*impl_, h);
    s.setFloat = std::move(onValue);
    s.from.x = from;
    s.to.x = to;
    // The start is stored without being applied, so the first call of onValue comes with the first
    // tick after any delay.
    s.hasFrom = true;
    return TweenBuilder(*this, h);
}

void TweenManager::Tick(float dt, float unscaledDt) {
    Impl& impl = *impl_;
    // Tweens made during the walk wait for the next tick; killed ones are skipped.
    impl.ForEachLive([&](Impl::Slot& s) { impl.Advance(s, s.realTime ? unscaledDt : dt); });
}

void TweenManager::Complete(const void* target, bool withCallbacks) {
    // A null would otherwise match every tween that has no target, such as plain value tweens.
    if (!target) return;
    Impl& impl = *impl_;
    impl.ForEachLive([&](Impl::Slot& s) {
        if (s.target == target) impl.CompleteOne(s, withCallbacks);
    });
}

void TweenManager::Complete(TweenHandle tween, bool withCallbacks) {
    Impl& impl = *impl_;
    Impl::Slot* s = impl.Find(tween);
    if (!s) return;
    // There is no walk to hold depth here, so it is raised by hand while the setter and
    // on-complete run.
    ++impl.depth;
    impl.CompleteOne(*s, withCallbacks);
    --impl.depth;
    impl.Sweep();
}

void TweenManager::Kill(const void* target, bool complete) {
    if (!target) return;
    Impl& impl = *impl_;
    impl.ForEachLive([&](Impl::Slot& s) {
        if (s.target != target && s.link != target && s.tr != target) return;
        // An endless tween ignores this and is still killed below, where it stands. For one that
        // did complete, the kill below does nothing.
        if (complete) impl.CompleteOne(s, true);
        impl.KillOne(s);
    });
}

void TweenManager::Kill(TweenHandle tween, bool complete) {
    Impl& impl = *impl_;
    Impl::Slot* s = impl.Find(tween);
    if (!s) return;
    ++impl.depth;
    if (complete) impl.CompleteOne(*s, true);
    // The slot is still valid after the callbacks, because sweeping is held back until depth
    // drops.
    impl.KillOne(*s);
    --impl.depth;
    impl.Sweep();
}

// Ends everything where it stands: no end pose is written and no callback runs. Called from inside
// a callback, it marks the tweens at once and leaves the freeing to the outer walk.
void TweenManager::Clear() {
    Impl& impl = *impl_;
    for (uint32_t index : impl.order) impl.KillOne(*impl.slots[index]);
    impl.Sweep();
}

// Tweens still waiting out their delay count too, but a match by link or transform alone does not.
bool TweenManager::IsTweening(const void* target) const {
    if (!target) return false;
    const Impl& impl = *impl_;
    return std::any_of(impl.order.begin(), impl.order.end(), [&](uint32_t index) {
        const Impl::Slot& s = *impl.slots[index];
        return s.alive && s.target == target;
    });
}

bool TweenManager::IsActive(TweenHandle tween) const {
    return impl_->Find(tween) != nullptr;
}

size_t TweenManager::ActiveCount() const {
    return impl_->active;
}

TweenManager& Tweens() {
    // Looked up on each call, so it gives the tweens of whichever scene the current engine has at
    // that moment.
    return Engine::Current().scene().tweens();
}

}  // namespace engine
