#pragma once
// The notice over every view while progress cannot be saved ("Progress can't be saved: disk
// full"), gone once a save goes through. Only shown: it writes no log line and no stored key.
#include <string>

#include "engine/core/component.h"
#include "engine/store/store.h"

namespace engine::ui {
class Text;
class View;
}  // namespace engine::ui

namespace game {

// The player's words for why saving fails.
std::string SaveNoticeText(engine::SaveFault fault);

class SaveNoticeController : public engine::Component {
  public:
    engine::ui::View* view = nullptr;
    engine::ui::Text* text = nullptr;

    // Follows the store as the last commit left it (a frame commits after LateUpdate).
    void LateUpdate() override;

  private:
    engine::SaveFault shownFault_ = engine::SaveFault::None;
};

}  // namespace game
