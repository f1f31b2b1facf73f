/*
 * Turns a button name into the screen point where a tap should land. When no visible button has
 * that name, the caller gets nullopt and an error that lists the visible ones, or "none". The cell
 * and bin lookups give no point, only an error text, whatever the scene.
 */
#include "app/cli/board_probe.h"

#include "engine/core/scene.h"
#include "engine/ui/widget_query.h"
#include "engine/ui/widgets.h"

namespace cli {

std::optional<engine::Vec2> ButtonCentre(engine::Scene& scene, const std::string& name, std::string& error) {
    if (auto* button = engine::ui::FindVisibleButton(scene, name))
        return engine::ui::ScreenCenterOf(button->object());
    std::string visible;
    for (const auto& b : engine::ui::FindButtons(scene)) visible += (visible.empty() ? "" : ", ") + b.name;
    error = "no visible button '" + name + "' (visible: " + (visible.empty() ? "none" : visible) + ")";
    return std::nullopt;
}

std::optional<engine::Vec2> CellCentre(engine::Scene&, engine::Vec2i, std::string& error) {
    error = "there is no board in this scene";
    return std::nullopt;
}

std::optional<engine::Vec2> BinCentre(engine::Scene&, std::string& error) {
    error = "there is no bin in this scene";
    return std::nullopt;
}

}  // namespace cli
