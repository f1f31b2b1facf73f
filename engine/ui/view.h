#pragma once
// Views: full-screen panels that show and hide with an animation, the game's view framework.
//
// A view fades its CanvasGroup (and, when asked, scales its transform) between the hidden
// and the shown end over each animation's duration, in Update, on unscaled time by default
// so a paused game still animates its menus. Progress runs 0 (hidden) to 1 (shown) at an
// even pace; the ease shapes only the alpha and scale it applies.
//
// Callbacks: OnVisibilityProgress(p) after every step that moved the progress, and at the
// ends; the state is already Visible when p reaches 1 and Hidden when it reaches 0, so a
// controller can test "p == 1 and visible". OnShown / OnHidden follow the last progress.
// While a view hides (and once hidden) nothing in it takes touches or counts as on screen.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/event/event.h"
#include "engine/tween/ease.h"

namespace engine {
class Scene;
namespace ui {

enum class VisibilityState : uint8_t { Visible, Hidden, Showing, Hiding };

struct ViewAnimation {
    bool enabled = true;     // false: Show / Hide snap
    float duration = 0.25f;  // seconds; 0 snaps
    Ease ease = Ease::OutQuad;
    float alpha = 0;  // group alpha at the hidden end; 1 does not fade
    float scale = 1;  // uniform local scale at the hidden end; 1 does not scale
};

struct ViewDef {
    ViewAnimation show;
    ViewAnimation hide;
    bool startHidden = false;          // hidden from creation, without callbacks
    bool deactivateWhenHidden = true;  // the object goes inactive once hidden
    bool unscaledTime = true;          // animate on real time
};

class View : public Component {
  public:
    explicit View(ViewDef def = {});
    ~View() override;

    ViewAnimation showAnimation;
    ViewAnimation hideAnimation;
    bool deactivateWhenHidden;
    bool unscaledTime;

    Event<float> OnVisibilityProgress;
    Event<> OnShown;
    Event<> OnHidden;

    // Shows from wherever it stands (a hiding view turns back); activates the object. Does
    // nothing when already visible or showing, unless `instant` cuts a show short.
    void Show(bool instant = false);
    // The reverse. A view that cannot run its animation (inactive) hides at once.
    void Hide(bool instant = false);

    VisibilityState state() const { return state_; }
    float progress() const { return progress_; }  // 0 hidden .. 1 shown
    bool IsVisible() const { return state_ == VisibilityState::Visible; }
    bool IsHidden() const { return state_ == VisibilityState::Hidden; }
    bool IsShowing() const { return state_ == VisibilityState::Showing; }
    bool IsHiding() const { return state_ == VisibilityState::Hiding; }

    // The scene's active views that are visible or on their way to it, in creation order.
    static void VisibleViews(Scene& scene, std::vector<View*>& out);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    [[gnu::noinline]] void Animate();  // one frame of a show or hide
    void FinishShow();
    void FinishHide();
    void Apply();  // alpha and scale for the current state and progress
    bool startHidden_;
    bool initialized_ = false;  // the state was set, by Awake or by an early Show/Hide
    VisibilityState state_ = VisibilityState::Hidden;  // inactive until awoken
    float progress_ = 0;
};

const char* VisibilityStateName(VisibilityState s);

}  // namespace ui
}  // namespace engine
