// The game's picture table: every sprite name the boot and game scenes use, at build and as
// their views switch looks, has a look of its own (never the fallback's white square), and
// every picture that stands for something is a vector picture, not a bare badge.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/looks/sprite_looks.h"
#include "game/scene/boot_scene.h"
#include "game/scene/game_scene.h"
#include "game/scene/view_assets_builder.h"
#include "game/ui/button_state_look.h"
#include "game/ui/view_settings_controller.h"

namespace {

namespace ui = engine::ui;

// Every sprite a scene's images and world sprites name, active or not, with the other looks
// its buttons switch to.
void CollectSprites(engine::Scene& scene, std::set<std::string>& out) {
    for (const auto& o : scene.objects()) {
        if (auto* img = o->GetComponent<ui::Image>(); img && !img->sprite.empty())
            out.insert(img->sprite);
        if (auto* s = o->GetComponent<engine::SpriteRenderer>(); s && !s->sprite.empty())
            out.insert(s->sprite);
        if (auto* c = o->GetComponent<game::ViewSettingsController>()) {
            out.insert(c->spToggleOn);
            out.insert(c->spToggleOff);
        }
    }
}

std::set<std::string> GameSprites() {
    engine::LogSink quiet = engine::SetLogSink([](std::string_view) {});
    std::set<std::string> names;
    {
        engine::EngineConfig config;
        config.screenWidth = 540;
        config.screenHeight = 960;
        engine::Engine eng(std::move(config));
        eng.RegisterScene(game::kBootSceneName, game::BuildBootScene);
        eng.RegisterScene(game::kGameSceneName, [](engine::Scene& s) { game::BuildGameScene(s); });
        eng.LoadScene(game::kBootSceneName);
        eng.Frame(1.0f / 60);
        CollectSprites(eng.scene(), names);
        eng.LoadScene(game::kGameSceneName);
        for (int i = 0; i < 30; ++i) eng.Frame(1.0f / 60);
        CollectSprites(eng.scene(), names);
    }
    engine::SetLogSink(std::move(quiet));
    // The looks buttons and switches change to: usable and greyed, on and off.
    const std::set<std::string> built = names;
    for (const std::string& n : built) {
        names.insert(game::ButtonStateLook::Greyed(n));
        for (const char* state : {"_on", "_off"})
            if (n.ends_with("_on")) names.insert(n.substr(0, n.size() - 3) + state);
    }
    names.insert(game::view_assets::kSpMetaButtonActive);
    return names;
}

TEST(GameSprites, EverySpriteTheGameNamesHasALookOfItsOwn) {
    engine::gl::SpriteLooks looks;
    game::AddGameSpriteLooks(looks);
    const std::set<std::string> names = GameSprites();
    // The scenes hold what the table must cover: the upgrades, the corner buttons, the
    // switches' pictures, the gun, the hand, the logo.
    for (const char* must : {"icon_starting_level",
                             "icon_shield",
                             "icon_range",
                             "icon_power",
                             "icon_fire_rate",
                             "icon_income",
                             "icon_cleaner_width",
                             "icon_cleaner_power",
                             "icon_double_lasers",
                             "icon_money",
                             "btn_pause",
                             "btn_exit",
                             "btn_close",
                             "btn_settings",
                             "icon_music_off",
                             "icon_sound_on",
                             "icon_vibration_off",
                             "gun_fg",
                             "gun_bg",
                             "hand_pointer",
                             "logo"})
        EXPECT_TRUE(names.contains(must)) << must << " is no longer used: update this list";
    for (const std::string& n : names) {
        const engine::gl::SpriteLook& look = looks.Find(n);
        EXPECT_NE(&look, &looks.fallback) << n << " falls back to the white square";
        EXPECT_TRUE(look.mark.empty()) << n << " is drawn as text, not a picture";
        // A picture stands for something; the battery's parts are coloured by the play view.
        const bool picture = n.starts_with("icon_") || n.starts_with("gun_") ||
                             n == "hand_pointer" || n == "logo" || n.starts_with("btn_pause") ||
                             n.starts_with("btn_exit") || n.starts_with("btn_close") ||
                             n.starts_with("btn_settings");
        const bool parts = n.starts_with("icon_battery") || n.starts_with("btn_pause_") ||
                           n.starts_with("btn_exit_") || n.starts_with("gun_shine");
        if (picture && !parts) {
            EXPECT_FALSE(look.icon.empty()) << n << " has no picture";
        }
    }
}

}  // namespace
