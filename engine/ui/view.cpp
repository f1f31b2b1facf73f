/*
 * Drives a view between hidden and shown as a small state machine over one progress value. Show
 * and Hide either snap to the end or enter Showing or Hiding; Update then advances the progress
 * through Animate until FinishShow or FinishHide settles it. Apply turns the state and progress
 * into group alpha and local scale. The finishing methods set the state before raising events, so
 * handlers see the final state and may call Show or Hide themselves.
 */
#include "engine/ui/view.h"

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_internal.h"

namespace engine::ui {

// Only stores the settings; the starting state is applied in Awake.
View::View(ViewDef def)
    : showAnimation(def.show),
      hideAnimation(def.hide),
      deactivateWhenHidden(def.deactivateWhenHidden),
      unscaledTime(def.unscaledTime),
      startHidden_(def.startHidden) {}

View::~View() {
    detail::Unregister(detail::Views(), this);
}

void View::Awake() {
    detail::Views().push_back(this);
    object().GetOrAddComponent<CanvasGroup>();
    if (initialized_) return;  // an early Show or Hide already said where it stands
    initialized_ = true;
    if (startHidden_) {
        state_ = VisibilityState::Hidden;
        progress_ = 0;
        Apply();
        if (deactivateWhenHidden) object().SetActive(false);
    } else {
        state_ = VisibilityState::Visible;
        progress_ = 1;
        Apply();
    }
}

void View::OnDestroy() {
    detail::Unregister(detail::Views(), this);
}

void View::Show(bool instant) {
    if (!initialized_) {
        // Never woken: its object was inactive from the start, so it was hidden.
        initialized_ = true;
        state_ = VisibilityState::Hidden;
        progress_ = 0;
    }
    // Runs after initialized_ is set: if activation wakes the view, Awake returns early and
    // startHidden_ cannot override this call.
    if (!object().activeSelf()) object().SetActive(true);
    if (!enabled()) SetEnabled(true);
    if (state_ == VisibilityState::Visible) return;
    // Asked after the activation above, so a view still inactive here is held back by something
    // else, such as an inactive ancestor. It would get no Update to finish the animation, hence
    // the snap.
    const bool snap =
        instant || !showAnimation.enabled || showAnimation.duration <= 0 || !isActiveAndEnabled();
    if (snap) {
        FinishShow();
    } else if (state_ != VisibilityState::Showing) {
        state_ = VisibilityState::Showing;
        Apply();
    }
}

void View::Hide(bool instant) {
    if (!initialized_) {
        initialized_ = true;
        state_ = VisibilityState::Hidden;
        progress_ = 0;
        // Records the state without events or Apply, since nothing was on show. A later Awake
        // keeps this state.
        return;
    }
    if (state_ == VisibilityState::Hidden) return;
    const bool snap =
        instant || !hideAnimation.enabled || hideAnimation.duration <= 0 || !isActiveAndEnabled();
    if (snap) {
        FinishHide();
    } else if (state_ != VisibilityState::Hiding) {
        // progress_ is kept, so turning round midway takes only part of the duration: a view at
        // 0.4 with a 0.25 s hide needs 0.1 s.
        state_ = VisibilityState::Hiding;
        Apply();
    }
}

void View::Update() {
    // Every view is asked every frame and nearly all stand still: that answer stays a compare.
    if (state_ == VisibilityState::Showing || state_ == VisibilityState::Hiding) Animate();
}

void View::Animate() {
    const bool showing = state_ == VisibilityState::Showing;
    const TimeState& time = Engine::Current().time();
    const float dt = unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
    const float duration = showing ? showAnimation.duration : hideAnimation.duration;
    // Show and Hide checked this too, but the durations are public and may drop to zero
    // mid-animation, which would divide by zero below.
    if (duration <= 0) {
        showing ? FinishShow() : FinishHide();
        return;
    }
    // With a 0.25 s duration and a 0.05 s frame the progress moves by 0.2. Overshoot past either
    // end is discarded by the finishing methods, which set exactly 1 or 0.
    progress_ += (showing ? dt : -dt) / duration;
    if (showing && progress_ >= 1) {
        FinishShow();
        return;
    }
    if (!showing && progress_ <= 0) {
        FinishHide();
        return;
    }
    Apply();
    OnVisibilityProgress.Raise(progress_);
}

void View::FinishShow() {
    state_ = VisibilityState::Visible;
    progress_ = 1;
    Apply();
    OnVisibilityProgress.Raise(1.0f);
    OnShown.Raise();
}

void View::FinishHide() {
    state_ = VisibilityState::Hidden;
    progress_ = 0;
    Apply();
    OnVisibilityProgress.Raise(0.0f);
    OnHidden.Raise();
    // A handler may have shown it again.
    if (state_ == VisibilityState::Hidden && deactivateWhenHidden && object().activeSelf())
        object().SetActive(false);
}

void View::Apply() {
    float alpha = 1, scale = 1;
    switch (state_) {
        case VisibilityState::Visible:
            break;
        case VisibilityState::Hidden:
            // The resting hidden look comes from hideAnimation, while a show starts from
            // showAnimation's values.
            alpha = hideAnimation.alpha;
            scale = hideAnimation.scale;
            break;
        case VisibilityState::Showing: {
            float e = Evaluate(showAnimation.ease, progress_);
            alpha = Lerp(showAnimation.alpha, 1, e);
            scale = Lerp(showAnimation.scale, 1, e);
            break;
        }
        case VisibilityState::Hiding: {
            // The ease runs on time since the hide began, hence the inversion. At progress 0.75
            // with OutQuad, e is 0.4375, so a fade to 0 has alpha 0.5625.
            float e = Evaluate(hideAnimation.ease, 1 - progress_);
            alpha = Lerp(1, hideAnimation.alpha, e);
            scale = Lerp(1, hideAnimation.scale, e);
            break;
        }
    }
    // Only what an animation drives is touched, so a view that does not scale keeps its scale.
    if (showAnimation.alpha != 1 || hideAnimation.alpha != 1)
        object().GetOrAddComponent<CanvasGroup>()->alpha = Clamp01(alpha);
    // Unlike alpha, scale is not clamped, so an ease that overshoots carries it past full size.
    // All three axes are overwritten with the same value.
    if (showAnimation.scale != 1 || hideAnimation.scale != 1)
        transform().SetLocalScale({scale, scale, scale});
}

void View::VisibleViews(Scene& scene, std::vector<View*>& out) {
    out.clear();
    for (View* v : detail::Views()) {
        // A view waiting to be destroyed stays registered until OnDestroy, so it has to be
        // filtered out here.
        if (&v->scene() != &scene || !v->isActiveAndEnabled() || v->object().IsDestroyPending())
            continue;
        if (v->IsVisible() || v->IsShowing()) out.push_back(v);
    }
}

const char* VisibilityStateName(VisibilityState s) {
    switch (s) {
        case VisibilityState::Visible:
            return "Visible";
        case VisibilityState::Hidden:
            return "Hidden";
        case VisibilityState::Showing:
            return "Showing";
        case VisibilityState::Hiding:
            return "Hiding";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "?";
}

}  // namespace engine::ui
