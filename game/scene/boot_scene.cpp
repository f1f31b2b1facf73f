#include "game/scene/boot_scene.h"

#include "engine/core/layers.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/core/entry_scene_loader.h"
#include "game/scene/game_scene.h"

namespace game {

namespace {

namespace ui = engine::ui;
using engine::Color;
using engine::Object;
using engine::Vec2;

constexpr Color kBackgroundColor{0.05f, 0.06f, 0.1f, 1};
constexpr Color kFooterColor{0.85f, 0.88f, 0.95f, 1};

Object& UiRect(engine::Scene& scene, const std::string& name, Object& parent, Vec2 anchorMin,
               Vec2 anchorMax, Vec2 position, Vec2 size) {
    Object& o = scene.CreateObject(name, &parent.transform());
    if (int layer = engine::Layers::NameToLayer("UI"); layer >= 0) o.layer = layer;
    auto* rt = o.AddComponent<ui::RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return o;
}

}  // namespace

void BuildBootScene(engine::Scene& scene) {
    DefineGameLayers();
    Object& canvasObject = scene.CreateObject("Canvas");
    if (int layer = engine::Layers::NameToLayer("UI"); layer >= 0) canvasObject.layer = layer;
    canvasObject.AddComponent<ui::Canvas>()->referenceResolution = {1080, 1920};

    auto* background =
        UiRect(scene, "background", canvasObject, {0, 0}, {1, 1}, {}, {}).AddComponent<ui::Image>();
    background->color = kBackgroundColor;
    background->raycastTarget = false;

    // The logo starts unseen: it fades in once the SDK is ready.
    Object& logo =
        UiRect(scene, "logo", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {640, 640});
    auto* logoImage = logo.AddComponent<ui::Image>();
    logoImage->sprite = "logo";
    logoImage->preserveAspect = true;
    logoImage->raycastTarget = false;
    logoImage->SetAlpha(0);

    auto* footer = UiRect(scene, "footer", canvasObject, {0.5f, 0}, {0.5f, 0}, {0, 160}, {900, 90})
                       .AddComponent<ui::Text>();
    footer->fontSize = 48;
    footer->raycastTarget = false;

    // Built inactive so the loader wakes with its fields set.
    Object& loaderObject = scene.CreateObject("EntrySceneLoader");
    loaderObject.SetActive(false);
    auto* loader = loaderObject.AddComponent<EntrySceneLoader>();
    loader->strSceneNameToLoad = kGameSceneName;
    loader->strLoadingFinishedMessage = "READY!";
    loader->colBackground = kBackgroundColor;
    loader->colFooterNotificationText = kFooterColor;
    loader->imgBackground = background;
    loader->trLogo = &logo.transform();
    loader->textFooterNotification = footer;
    loaderObject.SetActive(true);
}

}  // namespace game
