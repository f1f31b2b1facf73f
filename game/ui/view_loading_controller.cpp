/*
 * Ties the view's visibility to log lines: Awake makes the link that OnDestroy undoes, and each
 * progress value is tested for having reached the shown or the hidden end.
 */
#include "game/ui/view_loading_controller.h"

#include "engine/log/log.h"

namespace game {

void ViewLoadingController::Awake() {
    link_.Bind(*this, view);
}

void ViewLoadingController::OnDestroy() {
    link_.Unbind();
}

void ViewLoadingController::OnVisibilityChanged(float f) {
    if (ReachedShown(view, f)) OnShow();
    if (ReachedHidden(view, f)) OnHide();
}

void ViewLoadingController::OnShow() {
    engine::Log("<color='green'>ViewLoadingController OnShow</color>");
}

void ViewLoadingController::OnHide() {
    engine::Log("<color='yellow'>ViewLoadingController OnHide</color>");
}

}  // namespace game
