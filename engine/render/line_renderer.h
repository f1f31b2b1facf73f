#pragma once
// Lines through points (laser beams) and trails left behind a moving object.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"

namespace engine {

struct GradientColorKey {
    Color color;     // alpha ignored: alpha keys carry it
    float time = 0;  // 0..1 along the line
};
struct GradientAlphaKey {
    float alpha = 1;
    float time = 0;
};

// Colour along 0..1 from up to eight colour keys and eight alpha keys, blended linearly and
// held flat beyond the first and last key. Fixed storage: copying one never allocates.
class Gradient {
  public:
    static constexpr int kMaxKeys = 8;

    Gradient();                      // white, opaque
    static Gradient Solid(Color c);  // c at both ends, alpha from c

    // Keys are sorted by time; more than kMaxKeys of either kind is a programmer error, and
    // an empty list keeps white (colour) or opaque (alpha).
    void SetKeys(std::span<const GradientColorKey> colorKeys,
                 std::span<const GradientAlphaKey> alphaKeys);
    void SetKeys(std::initializer_list<GradientColorKey> colorKeys,
                 std::initializer_list<GradientAlphaKey> alphaKeys) {
        SetKeys(std::span<const GradientColorKey>(colorKeys.begin(), colorKeys.size()),
                std::span<const GradientAlphaKey>(alphaKeys.begin(), alphaKeys.size()));
    }
    std::span<const GradientColorKey> colorKeys() const {
        return {colorKeys_.data(), static_cast<size_t>(colorCount_)};
    }
    std::span<const GradientAlphaKey> alphaKeys() const {
        return {alphaKeys_.data(), static_cast<size_t>(alphaCount_)};
    }

    Color Evaluate(float t) const;
    bool operator==(const Gradient& o) const;

  private:
    std::array<GradientColorKey, kMaxKeys> colorKeys_{};
    std::array<GradientAlphaKey, kMaxKeys> alphaKeys_{};
    int colorCount_ = 0;
    int alphaCount_ = 0;
};

// Width and colour along a line or trail: start at 0, end at 1.
struct StrokeStyle {
    float startWidth = 1;  // world units, before widthMultiplier
    float endWidth = 1;
    float widthMultiplier = 1;
    Gradient colorGradient;

    float WidthAt(float t) const {
        return Lerp(startWidth, endWidth, Clamp01(t)) * widthMultiplier;
    }
    Color ColorAt(float t) const { return colorGradient.Evaluate(t); }
    Color startColor() const { return colorGradient.Evaluate(0); }
    Color endColor() const { return colorGradient.Evaluate(1); }
    // Two keys, start and end, colour and alpha from each.
    void SetColors(Color start, Color end);
};

// A polyline through its positions, in world space or the object's own.
class LineRenderer : public Renderer {
  public:
    StrokeStyle style;
    bool useWorldSpace = true;
    bool loop = false;  // joins the last point back to the first
    // A beam of light instead of a flat stroke (0: flat): a soft glow this many widths across
    // round a white-hot core, added to what lies behind it.
    float glow = 0;
    // A flare this many widths across where the line ends (0: none): where a beam strikes.
    float endFlare = 0;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    // New points start at the origin; shrinking keeps the capacity.
    void SetPositionCount(int count);
    void SetPosition(int index, Vec3 p);  // an index out of range is a programmer error
    Vec3 GetPosition(int index) const;
    void SetPositions(std::span<const Vec3> points);
    std::span<const Vec3> positions() const { return positions_; }
    // The line's length through its points (closing segment included when looped).
    float Length() const;

  private:
    std::vector<Vec3> positions_;
};

// Points dropped behind a moving object while it emits, each fading out `time` seconds
// after it was laid. The trail advances in LateUpdate on the engine's scaled time.
class TrailRenderer : public Renderer {
  public:
    StrokeStyle style;
    float time = 5;                  // seconds a point lives
    float minVertexDistance = 0.1f;  // world units moved before a new point is laid
    bool emitting = true;
    int maxPoints = 256;  // oldest points go first when full; read when the trail is empty

    void Clear();  // drops every point
    int positionCount() const { return count_; }
    Vec3 GetPosition(int index) const;  // 0 is the oldest
    float GetAge(int index) const;      // seconds since that point was laid

    // Ages the points by dt and lays one at `head` when emitting and far enough from the
    // last. LateUpdate calls it with the object's position.
    void Advance(float dt, Vec3 head);
    void LateUpdate() override;
    void OnDisable() override { Clear(); }

  private:
    struct Point {
        Vec3 position;
        float age = 0;
    };
    const Point& At(int index) const;
    std::vector<Point> ring_;
    int first_ = 0;
    int count_ = 0;
};

}  // namespace engine
