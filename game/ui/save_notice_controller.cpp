/*
 * Checks the current engine's store in each LateUpdate and turns its save fault into a shown or
 * hidden view with a matching sentence. The last fault seen is remembered, so the text is rebuilt
 * only when the reason changes, while the view's own state is tested on each pass.
 */
#include "game/ui/save_notice_controller.h"

#include "engine/engine.h"
#include "engine/ui/view.h"
#include "engine/ui/widgets.h"

namespace game {

std::string SaveNoticeText(engine::SaveFault fault) {
    const char* why = "write error";
    switch (fault) {
        case engine::SaveFault::DiskFull:
            why = "disk full";
            break;
        case engine::SaveFault::FileMissing:
            why = "file missing";
            break;
        case engine::SaveFault::ReadOnly:
            why = "file is read-only";
            break;
        case engine::SaveFault::InUse:
            why = "file in use";
            break;
        case engine::SaveFault::None:
        case engine::SaveFault::WriteError:
            break;
    }
    return std::string("Progress can't be saved: ") + why;
}

void SaveNoticeController::LateUpdate() {
    if (!view || !engine::Engine::HasCurrent()) return;
    const engine::Store& store = engine::Engine::Current().store();
    if (!store.saveFailing()) {
        // A view already on its way out is left to finish. The reset below lets the same fault
        // write its text again next time.
        if (!view->IsHidden() && !view->IsHiding()) view->Hide();
        shownFault_ = engine::SaveFault::None;
        return;
    }
    const engine::SaveFault fault = store.saveFailure().fault;
    if (fault != shownFault_ && text) text->text = SaveNoticeText(fault);
    shownFault_ = fault;
    if (!view->IsVisible() && !view->IsShowing()) view->Show();
}

}  // namespace game
