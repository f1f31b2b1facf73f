#include "app/session/ui_commands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widget_query.h"
#include "engine/ui/widgets.h"

namespace session {

namespace {

std::string JsonString(const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Floats by hand: the JSON library would print them widened to double.
std::string JsonNumber(float v) {
    return std::isfinite(v) ? engine::FormatFloat(v) : "null";
}

std::string JsonRect(const engine::ui::Rect& r) {
    return "[" + JsonNumber(r.x) + "," + JsonNumber(r.y) + "," + JsonNumber(r.width) + "," +
           JsonNumber(r.height) + "]";
}

}  // namespace

engine::Result<engine::Vec2> FindVisibleButtonCentre(engine::Scene& scene,
                                                     const std::string& name) {
    engine::ui::EventSystem* events = engine::ui::EventSystem::Of(scene);
    const std::vector<engine::ui::WidgetInfo>& buttons = engine::ui::FindButtons(scene);
    // Covered (by the loading view, say): a touch there would press nothing or another. A hit
    // test walks the whole interface, so only the buttons that could answer are tested, and
    // every one only when naming the visible ones in the error.
    auto uncovered = [events](const engine::ui::WidgetInfo& w) {
        return events &&
               events->ButtonUnder(w.center()) == w.object->GetComponent<engine::ui::Button>();
    };
    for (auto w = buttons.rbegin(); w != buttons.rend(); ++w)  // drawn later is on top
        if (w->name == name && uncovered(*w)) return w->center();
    std::vector<std::string> visible;
    for (const engine::ui::WidgetInfo& w : buttons)
        if (std::find(visible.begin(), visible.end(), w.name) == visible.end() && uncovered(w))
            visible.push_back(w.name);
    std::string error = "no visible button \"" + name + "\"; ";
    if (visible.empty()) {
        error += "no button is visible";
    } else {
        error += "visible buttons: ";
        for (size_t i = 0; i < visible.size(); ++i) error += (i ? ", " : "") + visible[i];
    }
    return engine::Fail(error);
}

void PrintUi(engine::Scene& scene, std::ostream& out) {
    std::vector<engine::ui::WidgetInfo> widgets;
    engine::ui::ListVisibleWidgets(scene, widgets);
    for (const engine::ui::WidgetInfo& w : widgets) {
        if (w.view.empty()) continue;  // only what the shown views hold
        out << "{\"view\":" << JsonString(w.view)
            << ",\"kind\":" << JsonString(std::string(engine::ui::WidgetKindName(w.kind)))
            << ",\"name\":" << JsonString(w.name);
        const bool isButton = w.kind == engine::ui::WidgetKind::Button;
        if (w.kind == engine::ui::WidgetKind::Text || (isButton && !w.text.empty()))
            out << ",\"text\":" << JsonString(w.text);
        if (isButton || w.kind == engine::ui::WidgetKind::Slider)
            out << ",\"interactable\":" << (w.interactable ? "true" : "false");
        if (w.fill) out << ",\"fill\":" << JsonNumber(*w.fill);
        out << ",\"rect\":" << JsonRect(w.rect);
        if (w.kind == engine::ui::WidgetKind::Text)
            out << ",\"fontSize\":" << JsonNumber(w.fontSize)
                << ",\"textRect\":" << JsonRect(w.textRect);
        out << "}\n";
    }
}

}  // namespace session
