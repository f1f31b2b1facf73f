#pragma once
// Reading the interface as a player sees it: for scripts and bots ("tap spawn", "ui"), tests
// and a renderer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/text_layout.h"
#include "engine/ui/canvas.h"

namespace engine {
class Object;
class Scene;
namespace ui {

class Button;
class Canvas;
class Graphic;

enum class WidgetKind : uint8_t { Button, Slider, Text, Image };
std::string_view WidgetKindName(WidgetKind kind);  // "button", "slider", "text", "image"

struct WidgetInfo {
    WidgetKind kind = WidgetKind::Image;
    Object* object = nullptr;
    std::string view;           // name of the view's object it sits in; empty outside views
    std::string name;           // the widget object's name
    std::string text;           // plain text: a text's own, a button's first label under it
    bool interactable = false;  // buttons and sliders, canvas groups included
    std::optional<float> fill;  // sliders: normalized value; filled images: fill amount
    Rect rect;                  // screen pixels
    // Texts: the size the renderer draws them at (their font size times the canvas and
    // parents' scale) and the block their laid out lines fill, in screen pixels, measured
    // with the renderer's font metrics. Empty texts have an empty block.
    float fontSize = 0;
    Rect textRect;
    Vec2 center() const { return rect.center(); }
};

// Every widget on a screen-space canvas a player can see, in draw order (bottom first):
// active and enabled, not in a hidden or hiding view, not faded to alpha 0, not scaled to
// nothing.
void ListVisibleWidgets(Scene& scene, std::vector<WidgetInfo>& out);
// The visible buttons only, in draw order.
std::vector<WidgetInfo> FindButtons(Scene& scene);
// The topmost visible button of that object name, or null.
Button* FindVisibleButton(Scene& scene, std::string_view name);

// How a text's alignment places its lines in its rect, for the renderer and the query alike.
enum class TextAlignment : uint8_t;
HAlign HorizontalOf(TextAlignment a);
VAlign VerticalOf(TextAlignment a);

// A widget's screen centre: where a script touches to press it.
Vec2 ScreenCenterOf(const Object& object);

// What a renderer draws, in order: screen-space canvases by sort order, then world-space
// ones; hiding views included (they are animating out), hidden ones not.
struct DrawItem {
    const Graphic* graphic = nullptr;
    const Canvas* canvas = nullptr;
    Rect rect;        // pixels, or canvas plane units for world-space canvases
    float alpha = 1;  // canvas groups times the graphic's own colour alpha
};
void CollectDrawList(Scene& scene, std::vector<DrawItem>& out);

}  // namespace ui
}  // namespace engine
