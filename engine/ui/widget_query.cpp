/*
 * Walks the live interface tree and flattens it into two kinds of list: the widgets a player can
 * see and the graphics a renderer draws. ListVisibleWidgets and FindButtons share CollectWidgets,
 * and FindVisibleButton searches what FindButtons returns. CollectDrawList makes its own walk with
 * looser rules, keeping faded graphics and views on their way out. Both walks carry a frame (place
 * and scale) and inherited state (alpha, interactability, view) down from a canvas. The lists hold
 * plain pointers into the scene, so they must be used before those objects are destroyed.
 */
#include "engine/ui/widget_query.h"

#include "engine/render/text_layout.h"
#include "engine/ui/ui_internal.h"
#include "engine/ui/widgets.h"

namespace engine::ui {

std::string_view WidgetKindName(WidgetKind kind) {
    switch (kind) {
        case WidgetKind::Button:
            return "button";
        case WidgetKind::Slider:
            return "slider";
        case WidgetKind::Text:
            return "text";
        case WidgetKind::Image:
            return "image";
    }
    // Reached only by a value outside the four kinds. With no default case, a compiler's switch
    // warning can point out a new kind that has no name yet.
    return "?";
}

// The default takes the middle column: Top, Center and Bottom. BottomLeft gives HAlign::Left here
// and VAlign::Bottom from VerticalOf.
HAlign HorizontalOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::TopLeft:
        case TextAlignment::Left:
        case TextAlignment::BottomLeft:
            return HAlign::Left;
        case TextAlignment::TopRight:
        case TextAlignment::Right:
        case TextAlignment::BottomRight:
            return HAlign::Right;
        default:
            return HAlign::Center;
    }
}

// The default takes the middle row: Left, Center and Right. An alignment added to the enum would
// land there too, without a warning.
VAlign VerticalOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::TopLeft:
        case TextAlignment::Top:
        case TextAlignment::TopRight:
            return VAlign::Top;
        case TextAlignment::BottomLeft:
        case TextAlignment::Bottom:
        case TextAlignment::BottomRight:
            return VAlign::Bottom;
        default:
            return VAlign::Middle;
    }
}

namespace {

// Lays the text out as the renderer does (engine/render/gl/draw_list.cpp), with the same
// font's metrics, and keeps only the block its lines fill.
Rect DrawnTextBlock(const Text& t, const Rect& r, float sizePx) {
    // With no lines to place, the block is a zero-size point at the rect's centre, whatever the
    // alignment.
    if (t.text.empty()) return {r.center().x, r.center().y, 0, 0};
    // Kept per thread so that laying out many texts in one walk reuses the buffers' memory.
    thread_local std::vector<StyledChar> chars;
    thread_local std::vector<PlacedGlyph> glyphs;
    ParseRichText(t.text, t.richText, t.color, sizePx, chars, t.fontStyle == FontStyle::Bold);
    // The buffer outlives the call and still holds the previous text's glyphs.
    glyphs.clear();
    const TextExtent e = LayoutText(BakedFontMetrics(), chars, {r.x, r.y, r.width, r.height, true},
                                    HorizontalOf(t.alignment), VerticalOf(t.alignment), glyphs);
    return {e.x, e.y, e.width, e.height};
}

}  // namespace

namespace {

enum class Kinds { All, Buttons };

// Replaces the contents of out. The visitor's return value steers the walk: false skips everything
// below the object, true goes on into its children even when the object itself adds nothing.
void CollectWidgets(Scene& scene, Kinds kinds, std::vector<WidgetInfo>& out) {
    out.clear();
    detail::WalkCanvases(scene, RenderMode::ScreenSpace,
                         [&](Object& o, const detail::Frame& f, const detail::Inherited& in) {
                             // A hidden or hiding view hides all it holds; a group's alpha may come
                             // back below.
                             if (in.viewHidden || in.viewHiding) return false;
                             if (in.alpha <= 0 || f.scale.x == 0 || f.scale.y == 0) return true;
                             // Most objects hold no widget, which the remembered lookups say
                             // without a cast of each part.
                             if (!o.GetComponent<Button>() &&
                                 (kinds == Kinds::Buttons ||
                                  (!o.GetComponent<Graphic>() && !o.GetComponent<Slider>())))
                                 return true;
                             const Rect rect = detail::ToScreen(f);
                             // One object can add several entries: a Button beside an enabled,
                             // visible Image gives a button and an image in a full list, in
                             // component order.
                             for (const auto& c : o.components()) {
                                 if (!c->enabled()) continue;
                                 WidgetInfo info;
                                 if (auto* b = dynamic_cast<Button*>(c.get())) {
                                     info.kind = WidgetKind::Button;
                                     // The view's state needs no test here, as hidden and hiding
                                     // views were cut off above.
                                     info.interactable = b->interactable && in.interactable;
                                     if (const Text* label = o.GetComponentInChildren<Text>())
                                         info.text = label->PlainText();
                                 } else if (kinds == Kinds::Buttons) {
                                     continue;
                                 } else if (auto* s = dynamic_cast<Slider*>(c.get())) {
                                     info.kind = WidgetKind::Slider;
                                     info.interactable = s->interactable && in.interactable;
                                     info.fill = s->normalizedValue();
                                 } else if (auto* t = dynamic_cast<Text*>(c.get())) {
                                     // This is the text's own colour alpha; the inherited alpha
                                     // was tested before the loop.
                                     if (t->color.a <= 0) continue;
                                     info.kind = WidgetKind::Text;
                                     info.text = t->PlainText();
                                     // A font size of 36 under a vertical scale of 0.5 gives 18
                                     // pixels, and the layout below must use that scaled size to
                                     // match the screen rect.
                                     info.fontSize = t->fontSize * f.scale.y;
                                     info.textRect = DrawnTextBlock(*t, rect, info.fontSize);
                                 } else if (auto* img = dynamic_cast<Image*>(c.get())) {
                                     if (img->color.a <= 0) continue;
                                     info.kind = WidgetKind::Image;
                                     // Other image types leave fill unset, which tells them apart
                                     // from a filled image at 0.
                                     if (img->type == ImageType::Filled)
                                         info.fill = img->fillAmount();
                                 } else {
                                     continue;
                                 }
                                 info.object = &o;
                                 if (in.view) info.view = in.view->object().name;
                                 info.name = o.name;
                                 info.rect = rect;
                                 out.push_back(std::move(info));
                             }
                             return true;
                         });
}

}  // namespace

void ListVisibleWidgets(Scene& scene, std::vector<WidgetInfo>& out) {
    CollectWidgets(scene, Kinds::All, out);
}

std::vector<WidgetInfo> FindButtons(Scene& scene) {
    // Without laying out every text on the screen, which the full list does.
    std::vector<WidgetInfo> buttons;
    CollectWidgets(scene, Kinds::Buttons, buttons);
    return buttons;
}

Button* FindVisibleButton(Scene& scene, std::string_view name) {
    Button* found = nullptr;
    // Runs to the end instead of stopping at the first match, because later entries are drawn over
    // earlier ones. The name is the object's, not the label's, and a button that is not
    // interactable still counts.
    for (const WidgetInfo& w : FindButtons(scene))
        if (w.name == name) found = w.object->GetComponent<Button>();  // the last drawn is on top
    return found;
}

// Makes no visibility check of its own, so it also answers for objects the lists leave out.
Vec2 ScreenCenterOf(const Object& object) {
    return ScreenRectOf(object).center();
}

void CollectDrawList(Scene& scene, std::vector<DrawItem>& out) {
    out.clear();
    std::vector<Canvas*> roots;
    // The order of the modes is the draw order between them: all screen-space items come before
    // the world-space ones.
    for (RenderMode mode : {RenderMode::ScreenSpace, RenderMode::WorldSpace}) {
        detail::RootCanvases(scene, mode, roots);
        for (const Canvas* canvas : roots) {
            auto visit = [&](Object& o, const detail::Frame& f, const detail::Inherited& in) {
                if (in.viewHidden) return false;  // and all below it
                for (const auto& c : o.components()) {
                    const auto* g = dynamic_cast<const Graphic*>(c.get());
                    if (!g || !g->enabled()) continue;
                    // Alpha is multiplied but not tested, so an item at 0 stays in the list. A
                    // group alpha of 0.5 and a colour alpha of 0.8 give 0.4.
                    out.push_back({g, canvas, detail::ToScreen(f), in.alpha * g->color.a});
                }
                return true;
            };
            // The walk begins at the canvas itself, with the state inherited at that object, so
            // its own graphics are visited too.
            detail::WalkSubtree(canvas->object(), detail::CanvasFrame(*canvas),
                                detail::InheritedAt(canvas->object()), visit);
        }
    }
}

}  // namespace engine::ui
