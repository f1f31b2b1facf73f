/*
 * Fills a table that gives sprites a drawn look, by name, out of simple shapes, colours and short
 * text marks. It sets a fallback first, then looks for whole name prefixes, then looks for single
 * names, many of which also fall under one of those prefixes. Two small helpers build the looks,
 * so an entry states just what differs: colour, corner radius or mark.
 */
#include "app/desktop/game_sprites.h"

#include <string>

namespace desktop {

namespace {

using engine::Color;
using engine::gl::ShapeKind;
using engine::gl::SpriteLook;

// Fields not set here keep SpriteLook's own defaults, so a rounded look gets no mark from this
// helper.
SpriteLook Rounded(Color tint, float radius = 0.3f) {
    SpriteLook l;
    l.shape = ShapeKind::RoundedRect;
    l.cornerRadius = radius;
    l.tint = tint;
    return l;
}

// An empty mark is the default, which leaves markColor without a use; callers that want text pass
// both.
SpriteLook Round(Color tint, std::string mark = {}, Color markColor = Color::White()) {
    SpriteLook l;
    l.shape = ShapeKind::Ellipse;
    l.tint = tint;
    l.mark = std::move(mark);
    l.markColor = markColor;
    return l;
}

constexpr Color kGreen{0.3f, 0.78f, 0.36f, 1};
constexpr Color kOrange{1.0f, 0.56f, 0.16f, 1};
constexpr Color kBlue{0.25f, 0.55f, 0.95f, 1};
constexpr Color kRed{0.86f, 0.26f, 0.24f, 1};
constexpr Color kGrey{0.42f, 0.45f, 0.53f, 1};
constexpr Color kDark{0.1f, 0.12f, 0.2f, 0.85f};
constexpr Color kIcon{0.96f, 0.97f, 1.0f, 0.95f};
constexpr Color kIconMark{0.14f, 0.2f, 0.36f, 1};
constexpr Color kHand{1.0f, 0.94f, 0.86f, 1};
constexpr Color kHandOutline{0.12f, 0.12f, 0.18f, 1};

}  // namespace

void AddGameSpriteLooks(engine::gl::SpriteLooks& looks) {
    looks.fallback = Rounded(Color::White(), 0.2f);
    looks.SetPrefix("btn_", Rounded(kBlue));
    looks.SetPrefix("icon_", Round(kIcon));
    // This prefix has no underscore, so it also covers a sprite named just "panel". The panels set
    // by name below differ from it in corner radius.
    looks.SetPrefix("panel", Rounded(Color::White(), 0.12f));
    looks.SetPrefix("battery_", Rounded({0.98f, 0.85f, 0.2f, 1}, 0.25f));

    looks.Set("btn_spawn", Rounded(kGreen));
    looks.Set("btn_play", Rounded(kGreen));
    looks.Set("btn_go", Round(kOrange));
    looks.Set("btn_meta_active", Rounded(kBlue, 0.18f));
    looks.Set("btn_meta_inactive", Rounded(kGrey, 0.18f));
    // On and off share a radius and differ only in colour, so the button keeps its outline when it
    // is switched. The two btn_meta looks are paired the same way.
    looks.Set("btn_toggle_on", Rounded(kGreen, 0.5f));
    looks.Set("btn_toggle_off", Rounded(kGrey, 0.5f));
    for (const char* name : {"btn_pause", "btn_exit", "btn_close", "btn_settings"})
        looks.Set(name, Round(kDark));
    // The pause view and the exit question: the way on in blue, the way out in red.
    looks.Set("btn_pause_settings", Rounded(kBlue));
    looks.Set("btn_pause_exit", Rounded(kRed));
    looks.Set("btn_exit_cancel", Rounded(kBlue));
    looks.Set("btn_exit_confirm", Rounded(kRed));
    looks.Set("panel_bottom", Rounded(Color::White(), 0.08f));
    // Background and fill get the same look, so their corners match; nothing here tells the two
    // apart.
    looks.Set("bar_background", Rounded(Color::White(), 1));
    looks.Set("bar_fill", Rounded(Color::White(), 1));
    // The hand is drawn by its parts (game/scene/view_assets_builder.cpp): a light glove with
    // a dark outline, so it reads over both the bright buttons and the dark panel.
    looks.Set("hand_pointer", Rounded(Color::Clear()));
    looks.Set("hand_finger", Rounded(kHand, 1));
    looks.Set("hand_palm", Rounded(kHand, 0.4f));
    looks.Set("hand_cuff", Rounded(kBlue, 0.4f));
    // The outline radii go with the parts: 0.45 is close to the 0.4 of palm and cuff, and the
    // round one has the finger's 1. Change them together.
    looks.Set("hand_outline", Rounded(kHandOutline, 0.45f));
    looks.Set("hand_outline_round", Rounded(kHandOutline, 1));
    looks.Set("panel_hud", Rounded(Color::White(), 0.3f));
    // Starts with none of the prefixes above, so this entry is its only look besides the fallback.
    looks.Set("LevelBarBackground", Rounded(kDark, 0.4f));

    looks.Set("icon_money", Round({1.0f, 0.8f, 0.2f, 1}, "$", {0.4f, 0.27f, 0.03f, 1}));
    // The battery icon is drawn by its body and cap, which the play view colours.
    looks.Set("icon_battery", Rounded(Color::Clear()));
    looks.Set("icon_battery_body", Rounded(Color::White(), 0.25f));
    looks.Set("icon_battery_cap", Rounded(Color::White(), 0.3f));
    struct Mark {
        const char* name;
        const char* mark;
    };
    constexpr Mark kMarks[] = {
        {"icon_starting_level", "LV"}, {"icon_shield", "+"},        {"icon_range", "<>"},
        {"icon_power", "!"},           {"icon_fire_rate", ">>"},    {"icon_income", "$"},
        {"icon_cleaner_width", "<->"}, {"icon_cleaner_power", "*"}, {"icon_double_lasers", "x2"},
    };
    // Every row shares the icon and mark colours, so a new marked icon needs only a row:
    // "icon_shield" becomes a pale ellipse with a dark "+". icon_money stays outside the table
    // because it has colours of its own.
    for (const Mark& m : kMarks) looks.Set(m.name, Round(kIcon, m.mark, kIconMark));
}

}  // namespace desktop
