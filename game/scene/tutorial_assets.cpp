#include "game/scene/tutorial_assets.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/ui/view.h"
#include "game/merge/tutorial_controller.h"
#include "game/ui/ui_manager.h"
#include "game/ui/view_play_controller.h"

namespace game {

namespace {
ViewPlayController* FindPlayView(engine::Scene& scene) {
    if (auto* ui = UIManager::Instance(); ui && ui->viewPlay)
        if (auto* c = ui->viewPlay->object().GetComponent<ViewPlayController>()) return c;
    return scene.FindObjectOfType<ViewPlayController>(true);
}
}  // namespace

void BuildTutorialAssets(engine::Scene& scene) {
    engine::Object& o = scene.CreateObject("TutorialController");
    // Woken only once it knows the view, so it takes the button rects on creation.
    o.SetActive(false);
    auto* tutorial = o.AddComponent<TutorialController>();
    tutorial->viewPlay = FindPlayView(scene);
    o.SetActive(true);
}

}  // namespace game
