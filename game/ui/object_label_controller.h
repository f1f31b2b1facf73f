#pragma once
// World-space labels that turn to face the camera: the object label over batteries, and the
// character level bar over the player and the moving obstacles. The object label lies in the
// camera's own plane, so it reads upright from any tilt (straight down included); the bar
// turns toward the camera's position.
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
class SpriteRenderer;
class TextLabel;
}  // namespace engine

namespace game {

class ObjectLabelController : public engine::Component {
  public:
    std::string strPrefix;
    std::string strPostfix;
    bool bLookAtCamera = true;
    engine::Camera* camLookTarget = nullptr;              // the camera rig's camera, taken at start
    engine::SpriteRenderer* srBackgroundPanel = nullptr;  // the own object's when not set
    engine::TextLabel* tmpLabel = nullptr;  // the first text label among the children when not set
    // With a distance toward the camera, the label stands that far from its anchor (a point
    // in its parent) along the line of sight: where the anchor shows, in front of the body
    // it sits on.
    engine::Vec3 v3Anchor;
    float fTowardCamera = 0;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void SetLabelText(std::string_view str);
    void ToggleLookAtCamera(bool b) { bLookAtCamera = b; }
    bool IsLookAtCameraEnabled() const { return bLookAtCamera; }
    void ToggleBackgroundPanel(bool b);
    void SetBackgroundPanelColor(engine::Color col);
};

class CharacterLevelBarController : public engine::Component {
  public:
    std::string strPrefix = "LV.";
    std::string strPostfix;
    bool bLookAtCamera = true;
    engine::Camera* camLookTarget = nullptr;
    engine::SpriteRenderer* srBackgroundPanel = nullptr;
    engine::TextLabel* tmpLabel = nullptr;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void SetLabelText(std::string_view str);
    void ToggleLookAtCamera(bool b) { bLookAtCamera = b; }
    bool IsLookAtCameraEnabled() const { return bLookAtCamera; }
    void ToggleBackgroundPanel(bool b);
    void SetBackgroundPanelColor(engine::Color col);
};

// The rotation whose forward axis points along `forward` with its up axis as near `up` as
// it can be; identity for a zero direction.
engine::Quat LookRotation(engine::Vec3 forward, engine::Vec3 up = engine::Vec3::Up());

}  // namespace game
