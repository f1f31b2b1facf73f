/*
 * Draws the game's interface sprites from simple shapes and registers each under its sprite name.
 * Small builders make the faces (Rounded, Face, Round) and the pictures (Icon and the functions
 * that use it), and AddGameSpriteLooks combines them. Pictures use coordinates centred on 0 with y
 * upwards, roughly -1 to 1, and sizes given as half extents. Shapes later in a list cover earlier
 * ones, so their order is part of the picture. Nothing is kept here between calls: everything ends
 * up in the `looks` passed in.
 */
#include "game/looks/sprite_looks.h"

#include <string>
#include "engine/core/float_math.h"

namespace game {

namespace {

using engine::Color;
using engine::Vec2;
using engine::gl::Arc;
using engine::gl::Box;
using engine::gl::Circle;
using engine::gl::Segment;
using engine::gl::ShapeKind;
using engine::gl::SpriteLook;
using engine::gl::Triangle;
using engine::gl::VectorIcon;

constexpr Color kGreen{0.3f, 0.78f, 0.36f, 1};
constexpr Color kOrange{1.0f, 0.56f, 0.16f, 1};
constexpr Color kBlue{0.25f, 0.55f, 0.95f, 1};
constexpr Color kRed{0.86f, 0.26f, 0.24f, 1};
constexpr Color kGrey{0.42f, 0.45f, 0.53f, 1};
// Slightly see-through, so a disc in this colour lets some of the background show; anything that
// must hide what lies under it needs the same colour with alpha 1.
constexpr Color kDark{0.1f, 0.12f, 0.2f, 0.85f};
constexpr Color kIcon{0.96f, 0.97f, 1.0f, 0.95f};
constexpr Color kInk{0.14f, 0.2f, 0.36f, 1};  // dark lines on the light badges
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGold{1.0f, 0.8f, 0.2f, 1};
constexpr Color kGoldDark{0.85f, 0.55f, 0.08f, 1};
constexpr Color kCoinInk{0.55f, 0.33f, 0.02f, 1};
constexpr Color kYellow{1.0f, 0.84f, 0.16f, 1};
constexpr Color kSky{0.2f, 0.62f, 1.0f, 1};
constexpr Color kLaser{1.0f, 0.24f, 0.3f, 1};
constexpr Color kPurple{0.62f, 0.36f, 0.95f, 1};
constexpr Color kHand{1.0f, 0.9f, 0.78f, 1};
constexpr Color kHandLine{0.12f, 0.12f, 0.18f, 1};
constexpr Color kSteelDark{0.3f, 0.34f, 0.44f, 1};

// The base of the rectangular looks: no shading, shadow or picture, which callers add to the
// returned copy.
SpriteLook Rounded(Color tint, float radius = 0.3f) {
    SpriteLook l;
    l.shape = ShapeKind::RoundedRect;
    l.cornerRadius = radius;
    l.tint = tint;
    return l;
}

// A button's face: lit from above, floating on a soft shadow.
SpriteLook Face(Color tint, float radius = 0.3f) {
    SpriteLook l = Rounded(tint, radius);
    l.shade = 0.16f;
    l.shadow = 0.05f;
    return l;
}

// With no icon given this is a plain disc, as for the `icon_` prefix.
SpriteLook Round(Color tint, VectorIcon icon = {}) {
    SpriteLook l;
    l.shape = ShapeKind::Ellipse;
    l.tint = tint;
    l.icon = std::move(icon);
    return l;
}

// A picture alone, on no face of its own.
SpriteLook Picture(VectorIcon icon) {
    // The clear tint hides only the face; the shapes of the icon carry their own colours and still
    // show.
    SpriteLook l = Rounded(Color::Clear());
    l.icon = std::move(icon);
    return l;
}

// The scale shrinks the whole picture about its centre. The default 0.62 leaves a margin inside a
// round badge, while pictures without a face use values up to 1.
VectorIcon Icon(std::initializer_list<engine::gl::VectorShape> shapes, float scale = 0.62f) {
    VectorIcon icon;
    icon.shapes = shapes;
    icon.scale = scale;
    return icon;
}

// Works on its own copy, so the picture passed in stays without an outline.
VectorIcon Outlined(VectorIcon icon, float width, Color color = kHandLine) {
    icon.outline = width;
    icon.outlineColor = color;
    return icon;
}

// A coin with a dollar sign: the money counter's and the income upgrade's.
VectorIcon Coin(float scale) {
    // The gold disc is smaller and sits 0.06 higher than the dark one, so the rim is thin at the
    // top (1 - 0.96 = 0.04) and thick at the bottom (1 - 0.84 = 0.16), which reads as the coin's
    // edge. The two 250-degree arcs are the same arc turned by half a circle (170 and -10); they
    // meet at the centre and form the S that the upright stroke crosses.
    return Icon({Circle({0, 0}, 1.0f, kGoldDark), Circle({0, 0.06f}, 0.9f, kGold),
                 Arc({0, 0}, 0.72f, 0.05f, {1, 0.92f, 0.55f, 1}),
                 Arc({0, 0.22f}, 0.22f, 0.1f, kCoinInk, 170, 250),
                 Arc({0, -0.22f}, 0.22f, 0.1f, kCoinInk, -10, 250),
                 Segment({0, -0.62f}, {0, 0.62f}, 0.08f, kCoinInk)},
                scale);
}

// The settings view's switches: a picture of what each one silences, struck through when off.
VectorIcon Struck(VectorIcon icon, bool off) {
    // The wide dark stroke goes under the narrower red one and leaves an edge of 0.16 - 0.09 =
    // 0.07 on both sides, so the red line stands out from the white picture. Both are appended
    // last, or the picture would cover them.
    if (off) {
        icon.shapes.push_back(Segment({-0.78f, 0.78f}, {0.78f, -0.78f}, 0.16f, kDark));
        icon.shapes.push_back(Segment({-0.78f, 0.78f}, {0.78f, -0.78f}, 0.09f, kRed));
    }
    return icon;
}

VectorIcon Music() {
    // Two note heads, two stems and a beam. The beam uses the stems' top points as its ends, so
    // moving a stem means moving that end too.
    return Icon({Circle({-0.48f, -0.5f}, 0.26f, kWhite), Circle({0.42f, -0.34f}, 0.26f, kWhite),
                 Segment({-0.28f, -0.5f}, {-0.28f, 0.6f}, 0.08f, kWhite),
                 Segment({0.62f, -0.34f}, {0.62f, 0.76f}, 0.08f, kWhite),
                 Segment({-0.28f, 0.6f}, {0.62f, 0.76f}, 0.14f, kWhite)},
                0.8f);
}

VectorIcon Sound() {
    // The turned triangle overlaps the box to make one loudspeaker; the two waves share a centre,
    // so they stay parallel.
    return Icon({Box({-0.58f, 0}, {0.2f, 0.24f}, 0.06f, kWhite),
                 Triangle({-0.36f, 0}, {0.5f, 0.36f}, kWhite, 90, 0.04f),
                 Arc({-0.1f, 0}, 0.42f, 0.07f, kWhite, 45, 90),
                 Arc({-0.1f, 0}, 0.72f, 0.07f, kWhite, 45, 90)},
                0.8f);
}

VectorIcon Vibration() {
    // The dark screen and button must follow the white body to be seen. Each side's three strokes
    // share their end points to make one zigzag, and the right side is the left with x negated.
    return Icon(
        {Box({0, 0}, {0.34f, 0.62f}, 0.12f, kWhite),
         Box({0, 0.04f}, {0.24f, 0.44f}, 0.04f, kSteelDark), Circle({0, -0.52f}, 0.05f, kSteelDark),
         Segment({-0.56f, 0.36f}, {-0.68f, 0.12f}, 0.06f, kWhite),
         Segment({-0.68f, 0.12f}, {-0.56f, -0.12f}, 0.06f, kWhite),
         Segment({-0.56f, -0.12f}, {-0.68f, -0.36f}, 0.06f, kWhite),
         Segment({0.56f, 0.36f}, {0.68f, 0.12f}, 0.06f, kWhite),
         Segment({0.68f, 0.12f}, {0.56f, -0.12f}, 0.06f, kWhite),
         Segment({0.56f, -0.12f}, {0.68f, -0.36f}, 0.06f, kWhite)},
        0.8f);
}

VectorIcon Gear(Color color, Color hole) {
    // Bars at 0, 45, 90 and 135 degrees give eight teeth, each reaching 0.94 - 0.7 = 0.24 beyond
    // the hub. The hub is added after the bars to cover their crossing. The hole is painted, not
    // cut out, so `hole` has to match the face behind the gear.
    VectorIcon icon = Icon({}, 0.52f);
    for (int k = 0; k < 4; ++k)  // each bar makes two opposite teeth
        icon.shapes.push_back(
            Box({0, 0}, {0.19f, 0.94f}, 0.05f, color, 45.0f * static_cast<float>(k)));
    icon.shapes.push_back(Circle({0, 0}, 0.7f, color));
    icon.shapes.push_back(Circle({0, 0}, 0.3f, hole));
    return icon;
}

// The laser gun the finish view fills toward the next one, side on, pointing right: grip,
// body with its charge stripe, sight, barrel with its coils, muzzle. Wider than tall: it
// reaches past the square to fill its 2:1 rect. Light greys, so the image's colour paints it.
VectorIcon Gun(Color body, Color dark, Color glow) {
    // Runs from x = -1.3 at the back of the body to 1.81 at the muzzle. The grip comes first so
    // that the body covers its top; the stripe, coils and muzzle come after the parts they sit on.
    return Icon({Box({-0.62f, -0.42f}, {0.27f, 0.46f}, 0.12f, dark, 12),
                 Box({-0.2f, 0.2f}, {1.1f, 0.38f}, 0.2f, body),
                 Box({-0.62f, 0.66f}, {0.26f, 0.1f}, 0.05f, dark),
                 Box({-0.25f, 0.2f}, {0.75f, 0.1f}, 0.08f, glow),
                 Box({1.24f, 0.28f}, {0.48f, 0.17f}, 0.08f, body),
                 Box({1.06f, 0.28f}, {0.05f, 0.23f}, 0.03f, dark),
                 Box({1.34f, 0.28f}, {0.05f, 0.23f}, 0.03f, dark),
                 Box({1.72f, 0.28f}, {0.09f, 0.26f}, 0.05f, dark)},
                1.0f);
}

// A lightning bolt as a zigzag of three strokes, added to `icon`.
VectorIcon Bolt(Color color, float size, Vec2 at, float halfWidth, VectorIcon icon) {
    // Four corners joined in order give the three strokes. `size` scales the corners but not the
    // stroke, so a smaller bolt needs a smaller halfWidth as well: the logo's bolt halves both,
    // 0.5 and 0.085 against 1 and 0.17 for the power icon. With size 0.5 at (0, -0.06) the top
    // corner lands on (0.15, 0.315).
    const Vec2 p[4] = {{0.3f, 0.75f}, {-0.22f, 0.02f}, {0.22f, -0.02f}, {-0.3f, -0.75f}};
    for (int i = 0; i < 3; ++i)
        icon.shapes.push_back(Segment(at + p[i] * size, at + p[i + 1] * size, halfWidth, color));
    return icon;
}

}  // namespace

// Prefixes give whole families a default look, and the names set after them are the exceptions:
// `btn_spawn` is green although `btn_` is blue. A new button therefore needs an entry only when it
// differs from its family.
void AddGameSpriteLooks(engine::gl::SpriteLooks& looks) {
    looks.fallback = Rounded(Color::White(), 0.2f);
    looks.SetPrefix("btn_", Face(kBlue));
    looks.SetPrefix("icon_", Round(kIcon));
    looks.SetPrefix("panel", Rounded(Color::White(), 0.12f));
    looks.SetPrefix("battery_", Rounded({0.98f, 0.85f, 0.2f, 1}, 0.25f));

    looks.Set("btn_spawn", Face(kGreen));
    looks.Set("btn_play", Face(kGreen));
    // Face makes rectangles only, so the round button gets its shading and shadow by hand.
    SpriteLook go = Round(kOrange);
    go.shade = 0.16f;
    go.shadow = 0.04f;
    looks.Set("btn_go", go);
    // Both states share one radius, as the two toggle looks below do, so switching changes the
    // colour and not the outline.
    looks.Set("btn_meta_active", Face(kBlue, 0.18f));
    looks.Set("btn_meta_inactive", Face(kGrey, 0.18f));
    looks.Set("btn_toggle_on", Face(kGreen, 0.5f));
    looks.Set("btn_toggle_off", Face(kGrey, 0.5f));
    // The corner buttons: a white picture on a dark disc, over any background.
    looks.Set("btn_pause", Round(kDark, Icon({Box({-0.34f, 0}, {0.16f, 0.62f}, 0.08f, kWhite),
                                              Box({0.34f, 0}, {0.16f, 0.62f}, 0.08f, kWhite)},
                                             0.5f)));
    // Two crossing diagonals, built once and used for both the exit and the close button.
    const VectorIcon cross = Icon({Segment({-0.6f, -0.6f}, {0.6f, 0.6f}, 0.16f, kWhite),
                                   Segment({-0.6f, 0.6f}, {0.6f, -0.6f}, 0.16f, kWhite)},
                                  0.46f);
    looks.Set("btn_exit", Round(kDark, cross));
    looks.Set("btn_close", Round(kDark, cross));
    // The hole is kDark with full alpha. At kDark's own 0.85 the white hub beneath would shine
    // through and turn the hole grey.
    looks.Set("btn_settings", Round(kDark, Gear(kWhite, {0.1f, 0.12f, 0.2f, 1})));
    // The pause view and the exit question: the way on in blue, the way out in red.
    looks.Set("btn_pause_settings", Face(kBlue));
    looks.Set("btn_pause_exit", Face(kRed));
    // Their pictures, white on the faces: on, the gear, and out through a door.
    looks.Set("pause_icon_resume",
              Picture(Icon({Triangle({0.12f, 0}, {0.62f, 0.72f}, kWhite, -90, 0.1f)}, 0.7f)));
    // Here the hole takes the blue of the `btn_pause_settings` face, so changing that face means
    // changing this colour too.
    looks.Set("pause_icon_settings", Picture(Gear(kWhite, kBlue)));
    // Three strokes leave the door frame open on the right, and the arrow starts inside it and
    // passes out through the gap.
    looks.Set("pause_icon_exit",
              Picture(Icon({Segment({-0.15f, 0.8f}, {-0.8f, 0.8f}, 0.12f, kWhite),
                            Segment({-0.8f, 0.8f}, {-0.8f, -0.8f}, 0.12f, kWhite),
                            Segment({-0.8f, -0.8f}, {-0.15f, -0.8f}, 0.12f, kWhite),
                            Segment({-0.35f, 0}, {0.45f, 0}, 0.14f, kWhite),
                            Triangle({0.62f, 0}, {0.34f, 0.36f}, kWhite, -90, 0.06f)},
                           0.8f)));
    looks.Set("btn_exit_cancel", Face(kBlue));
    looks.Set("btn_exit_confirm", Face(kRed));
    looks.Set("panel_bottom", Rounded(Color::White(), 0.08f));
    SpriteLook rounded = Rounded(Color::White(), 0.12f);
    rounded.shadow = 0.015f;
    looks.Set("panel_rounded", rounded);
    // Background and fill have the same full rounding, so their ends match when the bar is full.
    looks.Set("bar_background", Rounded(Color::White(), 1));
    looks.Set("bar_fill", Rounded(Color::White(), 1));
    // A pointing glove, fingertip at the top a third from the left (where the tutorial puts
    // the rect's pivot), outlined dark so it reads over bright buttons and the dark panel.
    looks.Set("hand_pointer",
              Picture(Outlined(Icon({Box({-0.3f, 0.3f}, {0.15f, 0.6f}, 0.15f, kHand),
                                     Box({0.12f, -0.3f}, {0.52f, 0.46f}, 0.3f, kHand),
                                     Box({0.0f, 0.06f}, {0.13f, 0.24f}, 0.13f, kHand),
                                     Box({0.27f, 0.02f}, {0.13f, 0.22f}, 0.13f, kHand),
                                     Box({0.52f, -0.04f}, {0.12f, 0.2f}, 0.12f, kHand),
                                     Segment({-0.7f, -0.12f}, {-0.36f, -0.34f}, 0.14f, kHand),
                                     Box({0.1f, -0.86f}, {0.44f, 0.12f}, 0.06f, kBlue)},
                                    1.0f),
                               0.07f)));
    // White, like the other plain panels, which leaves the colour to the image that uses it.
    looks.Set("panel_hud", Rounded(Color::White(), 0.3f));
    looks.Set("LevelBarBackground", Rounded(kDark, 0.4f));

    // Without a badge the coin can fill nearly the whole sprite; the income upgrade draws the same
    // coin at 0.66 to fit inside its disc.
    looks.Set("icon_money", Picture(Coin(0.98f)));
    // The battery icon is drawn by its body and cap, which the play view colours.
    looks.Set("icon_battery", Rounded(Color::Clear()));
    looks.Set("icon_battery_body", Rounded(Color::White(), 0.25f));
    looks.Set("icon_battery_cap", Rounded(Color::White(), 0.3f));

    // The upgrades: a coloured picture on a light badge.
    looks.Set("icon_starting_level",
              Round(kIcon, Icon({Segment({-0.6f, 0.0f}, {0, 0.6f}, 0.17f, kGreen),
                                 Segment({0, 0.6f}, {0.6f, 0.0f}, 0.17f, kGreen),
                                 Segment({-0.6f, -0.55f}, {0, 0.05f}, 0.17f, kGreen),
                                 Segment({0, 0.05f}, {0.6f, -0.55f}, 0.17f, kGreen)})));
    // The box and the downward triangle have the same half width, 0.66, so the sides run on
    // without a step; the two white boxes cross on top as a plus.
    looks.Set("icon_shield",
              Round(kIcon, Icon({Box({0, 0.3f}, {0.66f, 0.5f}, 0.18f, kSky),
                                 Triangle({0, -0.32f}, {0.66f, 0.6f}, kSky, 180, 0.12f),
                                 Box({0, 0.3f}, {0.1f, 0.34f}, 0.04f, kWhite),
                                 Box({0, 0.36f}, {0.34f, 0.1f}, 0.04f, kWhite)})));
    // The ticks start at 0.66, the radius of the outer ring, and end at 0.98, so they touch the
    // ring and point outwards on all four sides.
    looks.Set(
        "icon_range",
        Round(kIcon, Icon({Arc({0, 0}, 0.66f, 0.11f, kRed), Arc({0, 0}, 0.3f, 0.1f, kRed),
                           Circle({0, 0}, 0.1f, kRed), Segment({0, 0.66f}, {0, 0.98f}, 0.08f, kInk),
                           Segment({0, -0.66f}, {0, -0.98f}, 0.08f, kInk),
                           Segment({0.66f, 0}, {0.98f, 0}, 0.08f, kInk),
                           Segment({-0.66f, 0}, {-0.98f, 0}, 0.08f, kInk)})));
    // The dark gold outline keeps the yellow bolt readable on the nearly white badge.
    looks.Set("icon_power",
              Round(kIcon, Outlined(Bolt(kYellow, 1, {0, 0}, 0.17f, Icon({})), 0.08f, kGoldDark)));
    // Two equal triangles, one behind the other, both turned to point right.
    looks.Set("icon_fire_rate",
              Round(kIcon, Icon({Triangle({-0.3f, 0}, {0.5f, 0.42f}, kOrange, -90, 0.06f),
                                 Triangle({0.34f, 0}, {0.5f, 0.42f}, kOrange, -90, 0.06f)})));
    looks.Set("icon_income", Round(kIcon, Coin(0.66f)));
    // A two-headed arrow between two upright lines at x = -0.95 and 0.95; the heads are turned by
    // 90 and -90 degrees so that they point away from each other.
    looks.Set("icon_cleaner_width",
              Round(kIcon, Icon({Segment({-0.52f, 0}, {0.52f, 0}, 0.12f, kPurple),
                                 Triangle({-0.62f, 0}, {0.32f, 0.3f}, kPurple, 90, 0.04f),
                                 Triangle({0.62f, 0}, {0.32f, 0.3f}, kPurple, -90, 0.04f),
                                 Segment({-0.95f, -0.5f}, {-0.95f, 0.5f}, 0.07f, kInk),
                                 Segment({0.95f, -0.5f}, {0.95f, 0.5f}, 0.07f, kInk)})));
    {
        // A burst: rays round a core.
        VectorIcon burst = Icon({});
        for (int k = 0; k < 8; ++k) {
            // Even rays are long and odd ones short. Sine goes to x and cosine to y, so k = 0
            // points straight up and the turn is clockwise: k = 1 ends near (0.44, 0.44), k = 2 at
            // (0.95, 0).
            const float len = k % 2 ? 0.62f : 0.95f;
            const float a = 3.14159265f * 0.25f * static_cast<float>(k);
            burst.shapes.push_back(
                Segment({0, 0}, {len * engine::Sin(a), len * engine::Cos(a)}, 0.11f, kPurple));
        }
        // Added after the rays to cover the place where they all meet.
        burst.shapes.push_back(Circle({0, 0}, 0.34f, kPurple));
        burst.shapes.push_back(Circle({0, 0}, 0.16f, kWhite));
        looks.Set("icon_cleaner_power", Round(kIcon, burst));
    }
    // Each beam is drawn twice on the same line, wide in red and then narrow in white for a bright
    // core. The boxes reach up to -0.62 + 0.3 = -0.32, right below the start of the beams at -0.3.
    looks.Set("icon_double_lasers",
              Round(kIcon, Icon({Segment({-0.32f, -0.3f}, {-0.32f, 0.9f}, 0.14f, kLaser),
                                 Segment({0.32f, -0.3f}, {0.32f, 0.9f}, 0.14f, kLaser),
                                 Segment({-0.32f, -0.3f}, {-0.32f, 0.9f}, 0.05f, kWhite),
                                 Segment({0.32f, -0.3f}, {0.32f, 0.9f}, 0.05f, kWhite),
                                 Box({-0.32f, -0.62f}, {0.2f, 0.3f}, 0.08f, kInk),
                                 Box({0.32f, -0.62f}, {0.2f, 0.3f}, 0.08f, kInk)})));
    // Each pass sets one state of the three switches, giving names such as `icon_music_on` and
    // `icon_music_off`; the suffix has to match the struck-through picture.
    for (bool off : {false, true}) {
        const char* state = off ? "_off" : "_on";
        looks.Set(std::string("icon_music") + state, Picture(Struck(Music(), off)));
        looks.Set(std::string("icon_sound") + state, Picture(Struck(Sound(), off)));
        looks.Set(std::string("icon_vibration") + state, Picture(Struck(Vibration(), off)));
    }

    // All parts are white, so the whole gun takes on one flat colour as a silhouette. `gun_fg`
    // uses the same shapes with greys, so the two line up exactly when laid over each other.
    looks.Set("gun_bg", Picture(Gun(kWhite, kWhite, kWhite)));
    looks.Set("gun_fg", Picture(Gun({0.85f, 0.86f, 0.9f, 1}, {0.5f, 0.52f, 0.6f, 1}, kWhite)));
    looks.Set("gun_shine", Round({1, 1, 1, 0.5f}));

    // The boot screen's mark: a battery with a bolt, ringed in the title's gold.
    looks.Set("logo",
              Picture(Bolt(kYellow, 0.5f, {0, -0.06f}, 0.085f,
                           Icon({Circle({0, 0}, 0.98f, {0.98f, 0.78f, 0.18f, 1}),
                                 Circle({0, 0}, 0.86f, {0.09f, 0.11f, 0.2f, 1}),
                                 Box({0, -0.06f}, {0.36f, 0.56f}, 0.12f, kGreen),
                                 Box({0, 0.56f}, {0.16f, 0.08f}, 0.04f, kGreen),
                                 Box({0, -0.06f}, {0.27f, 0.47f}, 0.08f, {0.2f, 0.6f, 0.26f, 1})},
                                1.0f))));
}

}  // namespace game
