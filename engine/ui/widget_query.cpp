#include "engine/ui/widget_query.h"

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
    return "?";
}

void ListVisibleWidgets(Scene& scene, std::vector<WidgetInfo>& out) {
    out.clear();
    detail::WalkCanvases(scene, RenderMode::ScreenSpace,
                         [&](Object& o, const detail::Frame& f, const detail::Inherited& in) {
                             if (in.viewHidden || in.viewHiding || in.alpha <= 0) return;
                             if (f.scale.x == 0 || f.scale.y == 0) return;
                             const Rect rect = detail::ToScreen(f);
                             for (const auto& c : o.components()) {
                                 if (!c->enabled()) continue;
                                 WidgetInfo info;
                                 if (auto* b = dynamic_cast<Button*>(c.get())) {
                                     info.kind = WidgetKind::Button;
                                     info.interactable = b->interactable && in.interactable;
                                     if (const Text* label = o.GetComponentInChildren<Text>())
                                         info.text = label->PlainText();
                                 } else if (auto* s = dynamic_cast<Slider*>(c.get())) {
                                     info.kind = WidgetKind::Slider;
                                     info.interactable = s->interactable && in.interactable;
                                     info.fill = s->normalizedValue();
                                 } else if (auto* t = dynamic_cast<Text*>(c.get())) {
                                     if (t->color.a <= 0) continue;
                                     info.kind = WidgetKind::Text;
                                     info.text = t->PlainText();
                                 } else if (auto* img = dynamic_cast<Image*>(c.get())) {
                                     if (img->color.a <= 0) continue;
                                     info.kind = WidgetKind::Image;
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
                         });
}

std::vector<WidgetInfo> FindButtons(Scene& scene) {
    std::vector<WidgetInfo> all, buttons;
    ListVisibleWidgets(scene, all);
    for (auto& w : all)
        if (w.kind == WidgetKind::Button) buttons.push_back(std::move(w));
    return buttons;
}

Button* FindVisibleButton(Scene& scene, std::string_view name) {
    Button* found = nullptr;
    for (const WidgetInfo& w : FindButtons(scene))
        if (w.name == name) found = w.object->GetComponent<Button>();  // the last drawn is on top
    return found;
}

Vec2 ScreenCenterOf(const Object& object) {
    return ScreenRectOf(object).center();
}

void CollectDrawList(Scene& scene, std::vector<DrawItem>& out) {
    out.clear();
    std::vector<Canvas*> roots;
    for (RenderMode mode : {RenderMode::ScreenSpace, RenderMode::WorldSpace}) {
        detail::RootCanvases(scene, mode, roots);
        for (const Canvas* canvas : roots) {
            auto visit = [&](Object& o, const detail::Frame& f, const detail::Inherited& in) {
                if (in.viewHidden) return;
                for (const auto& c : o.components()) {
                    const auto* g = dynamic_cast<const Graphic*>(c.get());
                    if (!g || !g->enabled()) continue;
                    out.push_back({g, canvas, detail::ToScreen(f), in.alpha * g->color.a});
                }
            };
            detail::WalkSubtree(canvas->object(), detail::CanvasFrame(*canvas),
                                detail::InheritedAt(canvas->object()), visit);
        }
    }
}

}  // namespace engine::ui
