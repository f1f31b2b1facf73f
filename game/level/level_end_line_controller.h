#pragma once
// One line of blocks across the road beyond its end, all of one damage level. The first
// block the runner touches before the lasers filled it stops the run here and may set the
// highscore.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/render/material.h"

namespace engine {
class MeshRenderer;
}

namespace game {

class LevelEndLineItemController;

class LevelEndLineController : public engine::Component {
  public:
    static inline const std::string strColor = "_Color";
    static inline const std::string strLayerVFXLevelEndItemSplash = "VFX_Level_End_Item_Splash";
    static constexpr float kHighscoreIndicatorX = -4.75f;

    LevelEndLineController() = default;
    // The blocks as the template made them, in child order: Awake then needs no search.
    explicit LevelEndLineController(std::vector<LevelEndLineItemController*> items)
        : listLineItems(std::move(items)) {}

    engine::MeshRenderer* mrPlatform = nullptr;
    std::vector<LevelEndLineItemController*> listLineItems;  // children at creation, in order
    bool bGaveDamage = false;
    float fDamageLevel = 2;
    engine::MaterialPropertyBlock mpb;
    // The run stops once, however many of the runner's colliders touch the line's blocks.
    bool bIsPlayerStopped = false;

    // Without blocks given, takes those among the children: add this after them.
    void Awake() override;
    void OnEnable() override;

    void SetDamageLevel(int n);
    void SetColor(engine::Color col);
    void SetText(const std::string& str);
    void ToggleLinesItems(bool bEnable);
    float GetCapacity() const { return fDamageLevel; }
    int GetDamageLevel() const;  // whole part, as the hub reports it

    void OnPlayerHitLevelEndLineItem(LevelEndLineItemController* levelEndLineItem);

  private:
    void ShowHighscoreIndicatorAt(const LevelEndLineItemController& item);
};

}  // namespace game
