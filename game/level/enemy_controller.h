#pragma once
// Enemy figures a scene may stand along the road. They do nothing in play: the figure's
// parts get random colours when it is made, and a share of the parts can be hidden.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/material.h"
#include "game/core/physics_layers.h"

namespace engine {
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace game {

class EnemyBodyPartsController : public engine::Component {
  public:
    static inline const std::string strColorMain = "_Color";

    bool bAutoDispatchChildrenOfRoot = false;  // take every part under trRoot
    engine::Transform* trRoot = nullptr;
    int nFillAmount = 100;  // percent of the parts shown
    std::vector<engine::SkinnedMeshRenderer*> smrParts;
    std::shared_ptr<engine::Material> matRubberband;  // kept for the scene; code never reads it
    std::vector<engine::Color> acolRubberbandColors;  // picked from, one per part
    engine::MaterialPropertyBlock mpb;                // shared by every part

    void Awake() override;

    void InitBodyParts();
    void AssignBodyPartColors();
    // Shows the back nFillAmount percent of the list and hides the front.
    void UpdateBodyPartFillRates();
};

class EnemyController : public engine::Component {
  public:
    EnemyBodyPartsController* bodyPartsController = nullptr;
    int nLayerPlayer = PhysicsLayer::kPlayer;
    int nLayerBullet = PhysicsLayer::kBullet;
};

}  // namespace game
