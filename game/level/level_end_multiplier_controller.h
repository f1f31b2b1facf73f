#pragma once
// A decorative block of the end-line template: its caps and labels keep the look the scene
// gave them; nothing in the game drives it.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class MeshRenderer;
class TextLabel;
}  // namespace engine

namespace game {

class LevelEndMultiplierController : public engine::Component {
  public:
    static inline const std::string strColorMain = "_Color";

    std::vector<engine::TextLabel*> atmpLabels;
    std::vector<engine::MeshRenderer*> amrCapRenderers;
};

}  // namespace game
