/*
 * Samples colour gradients, stores the points of lines and keeps the moving tail of a trail. A
 * gradient holds colour and alpha as two separate key lists; SetKeys sorts them, and Evaluate
 * relies on that order to find the keys either side of a time. A line is a plain list of points
 * whose count must be set before single points are. A trail is a ring buffer: LateUpdate hands the
 * frame time and the object's position to Advance, which ages the points, drops the dead ones and
 * then may add a new head.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/core/assert.h"
#include "engine/core/object.h"
#include "engine/engine.h"

namespace engine {

namespace {

// Insertion sort: stable, in place and allocation-free for eight keys.
template <class Key>
void SortByTime(Key* keys, int count) {
    for (int i = 1; i < count; ++i) {
        Key k = keys[i];
        int j = i - 1;
        // The strict comparison leaves keys of equal time in the order they were given, so two
        // keys at one time make a hard step.
        while (j >= 0 && keys[j].time > k.time) {
            keys[j + 1] = keys[j];
            --j;
        }
        keys[j + 1] = k;
    }
}

// Index of the first key after t, so keys[i - 1] .. keys[i] bracket it.
template <class Key>
int Upper(const Key* keys, int count, float t) {
    // Gives 0 when t is before the first key and count when it is at or past the last. Keys at 0,
    // 0.5 and 1 with t = 0.5 give 2: a key's own time belongs to the span it starts.
    int i = 0;
    while (i < count && keys[i].time <= t) ++i;
    return i;
}

template <class Key>
float Fraction(const Key& a, const Key& b, float t) {
    float span = b.time - a.time;
    // Between bracketing keys at 0.2 and 0.6, t = 0.3 gives 0.25. A zero span yields 0 rather than
    // a division by zero.
    return span > 0 ? (t - a.time) / span : 0.0f;
}

}  // namespace

Gradient::Gradient() {
    colorKeys_[0] = {Color::White(), 0};
    colorKeys_[1] = {Color::White(), 1};
    alphaKeys_[0] = {1, 0};
    alphaKeys_[1] = {1, 1};
    colorCount_ = alphaCount_ = 2;
}

Gradient Gradient::Solid(Color c) {
    Gradient g;
    // The alpha needs its own keys because Evaluate overwrites the alpha of the colour it picked.
    g.SetKeys({{c, 0}, {c, 1}}, {{c.a, 0}, {c.a, 1}});
    return g;
}

void Gradient::SetKeys(std::span<const GradientColorKey> colorKeys,
                       std::span<const GradientAlphaKey> alphaKeys) {
    // The keys are copied into fixed arrays, so the sizes must be checked before the copy. Empty
    // lists are accepted: Evaluate then uses white, or an alpha of 1.
    ENGINE_ASSERT(colorKeys.size() <= kMaxKeys && alphaKeys.size() <= kMaxKeys,
                  "a gradient holds at most 8 colour and 8 alpha keys; merge the extra ones");
    colorCount_ = static_cast<int>(colorKeys.size());
    alphaCount_ = static_cast<int>(alphaKeys.size());
    std::copy(colorKeys.begin(), colorKeys.end(), colorKeys_.begin());
    std::copy(alphaKeys.begin(), alphaKeys.end(), alphaKeys_.begin());
    // Callers may pass keys in any order. Entries past the new count keep old values, which is
    // harmless since readers stop at the count.
    SortByTime(colorKeys_.data(), colorCount_);
    SortByTime(alphaKeys_.data(), alphaCount_);
}

Color Gradient::Evaluate(float t) const {
    Color c = Color::White();
    if (colorCount_ > 0) {
        int i = Upper(colorKeys_.data(), colorCount_, t);
        // Times outside the keys hold the nearest end's colour; nothing is extrapolated.
        if (i == 0) {
            c = colorKeys_[0].color;
        } else if (i == colorCount_) {
            c = colorKeys_[static_cast<size_t>(colorCount_ - 1)].color;
        } else {
            const auto& a = colorKeys_[static_cast<size_t>(i - 1)];
            const auto& b = colorKeys_[static_cast<size_t>(i)];
            c = Color::Lerp(a.color, b.color, Fraction(a, b, t));
        }
    }
    float alpha = 1;
    if (alphaCount_ > 0) {
        int i = Upper(alphaKeys_.data(), alphaCount_, t);
        if (i == 0) {
            alpha = alphaKeys_[0].alpha;
        } else if (i == alphaCount_) {
            alpha = alphaKeys_[static_cast<size_t>(alphaCount_ - 1)].alpha;
        } else {
            const auto& a = alphaKeys_[static_cast<size_t>(i - 1)];
            const auto& b = alphaKeys_[static_cast<size_t>(i)];
            alpha = Lerp(a.alpha, b.alpha, Fraction(a, b, t));
        }
    }
    // Alpha comes from its own keys, replacing whatever the colour keys carried.
    c.a = alpha;
    return c;
}

// Compares the stored keys exactly, not the look: a solid colour written with three keys differs
// from the same colour written with two.
bool Gradient::operator==(const Gradient& o) const {
    if (colorCount_ != o.colorCount_ || alphaCount_ != o.alphaCount_) return false;
    for (int i = 0; i < colorCount_; ++i) {
        const auto& a = colorKeys_[static_cast<size_t>(i)];
        const auto& b = o.colorKeys_[static_cast<size_t>(i)];
        if (!(a.color == b.color) || a.time != b.time) return false;
    }
    for (int i = 0; i < alphaCount_; ++i) {
        const auto& a = alphaKeys_[static_cast<size_t>(i)];
        const auto& b = o.alphaKeys_[static_cast<size_t>(i)];
        if (a.alpha != b.alpha || a.time != b.time) return false;
    }
    return true;
}

void StrokeStyle::SetColors(Color start, Color end) {
    // Replaces both key lists, so earlier keys in the middle of the gradient are lost.
    colorGradient.SetKeys({{start, 0}, {end, 1}}, {{start.a, 0}, {end.a, 1}});
}

void LineRenderer::SetPositionCount(int count) {
    ENGINE_ASSERT(count >= 0, "a line cannot have a negative number of points");
    // Shrinking drops points from the end; growing keeps the existing ones and adds new ones after
    // them.
    positions_.resize(static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, Vec3 p) {
    ENGINE_ASSERT(index >= 0 && index < positionCount(),
                  "line point index out of range; SetPositionCount first");
    positions_[static_cast<size_t>(index)] = p;
}

Vec3 LineRenderer::GetPosition(int index) const {
    ENGINE_ASSERT(index >= 0 && index < positionCount(),
                  "line point index out of range; SetPositionCount first");
    return positions_[static_cast<size_t>(index)];
}

void LineRenderer::SetPositions(std::span<const Vec3> points) {
    // This sets the count too, so no SetPositionCount is needed. The span must not view this
    // line's own points, which assign overwrites.
    positions_.assign(points.begin(), points.end());
}

float LineRenderer::Length() const {
    float total = 0;
    for (size_t i = 1; i < positions_.size(); ++i)
        total += Vec3::Distance(positions_[i - 1], positions_[i]);
    // Two points have no separate closing side; adding one would count the same stretch twice. A
    // looped unit square measures 4, an open one 3.
    if (loop && positions_.size() > 2)
        total += Vec3::Distance(positions_.back(), positions_.front());
    return total;
}

void TrailRenderer::Clear() {
    // The storage stays allocated. An empty trail also lets the next Advance adopt a changed
    // maxPoints.
    first_ = 0;
    count_ = 0;
}

const TrailRenderer::Point& TrailRenderer::At(int index) const {
    ENGINE_ASSERT(index >= 0 && index < count_, "trail point index out of range");
    // Index 0 is the oldest point and count_ - 1 the newest. With 8 slots and first_ at 6, index 3
    // wraps to slot 1.
    return ring_[static_cast<size_t>((first_ + index) % static_cast<int>(ring_.size()))];
}

Vec3 TrailRenderer::GetPosition(int index) const {
    return At(index).position;
}

float TrailRenderer::GetAge(int index) const {
    return At(index).age;
}

void TrailRenderer::Advance(float dt, Vec3 head) {
    // The capacity is 0 until a first point is stored; count_ is 0 then too, so the loops below
    // never take a remainder by zero.
    int cap = static_cast<int>(ring_.size());
    for (int i = 0; i < count_; ++i) ring_[static_cast<size_t>((first_ + i) % cap)].age += dt;
    // Points die oldest first, so the dead ones are a prefix.
    while (count_ > 0 && ring_[static_cast<size_t>(first_)].age >= time) {
        first_ = (first_ + 1) % cap;
        --count_;
    }
    // This comes after the ageing, so a trail that stops emitting still fades out.
    if (!emitting) return;
    // Measured from the last stored point, not the last frame's position, so slow movement adds up
    // until it earns a point.
    if (count_ > 0 && Vec3::Distance(At(count_ - 1).position, head) < minVertexDistance) return;
    // Resizing throws the stored points away, so a new maxPoints waits until the trail is empty.
    // At least one slot is kept, which the remainders below need.
    if (count_ == 0 && cap != std::max(1, maxPoints)) {
        ring_.assign(static_cast<size_t>(std::max(1, maxPoints)), Point{});
        cap = static_cast<int>(ring_.size());
        first_ = 0;
    }
    if (count_ == cap) {  // full: the oldest makes room
        first_ = (first_ + 1) % cap;
        --count_;
    }
    // The slot just after the newest point, with age 0. The step above guarantees that it is free.
    ring_[static_cast<size_t>((first_ + count_) % cap)] = {head, 0};
    ++count_;
}

void TrailRenderer::LateUpdate() {
    // Without a current engine no time passes: points do not age, yet a moved object can still add
    // one.
    float dt = Engine::HasCurrent() ? Engine::Current().time().deltaTime : 0.0f;
    Advance(dt, transform().position());
}

}  // namespace engine
