/*
 * Both label kinds look for their parts in Awake and again in Start, take the camera in Start and
 * turn in LateUpdate, sharing the common steps through templates. The object label copies the
 * camera's rotation and can also move toward the camera, while the level bar builds its rotation
 * with LookRotation from where it stands relative to the camera. Without a camera target neither
 * turns.
 */
#include "game/ui/object_label_controller.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/text_label.h"
#include "game/runner/camera_controller.h"
#include "game/util/drawn_frames.h"

namespace game {

engine::Quat LookRotation(engine::Vec3 forward, engine::Vec3 up) {
    using engine::Vec3;
    Vec3 f = forward.Normalized();
    if (f == Vec3{}) return engine::Quat::Identity();
    // The order of the cross products sets the handedness: up (0,1,0) and f (0,0,1) give r
    // (1,0,0), and f with r gives u (0,1,0) again, so that direction yields no rotation.
    Vec3 r = Vec3::Cross(up, f);
    // Looking straight along `up`: any right axis will do, take the world's.
    if (r.Length() < 1e-5f)
        r = Vec3::Cross(Vec3::Forward(), f).Length() < 1e-5f ? Vec3::Right()
                                                             : Vec3::Cross(Vec3::Forward(), f);
    // When up and f are not perpendicular, r comes out shorter than 1. Scaling it here also gives
    // u unit length, which the quaternion formulas below need.
    r = r.Normalized();
    Vec3 u = Vec3::Cross(f, r);
    // The matrix with columns r, u, f, as a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    engine::Quat q;
    // Each branch first finds one component from a square root and divides by four times it, so
    // the branch is chosen to keep that component away from zero. With no rotation the trace is 3,
    // s is 4 and w is 1. A half turn about y has trace -1 and takes the m11 branch, where s is 4
    // and y is 1.
    if (trace > 0) {
        float s = std::sqrt(trace + 1) * 2;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1 + m00 - m11 - m22) * 2;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1 + m11 - m00 - m22) * 2;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1 + m22 - m00 - m11) * 2;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q;
}

namespace {

// One body for both label kinds, which share their fields by name.
template <class Label>
void FindParts(Label& l) {
    // Parts already set are kept, so the second call from Start only fills gaps.
    if (!l.srBackgroundPanel)
        l.srBackgroundPanel = l.object().template GetComponent<engine::SpriteRenderer>();
    if (!l.tmpLabel) l.tmpLabel = l.object().template GetComponentInChildren<engine::TextLabel>();
}

template <class Label>
void TakeCamera(Label& l) {
    if (!l.bLookAtCamera) return;
    // The rig's camera replaces a target set earlier; without a rig that target stays.
    if (auto* rig = CameraController::Instance()) l.camLookTarget = rig->camera;
}

// Turning toward the camera is only seen: where nothing draws, a label keeps its text and
// panel and leaves its late update off.
template <class Label>
void SkipUnlessDrawn(Label& l) {
    OnlyWhereDrawn(l);
}

template <class Label>
void FaceCamera(Label& l) {
    if (!l.bLookAtCamera || !l.camLookTarget) return;
    engine::Transform& tr = l.transform();
    // Runs from the camera to the label, so the label's forward axis points away from the viewer,
    // as the camera's own does.
    engine::Vec3 away = tr.position() - l.camLookTarget->transform().position();
    if (away.Length() < 1e-5f) return;  // sitting on the camera: no direction to face
    tr.SetRotation(LookRotation(away, engine::Vec3::Up()));
}

template <class Label>
void SetText(Label& l, std::string_view str) {
    if (!l.tmpLabel) return;
    std::string s;
    // Reserves room for all three pieces at once; prefix "LV." and text "7" give "LV.7".
    s.reserve(l.strPrefix.size() + str.size() + l.strPostfix.size());
    s.append(l.strPrefix).append(str).append(l.strPostfix);
    l.tmpLabel->SetText(s);
}

template <class Label>
void ToggleBackground(Label& l, bool b) {
    if (l.srBackgroundPanel) l.srBackgroundPanel->SetEnabled(b);
}

template <class Label>
void SetBackgroundColor(Label& l, engine::Color col) {
    if (l.srBackgroundPanel) l.srBackgroundPanel->color = col;
}

}  // namespace

void ObjectLabelController::Awake() {
    FindParts(*this);
}
void ObjectLabelController::Start() {
    FindParts(*this);  // parts a builder added after this component
    TakeCamera(*this);
    SkipUnlessDrawn(*this);
}
void ObjectLabelController::LateUpdate() {
    if (!bLookAtCamera || !camLookTarget) return;
    const engine::Transform& eye = camLookTarget->transform();
    engine::Transform& tr = transform();
    tr.SetRotation(eye.rotation());
    // Works from the parent's anchor rather than the current position, so the offset does not add
    // up frame after frame. With the camera looking along (0,0,1), a distance of 2 puts the label
    // 2 below the anchor in z. At zero distance or without a parent the position is left alone.
    if (fTowardCamera > 0 && tr.parent())
        tr.SetPosition(tr.parent()->TransformPoint(v3Anchor) - eye.forward() * fTowardCamera);
}
void ObjectLabelController::SetLabelText(std::string_view str) {
    SetText(*this, str);
}
void ObjectLabelController::ToggleBackgroundPanel(bool b) {
    ToggleBackground(*this, b);
}
void ObjectLabelController::SetBackgroundPanelColor(engine::Color col) {
    SetBackgroundColor(*this, col);
}

void CharacterLevelBarController::Awake() {
    FindParts(*this);
}
void CharacterLevelBarController::Start() {
    FindParts(*this);
    TakeCamera(*this);
    SkipUnlessDrawn(*this);
}
void CharacterLevelBarController::LateUpdate() {
    // Sets only the rotation; the bar's position is not changed here.
    FaceCamera(*this);
}
void CharacterLevelBarController::SetLabelText(std::string_view str) {
    SetText(*this, str);
}
void CharacterLevelBarController::ToggleBackgroundPanel(bool b) {
    ToggleBackground(*this, b);
}
void CharacterLevelBarController::SetBackgroundPanelColor(engine::Color col) {
    SetBackgroundColor(*this, col);
}

}  // namespace game
