#pragma once
// Names the renderers of a battery model that wear its level's two colours.
#include <vector>

#include "engine/core/component.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class MergeableSkinController : public engine::Component {
  public:
    int nPrimaryMatIndex = 0;
    std::vector<engine::MeshRenderer*> amrPrimary;
    int nSecondaryMatIndex = 0;
    std::vector<engine::MeshRenderer*> amrSecondary;

    const std::vector<engine::MeshRenderer*>& GetPrimaryRenderers() const { return amrPrimary; }
    int GetPrimaryMaterialIndex() const { return nPrimaryMatIndex; }
    const std::vector<engine::MeshRenderer*>& GetSecondaryRenderers() const { return amrSecondary; }
    int GetSecondaryMaterialIndex() const { return nSecondaryMatIndex; }
};

}  // namespace game
