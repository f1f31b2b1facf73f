/*
 * Implements the questions widgets answer about themselves and the value logic of sliders.
 * Graphics and buttons hand rect and canvas lookups to the shared canvas helpers, and buttons and
 * sliders share one interactability test. The slider's value setters go through Set, which limits
 * the value, moves the fill and then may raise the event.
 */
#include "engine/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/object.h"
#include "engine/log/log.h"
#include "engine/ui/ui_internal.h"

namespace engine::ui {

Rect Graphic::ScreenRect() const {
    return ScreenRectOf(object());
}

Canvas* Graphic::canvas() const {
    return CanvasOf(object());
}

std::string Text::PlainText() const {
    return richText ? StripMarkup(text) : text;
}

// A text under no canvas counts as not world-space.
bool Text::IsWorldSpace() const {
    const Canvas* c = canvas();
    return c && c->renderMode == RenderMode::WorldSpace;
}

Image* Button::image() const {
    if (Image* face = targetGraphic.Get()) return face;
    return object().GetComponent<Image>();
}

namespace {
// Selectables answer alike: the own flag, active and enabled, groups, not leaving with a view.
bool SelectableInteractable(const Component& c, bool own) {
    // The object's own conditions come first, so the inherited state is looked up only when they
    // all hold.
    if (!own || !c.isActiveAndEnabled() || c.object().IsDestroyPending()) return false;
    detail::Inherited in = detail::InheritedAt(c.object());
    return in.interactable && !in.viewHidden && !in.viewHiding;
}
}  // namespace

bool Button::IsInteractable() const {
    return SelectableInteractable(*this, interactable);
}

Rect Button::ScreenRect() const {
    return ScreenRectOf(object());
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero. A reversed range needs no special case: min 10, max 0 and value 7
    // give -3 / -10 = 0.3.
    if (max_ == min_) return 0;
    return Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetMinValue(float v) {
    min_ = wholeNumbers ? std::round(v) : v;
    Set(value_, true);
    // Set returns early when the value is unchanged, yet its share of the range has moved: value 5
    // in 0..10 is 0.5, but 0.375 once min is 2. A value pushed by the new limit also raises the
    // event.
    UpdateFill();
}

void Slider::SetMaxValue(float v) {
    max_ = wholeNumbers ? std::round(v) : v;
    Set(value_, true);
    UpdateFill();
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetNormalizedValue(float t) {
    // With whole numbers on a 0..3 range, 0.5 gives 1.5, which Set rounds to 2.
    Set(Lerp(min_, max_, Clamp01(t)), true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

bool Slider::IsInteractable() const {
    return SelectableInteractable(*this, interactable);
}

void Slider::Set(float v, bool notify) {
    // A reversed range (min above max) clamps between the two all the same.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    // NaN would slip through the comparisons, so it becomes the lower bound. Infinities clamp to
    // the nearer end.
    float clamped = std::isnan(v) ? lo : std::min(std::max(v, lo), hi);
    if (wholeNumbers) clamped = std::round(clamped);
    // Setting the value it already has raises no event.
    if (clamped == value_) return;
    value_ = clamped;
    // The value and the fill are updated before the event, so handlers find both current.
    UpdateFill();
    if (notify) onValueChanged.Raise(value_);
}

// Stretches the fill between anchors given as fractions of its parent. At 0.25, RightToLeft spans
// x from 0.75 to 1, and TopToBottom spans y from 0.75 to 1, since y grows upwards.
void Slider::UpdateFill() {
    RectTransform* fill = fillRect.Get();
    if (!fill) return;
    float t = normalizedValue();
    switch (direction) {
        case SliderDirection::LeftToRight:
            fill->SetAnchors({0, 0}, {t, 1});
            break;
        case SliderDirection::RightToLeft:
            fill->SetAnchors({1 - t, 0}, {1, 1});
            break;
        case SliderDirection::BottomToTop:
            fill->SetAnchors({0, 0}, {1, t});
            break;
        case SliderDirection::TopToBottom:
            fill->SetAnchors({0, 1 - t}, {1, 1});
            break;
    }
}

}  // namespace engine::ui
