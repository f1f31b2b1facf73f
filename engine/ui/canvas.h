#pragma once
// Canvases, anchored rects and canvas groups: the layout half of the interface.
//
// Screen rects are in pixels with the origin at the bottom-left, the same space as touches.
// A screen-space canvas lays its children out in canvas units of its reference resolution
// (1080x1920) and maps them to pixels by its scale factor, inside the screen's safe area (clear
// of a phone's notch and home bar) unless told to use the whole screen; a world-space canvas
// lays them out on its own plane (x right, y up, in canvas units) and its transform carries
// that plane into the world.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Object;
namespace ui {

struct Rect {
    float x = 0, y = 0;           // bottom-left corner
    float width = 0, height = 0;  // never negative once computed by the layout
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges count as inside, so a touch on a border still lands.
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
    bool operator==(const Rect&) const = default;
};

enum class RenderMode : uint8_t {
    ScreenSpace,  // over the 3D view, in pixels; takes touches
    WorldSpace,   // a plane in the world (labels over batteries, level bars); takes no touches
};

// How a screen-space canvas turns its reference resolution into pixels.
enum class ScaleMode : uint8_t {
    // The whole reference fits on screen: min(width / 1080, height / 1920). Tall phones match
    // the width and gain height; squat screens (tablets) match the height and gain width.
    // Nothing laid out for the reference ever falls off a portrait screen. The default.
    Expand,
    MatchWidth,         // width / 1080, whatever the height
    MatchHeight,        // height / 1920, whatever the width
    ConstantPixelSize,  // one canvas unit is one pixel
};

class Canvas : public Component {
  public:
    RenderMode renderMode = RenderMode::ScreenSpace;
    ScaleMode scaleMode = ScaleMode::Expand;
    Vec2 referenceResolution{1080, 1920};
    int sortOrder = 0;  // screen-space canvases draw in ascending order; ties by creation
    // Screen space: the root rect is the safe area (and the scale fits the reference into it);
    // false spans the whole screen, for backdrops that should run under the notch.
    bool fitSafeArea = true;

    ~Canvas() override;

    // Pixels per canvas unit (screen space); 1 in world space.
    float scaleFactor() const;
    // The canvas rect in canvas units: the screen (or its safe area) divided by the scale factor
    // in screen space, its RectTransform's size in world space.
    Vec2 size() const;
    // Screen space: the pixels the root rect covers (the safe area or the whole screen).
    Rect screenArea() const;
    // A canvas inside another canvas lays out as part of it and does not sort of its own.
    bool isRootCanvas() const;
    // World space: a point of the canvas plane (as RectTransform::ScreenRect gives) in the world.
    Vec3 PlaneToWorld(Vec2 planePoint) const;

    void Awake() override;  // makes sure the scene has an EventSystem to press buttons
    void OnDestroy() override;
};

// Where an interface element sits in its parent rect.
//   corner of the anchors = parent rect min + parent size * anchor (min and max)
//   size                  = (anchor max corner - anchor min corner) + sizeDelta
//   pivot point           = anchor min corner + anchor span * pivot + anchoredPosition
// The transform's local position is added to the pivot point and its local scale scales the
// rect about the pivot (children too), so transform tweens move and pop widgets. Rotation is
// not applied. An object without a RectTransform inside a canvas takes its parent's rect.
class RectTransform : public Component {
  public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;     // canvas units
    Vec2 sizeDelta{100, 100};  // canvas units, added to the anchor span

    void SetAnchors(Vec2 min, Vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    // Fills the parent rect, `inset` canvas units in from every edge.
    void StretchToParent(float inset = 0);

    // The rect in its own canvas units, relative to the pivot (min = -size * pivot).
    Rect rect() const;
    // Pixels for screen-space canvases, canvas plane units for world-space ones; empty when
    // the object is under no canvas.
    Rect ScreenRect() const;
    Canvas* canvas() const;  // the root canvas it is laid out in, or null
};

// Fades and locks a subtree: alpha multiplies down the hierarchy, and a false `interactable`
// or `blocksRaycasts` holds for everything under it. A disabled group does nothing.
class CanvasGroup : public Component {
  public:
    float alpha = 1;                  // 0..1
    bool interactable = true;         // buttons and sliders under it can be pressed
    bool blocksRaycasts = true;       // elements under it take touches
    bool ignoreParentGroups = false;  // start afresh here instead of combining with groups above
};

// The part of the engine's screen the interface keeps to, in pixels: the screen less the
// engine's safe-area insets (each clamped so the rect never turns inside out). The whole
// 1080x1920 screen when no engine runs.
Rect SafeArea();

// The rect of any object under a canvas (its RectTransform's, or its parent's when it has
// none); empty when it is under no canvas.
Rect ScreenRectOf(const Object& object);
// The root canvas an object is laid out in, or null.
Canvas* CanvasOf(const Object& object);
// Alpha of the object's canvas groups multiplied together, 0..1.
float GroupAlphaOf(const Object& object);

}  // namespace ui
}  // namespace engine
