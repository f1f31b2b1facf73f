#include "game/scene/boot_scene.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/widgets.h"
#include "game/core/entry_scene_loader.h"
#include "game/scene/game_scene.h"
#include "game/scene/view_assets_builder.h"

namespace game {

namespace {

namespace ui = engine::ui;
using engine::Color;
using engine::Object;
using view_assets::Anchored;
using view_assets::Stretched;

constexpr Color kBackgroundColor{0.05f, 0.06f, 0.1f, 1};
constexpr Color kFooterColor{0.85f, 0.88f, 0.95f, 1};

}  // namespace

void BuildBootScene(engine::Scene& scene) {
    DefineGameLayers();
    view_assets::Builder b(scene);  // after the layers, so its rects land on the UI layer
    Object& canvasObject = b.Canvas();

    ui::Image* background = b.Image("background", canvasObject, Stretched(), "", kBackgroundColor);

    // The logo starts unseen: it fades in once the SDK is ready.
    ui::Image* logoImage = b.Image(
        "logo", canvasObject, Anchored({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 120}, {640, 640}), "logo");
    logoImage->preserveAspect = true;
    logoImage->SetAlpha(0);

    ui::Text* footer = b.Text("footer", canvasObject,
                              Anchored({0.5f, 0}, {0.5f, 0.5f}, {0, 160}, {900, 90}), "", 48);

    // Built inactive so the loader wakes with its fields set.
    Object& loaderObject = scene.CreateObject("EntrySceneLoader");
    loaderObject.SetActive(false);
    auto* loader = loaderObject.AddComponent<EntrySceneLoader>();
    loader->strSceneNameToLoad = kGameSceneName;
    loader->strLoadingFinishedMessage = "READY!";
    loader->colBackground = kBackgroundColor;
    loader->colFooterNotificationText = kFooterColor;
    loader->imgBackground = background;
    loader->trLogo = &logoImage->transform();
    loader->textFooterNotification = footer;
    loaderObject.SetActive(true);
}

}  // namespace game
