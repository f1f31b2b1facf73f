#pragma once
// Interface widgets as data: images, texts, buttons and sliders. Headless runs never draw
// them; a renderer reads them in draw order (engine/ui/widget_query.h).
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/event/event.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

// Something drawn in a rect. Only graphics take touches: a button is hit through its image
// or its label.
class Graphic : public Component {
  public:
    Color color = Color::White();
    bool raycastTarget = true;  // takes touches, so nothing under it does

    float alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    Rect ScreenRect() const;
    Canvas* canvas() const;
};

enum class ImageType : uint8_t { Simple, Sliced, Filled };
enum class FillMethod : uint8_t { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
  public:
    std::string sprite;  // sprite name; empty draws a plain block of colour
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;  // used when the type is Filled
    int fillOrigin = 0;         // edge (linear fills) or corner (radial) the fill grows from
    bool fillClockwise = true;  // radial fills
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

  private:
    float fillAmount_ = 1;  // 0..1
};

enum class TextAlignment : uint8_t {
    TopLeft,
    Top,
    TopRight,
    Left,
    Center,
    Right,
    BottomLeft,
    Bottom,
    BottomRight
};

// Rich text: <color=...>, <size=...> and <b> stay in `text` for the renderer; PlainText is
// what a reader of the screen gets.
// Normal is the body face; Bold the display face (titles, numbers, buttons), as the renderer's
// atlas and the headless metrics bake them.
enum class FontStyle : uint8_t { Normal, Bold };

class Text : public Graphic {
  public:
    std::string text;
    float fontSize = 36;                      // canvas units
    FontStyle fontStyle = FontStyle::Normal;  // <b> in the text picks the bold face too
    bool richText = true;
    TextAlignment alignment = TextAlignment::Center;

    std::string PlainText() const;
    bool IsWorldSpace() const;  // under a world-space canvas (labels over game objects)
};

class Button : public Component {
  public:
    bool interactable = true;
    Event<> onClick;              // a touch began and ended over it while it was interactable
    Event<> onRefused;            // the same touch while it was not: a tap on a greyed button
    Handle<Image> targetGraphic;  // the face; the own object's Image when not set

    Image* image() const;
    // Its own flag, its canvas groups, its view not leaving the screen, active and enabled.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }  // a finger that went down on it is still down
    Rect ScreenRect() const;

  private:
    friend class EventSystem;
    bool pressed_ = false;
};

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A bar between a minimum and a maximum. The fill rect's anchors follow the value, as a
// renderer draws it; sliders take no drags here (the game only shows progress with them).
class Slider : public Component {
  public:
    bool interactable = true;
    bool wholeNumbers = false;  // values round to integers
    SliderDirection direction = SliderDirection::LeftToRight;
    Handle<RectTransform> fillRect;
    Event<float> onValueChanged;  // after a change of the value, with the new value

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    float normalizedValue() const;  // 0..1 between min and max; 0 when they are equal
    void SetMinValue(float v);      // the value is clamped into the new range
    void SetMaxValue(float v);
    void SetValue(float v);  // clamped (and rounded for whole numbers)
    void SetNormalizedValue(float t);
    void SetValueWithoutNotify(float v);
    bool IsInteractable() const;

    void Awake() override { UpdateFill(); }

  private:
    void Set(float v, bool notify);
    void UpdateFill();
    float min_ = 0, max_ = 1, value_ = 0;
};

}  // namespace engine::ui
