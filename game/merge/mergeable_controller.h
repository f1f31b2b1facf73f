#pragma once
// One battery of the board: its level, model, colours and label; the cell it came from; and,
// once GO is pressed, its run forward into the pre-run blocks and the runner.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/render/material.h"

namespace engine {
class Collider;
class MeshRenderer;
class Object;
class Rigidbody;
class TextLabel;
class Transform;
}  // namespace engine

namespace game {

class ObjectLabelController;
class PreRunObstacle;

class MergeableController : public engine::Component {
  public:
    static inline const std::string strColorMain = "_Color";
    static inline const std::string strLevelPattern = "{0}";
    static inline const std::string strLayerElectricity = "VFX_Electricity";
    static constexpr float kForwardSpeed = 5.0f;  // world units per second along +z
    static constexpr float kSkinScale = 1.35f;

    engine::Transform* trObjectHolder = nullptr;     // the level model goes under it
    std::vector<engine::Prefab> listMergeableSkins;  // each builds a MergeableSkinController
    engine::Rigidbody* rb = nullptr;
    engine::Collider* col = nullptr;
    ObjectLabelController* labelController = nullptr;  // optional
    engine::TextLabel* tmpLevelLabel = nullptr;        // optional; kept on through the pre-run
    int nLevel = 1;
    bool bIsEnabled = false;         // false once it reached the runner or was used up
    engine::Vec3 v3DefaultPosition;  // its cell's position: where a failed drop sends it
    engine::SequenceHandle crMovement;
    int nLayerPlayer = -1;
    int nLayerPreRunObstacle = -1;
    int nCummulativePreRunObsLevel = 0;
    engine::Vec2i v2iGridCoord;  // (row, column) of the last cell it was put into

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter(engine::Object& other) override;

    void SetLevel(int n, bool bInitialSpawn);
    void OnLevelChanged(int n, bool bInitialSpawn);
    void IncreaseLevel(int n);
    int GetLevel() const { return nLevel; }
    void SetGridCoord(engine::Vec2i v) { v2iGridCoord = v; }
    engine::Vec2i GetGridCoord() const { return v2iGridCoord; }
    void SetEnabled(bool b) { bIsEnabled = b; }
    bool IsEnabled() const { return bIsEnabled; }
    engine::Vec3 GetDefaultPosition() const { return v3DefaultPosition; }

    void SetLevelLabel(int n);
    void UpdateLabel();
    void UpdateIndicators() { UpdateLabel(); }
    void UpdateVisuals() {}
    void ToggleLabel(bool bEnable);
    void SetPosition(engine::Vec3 v3Pos, bool bAlignToPosition);
    void MoveToDefaultPosition();
    void UpdateObjectModel(int n);
    void UpdateObjectColors(engine::Object* go);
    void ToggleMovement(bool bEnable);
    void PlayDestroyVFX();
    // This battery ran into a block: its own rule, the hub's event, then the block's rule.
    void OnMergeableTriggeredPreRunObstacle(PreRunObstacle& preRunObstacle);

    // Hub handlers.
    // The level stays on the battery through the pre-run, where the blocks it breaks show
    // theirs.
    void OnButtonGOClicked() { ToggleLabel(true); }
    void OnPreRunStarted() { ToggleMovement(true); }
    void OnMergeableMerged(MergeableController*) {}

  private:
    engine::Sequence MovementLoop();
    void Paint(const std::vector<engine::MeshRenderer*>& renderers, int nMatIndex,
               engine::Color col);
    engine::MaterialPropertyBlock mpb;
};

}  // namespace game
