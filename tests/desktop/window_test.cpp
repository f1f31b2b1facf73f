// The window itself, under Xvfb with Mesa's software GL: a script plays the merge stage and
// takes screenshots, and the pictures show the board, the batteries, the spawn button and the
// money where the game's layout and camera put them. Where to look comes from the same game
// played in this process (same screen, same store), never from fixed pixels.
//
// The window process runs with leak checks off: Mesa's drivers keep memory to the end and are
// unloaded before LeakSanitizer can name them. Address and undefined-behaviour checks stay
// on, and the renderer's own code is leak-checked by the unit tests of this suite.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/desktop/window_platform.h"
#include "app/session/script.h"
#include "app/session/ui_commands.h"
#include "desktop/screenshot.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/render/camera.h"
#include "engine/render/gl/png_io.h"
#include "engine/render/text_label.h"
#include "engine/ui/ui.h"
#include "game/core/level_manager.h"
#include "game/level/level_spawner.h"
#include "game/looks/sprite_looks.h"
#include "game/merge/grid_cell_controller.h"
#include "game/merge/grid_manager.h"
#include "game/merge/mergeable_controller.h"
#include "game/merge/mergeable_skin_controller.h"
#include "game/runner/camera_controller.h"
#include "game/scene/boot_scene.h"
#include "game/scene/game_scene.h"
#include "support/run_voltrun.h"

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;
using testsupport::Describe;
using testsupport::LoadShot;
using testsupport::ReadFile;
using testsupport::RunVoltrun;
using testsupport::SameShade;
using testsupport::ShellQuote;
using testsupport::Shot;
namespace ui = engine::ui;

constexpr int kWidth = desktop::kWindowWidth, kHeight = desktop::kWindowHeight;
constexpr float kDt = 1.0f / 60;

// Where things are and what colour they should be, from the game played in this process.
struct Reference {
    Vec2 batteryCell, emptyCell;  // screen points, origin bottom-left: the cells' tops
    Vec2 batteryBody;             // the bought battery's top, beside its level number
    Color cellColor, batteryColor;
    Vec2 spawnFacePoint;  // on the button's face, clear of everything drawn over it
    Color spawnFace;
    ui::Rect money;
    Color moneyColor;
};

Vec2 OnScreen(Vec3 world) {
    const Vec3 p = game::CameraController::Instance()->camera->WorldToScreenPoint(world);
    return {p.x, p.y};
}

Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The game as the window's starts it (the boot scene, then the game scene) on the window's
// screen, with `setup` applied to its store first, played as the scripts wait: until the play
// view has shown, then 1.5 s. The game's log lines are dropped while it lives.
class WindowGame {
  public:
    explicit WindowGame(const std::function<void(engine::Store&)>& setup)
        : saved_(engine::SetLogSink([this](std::string_view line) {
              if (line.find("ViewPlayController OnShow") != std::string_view::npos) shown_ = true;
          })),
          eng(Config()) {
        setup(eng.store());
        eng.RegisterScene(game::kBootSceneName, game::BuildBootScene);
        eng.RegisterScene(game::kGameSceneName, [](engine::Scene& s) { game::BuildGameScene(s); });
        eng.LoadScene(game::kBootSceneName);
        for (int i = 0; i < 60 * 60 && !shown_; ++i) eng.Frame(kDt);
        for (int i = 0; i < 90; ++i) eng.Frame(kDt);
    }
    ~WindowGame() { engine::SetLogSink(std::move(saved_)); }

  private:
    static engine::EngineConfig Config() {
        engine::EngineConfig config;
        config.screenWidth = kWidth;
        config.screenHeight = kHeight;
        return config;
    }
    bool shown_ = false;
    engine::LogSink saved_;

  public:
    engine::Engine eng;
};

std::optional<Reference> PlayReference(std::string& why) {
    WindowGame game([](engine::Store& store) {
        store.SetFloat("MoneyAmount", 1000);
        store.SetInt("Onboarding", 1);
    });
    engine::Engine& eng = game.eng;
    for (int k = 0; k < 2; ++k) {
        auto at = session::FindVisibleButtonCentre(eng.scene(), "spawn");
        if (!at) {
            why = at.error();
            return std::nullopt;
        }
        eng.input().TouchDown(0, *at);
        eng.Frame(kDt);
        eng.input().TouchUp(0);
        for (int i = 0; i < 3; ++i) eng.Frame(kDt);
    }
    for (int i = 0; i < 60; ++i) eng.Frame(kDt);

    std::vector<ui::WidgetInfo> widgets;
    ui::ListVisibleWidgets(eng.scene(), widgets);
    auto covered = [&](Vec2 p) {
        return std::any_of(widgets.begin(), widgets.end(),
                           [&](const ui::WidgetInfo& w) { return w.rect.Contains(p); });
    };
    Reference r;
    game::GridManager* grid = game::LevelManager::Instance()->levelSpawner->gridManager;
    std::optional<Vec2> battery, empty;
    for (game::GridCellController* cell : grid->GetCells()) {
        const engine::Transform& t = cell->transform();
        const Vec2 top = OnScreen(t.position() + t.up() * (0.5f * t.lossyScale().y));
        if (covered(top)) continue;
        if (game::MergeableController* m = cell->GetMergeable()) {
            if (battery) continue;
            auto* skin = m->object().GetComponentInChildren<game::MergeableSkinController>();
            if (!skin || skin->GetPrimaryRenderers().empty()) continue;
            const engine::MeshRenderer* body = skin->GetPrimaryRenderers().front();
            const engine::Transform& b = body->transform();
            // The body's top, off to the side of the cap and the number over it.
            r.batteryBody = OnScreen(b.position() + b.up() * b.lossyScale().y +
                                     b.right() * (0.3f * b.lossyScale().x));
            battery = top;
            r.batteryColor = body->EffectiveColor(engine::Material::MainColorId(), 0);
        } else if (!empty) {
            empty = top;
            r.cellColor = cell->mr->EffectiveColor(engine::Material::MainColorId(), 0);
        }
    }
    if (!battery || !empty) {
        why = "the board shows no uncovered battery and empty cell";
        return std::nullopt;
    }
    r.batteryCell = *battery;
    r.emptyCell = *empty;

    engine::gl::SpriteLooks looks;
    game::AddGameSpriteLooks(looks);
    bool spawn = false, money = false;
    for (size_t i = 0; i < widgets.size(); ++i) {
        const ui::WidgetInfo& w = widgets[i];
        if (w.kind == ui::WidgetKind::Button && w.name == "spawn" && !spawn) {
            const auto* face = w.object->GetComponent<ui::Image>();
            r.spawnFace = Multiply(face->color, looks.Find(face->sprite).tint);
            // A point of the face, 6 px in from its edges, outside every rect drawn after it
            // (its icon, its price, a hand pointing at it).
            auto clear = [&](Vec2 p) {
                for (size_t k = i + 1; k < widgets.size(); ++k) {
                    const ui::Rect& o = widgets[k].rect;
                    if (widgets[k].object == w.object) continue;  // the button's own face
                    if (p.x >= o.x - 2 && p.x <= o.xMax() + 2 && p.y >= o.y - 2 &&
                        p.y <= o.yMax() + 2)
                        return false;
                }
                return true;
            };
            const float inset = 6;
            for (float y : {w.rect.yMax() - inset, w.rect.y + inset, w.rect.center().y}) {
                for (float f = 0.15f; f <= 0.851f && !spawn; f += 0.05f) {
                    const Vec2 p{w.rect.x + w.rect.width * f, y};
                    if (clear(p)) {
                        r.spawnFacePoint = p;
                        spawn = true;
                    }
                }
                if (spawn) break;
            }
        }
        if (w.kind == ui::WidgetKind::Text && w.name == "money") {
            money = true;
            r.money = w.rect;
            r.moneyColor = w.object->GetComponent<ui::Text>()->color;
        }
    }
    if (!spawn || !money) {
        why = "the play view shows no spawn button (with a clear spot on its face) or money";
        return std::nullopt;
    }
    return r;
}

// Lit from above, top faces keep their own colour within a few percent (the light and the
// ambient floor add up to about 1 there), so a little tolerance covers lighting and blending.
constexpr float kTolerance = 0.08f;

// Sets stored values through the store tool, each "KEY TYPE VALUE".
testing::AssertionResult Store(const std::string& store, const std::vector<std::string>& sets) {
    for (const std::string& set : sets)
        if (RunVoltrun("store set " + set + " --store " + ShellQuote(store)).status != 0)
            return testing::AssertionFailure() << "store set " << set << " failed";
    return testing::AssertionSuccess();
}

// Plays the script `dir`/s.txt in the window under Xvfb on Mesa's software GL, with the store
// at `store` and the options `more`; the log, output and errors go to `dir`.
testing::AssertionResult PlayInWindow(const std::string& dir, const std::string& store,
                                      const std::string& more = "") {
    const std::string cmd =
        "xvfb-run -a -s '-screen 0 1280x1024x24' env LIBGL_ALWAYS_SOFTWARE=1 "
        "ASAN_OPTIONS=detect_leaks=0 " +
        ShellQuote(VOLTRUN_BINARY) + " play --store " + ShellQuote(store) + " --script " +
        ShellQuote(dir + "/s.txt") + " --log " + ShellQuote(dir + "/log") + " " + more + " >" +
        ShellQuote(dir + "/out") + " 2>" + ShellQuote(dir + "/err");
    const int raw = std::system(cmd.c_str());
    if (WIFEXITED(raw) && WEXITSTATUS(raw) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the window run failed:\n" << ReadFile(dir + "/err");
}

TEST(Window, TheMergeStageIsDrawnWhereTheLayoutPutsIt) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        FAIL() << "xvfb-run is missing: apt-get install xvfb (./voltrun test installs it)";
    std::string why;
    const std::optional<Reference> ref = PlayReference(why);
    ASSERT_TRUE(ref) << why;

    const std::string dir = testsupport::TempDir();
    const std::string store = dir + "/store.db";
    ASSERT_TRUE(Store(store, {"MoneyAmount float 1000", "Onboarding int 1"}));
    testsupport::WriteFile(dir + "/s.txt",
                           "wait-for ViewPlayController OnShow\n"
                           "wait 1.5\n"
                           "screenshot " +
                               dir +
                               "/empty.png\n"
                               "tap spawn\n"
                               "tap spawn\n"
                               "wait 1\n"
                               "screenshot " +
                               dir +
                               "/two.png\n"
                               "expect-store MoneyAmount 800\n"
                               "quit\n");
    ASSERT_TRUE(PlayInWindow(dir, store));
    EXPECT_EQ(ReadFile(dir + "/err").find("playing headless"), std::string::npos)
        << ReadFile(dir + "/err");

    Shot empty, two;
    ASSERT_TRUE(LoadShot(dir + "/empty.png", empty));
    ASSERT_TRUE(LoadShot(dir + "/two.png", two));
    for (const Shot* s : {&empty, &two}) {
        ASSERT_EQ(s->image.width, kWidth);
        ASSERT_EQ(s->image.height, kHeight);
        auto [colours, top] = s->Variety();
        EXPECT_GT(colours, 64u) << "a nearly blank frame";
        EXPECT_LT(top, 0.6f) << "one colour covers most of the frame";
        // The spawn button's face.
        const Vec2 face = ref->spawnFacePoint;
        EXPECT_GT(s->ShareNear(face, 2, ref->spawnFace, kTolerance), 0.9f)
            << "spawn face " << Describe(s->At(face)) << " expected " << Describe(ref->spawnFace);
        // The money's glyphs inside its rect.
        EXPECT_GT(s->ShareIn(ref->money, ref->moneyColor, kTolerance), 0.02f)
            << "no money text in its rect";
        // An empty cell shows the cell's own colour.
        EXPECT_GT(s->ShareNear(ref->emptyCell, 4, ref->cellColor, kTolerance), 0.9f)
            << "empty cell " << Describe(s->At(ref->emptyCell)) << " expected "
            << Describe(ref->cellColor);
    }
    // The cell a battery was bought onto: bare at first, then the battery's body.
    EXPECT_GT(empty.ShareNear(ref->batteryCell, 4, ref->cellColor, kTolerance), 0.9f)
        << "before buying: " << Describe(empty.At(ref->batteryCell));
    EXPECT_GT(two.ShareNear(ref->batteryBody, 4, ref->batteryColor, kTolerance), 0.15f)
        << "no battery " << Describe(ref->batteryColor) << " at its cell, found "
        << Describe(two.At(ref->batteryBody));
    EXPECT_LT(two.ShareNear(ref->batteryCell, 8, ref->cellColor, kTolerance), 0.7f);
}

// ---- The batteries' level numbers ---------------------------------------------------------

// A 5 x 5 board (level 15) with batteries of several levels and models, a free cell round
// each so no neighbour's number reaches into another's.
const char* const kLabelBoard =
    R"({"nRows":5,"nColumns":5,"listMergeableLevels":[1,0,3,0,5,0,0,0,0,0,7,0,9,0,12,)"
    R"(0,0,0,0,0,2,0,10,0,4]})";

struct LabelRef {
    int nLevel = 0;
    Vec2 label;        // where the layout puts the number
    float lineHeight;  // the label's line, in pixels
    Vec2 body;         // the battery's middle
    float bodyHalf;    // half its width, in pixels
    Color bodyColor, fill, outline;
};

std::vector<LabelRef> PlayLabelReference(std::string& why) {
    WindowGame game([](engine::Store& store) {
        store.SetFloat("MoneyAmount", 1000);
        store.SetInt("Onboarding", 1);
        store.SetInt("Stats_MaxFinishedLevel", 14);
        store.SetString("SavedGrid", kLabelBoard);
    });

    std::vector<LabelRef> out;
    const engine::Transform& eye = game::CameraController::Instance()->camera->transform();
    game::GridManager* grid = game::LevelManager::Instance()->levelSpawner->gridManager;
    for (game::GridCellController* cell : grid->GetCells()) {
        game::MergeableController* m = cell->GetMergeable();
        if (!m || !m->tmpLevelLabel) continue;
        const engine::TextLabel& text = *m->tmpLevelLabel;
        auto* skin = m->object().GetComponentInChildren<game::MergeableSkinController>();
        if (!skin || skin->GetPrimaryRenderers().empty()) continue;
        const engine::MeshRenderer* bodyRenderer = skin->GetPrimaryRenderers().front();
        LabelRef r;
        r.nLevel = m->GetLevel();
        const Vec3 at = text.transform().position();
        r.label = OnScreen(at);
        const float half = text.fontSize / 20;
        r.lineHeight = OnScreen(at + eye.up() * half).y - OnScreen(at - eye.up() * half).y;
        // The top of the (first) body, nearer the camera than the number's centre would put it
        // and to its side: what shows of the battery round its number.
        // The battery round its number: a box of most of a cell on screen.
        const Vec3 c = m->transform().position() + Vec3{0, 0.5f, 0};
        r.body = OnScreen(c);
        r.bodyHalf = 0.55f * r.lineHeight / (text.fontSize / 10);
        r.bodyColor = bodyRenderer->EffectiveColor(engine::Material::MainColorId(), 0);
        r.fill = text.color;
        r.outline = text.outlineColor;
        out.push_back(r);
    }
    if (out.size() < 9) why = "the saved board shows " + std::to_string(out.size()) + " batteries";
    return out;
}

// WCAG's contrast ratio of two colours: 1 (same) .. 21 (black on white).
float Contrast(Color a, Color b) {
    auto lum = [](Color c) {
        auto lin = [](float v) {
            return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
        };
        return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    };
    const float la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

TEST(Window, BatteryLevelsAreUprightLargeAndStandOutFromTheirBatteries) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        FAIL() << "xvfb-run is missing: apt-get install xvfb (./voltrun test installs it)";
    std::string why;
    const std::vector<LabelRef> refs = PlayLabelReference(why);
    ASSERT_TRUE(why.empty()) << why;

    const std::string dir = testsupport::TempDir();
    const std::string store = dir + "/store.db";
    ASSERT_TRUE(
        Store(store, {"MoneyAmount float 1000", "Onboarding int 1", "Stats_MaxFinishedLevel int 14",
                      "SavedGrid string " + ShellQuote(kLabelBoard)}));
    testsupport::WriteFile(dir + "/s.txt",
                           "wait-for ViewPlayController OnShow\nwait 1.5\n"
                           "screenshot " +
                               dir + "/board.png\nquit\n");
    ASSERT_TRUE(PlayInWindow(dir, store));
    Shot shot;
    ASSERT_TRUE(LoadShot(dir + "/board.png", shot));
    ASSERT_EQ(shot.image.width, kWidth);
    ASSERT_EQ(shot.image.height, kHeight);

    // At 540 x 960 a number is at least 28 px tall; the requirement grows with the screen.
    const float minHeight = 28.0f * static_cast<float>(kHeight) / 960;
    for (const LabelRef& r : refs) {
        SCOPED_TRACE("level " + std::to_string(r.nLevel));
        // The number's fill and rim, in a box round where the layout puts it.
        const float hw = 0.6f * r.lineHeight, hh = 0.7f * r.lineHeight;
        float top = -1, bottom = 1e9f, sx = 0, sy = 0;
        int fill = 0, rim = 0;
        Color rimSum{0, 0, 0, 0};
        for (float y = r.label.y - hh; y <= r.label.y + hh; y += 1)
            for (float x = r.label.x - hw; x <= r.label.x + hw; x += 1) {
                const Color c = shot.At({x, y});
                if (Shot::Close(c, r.fill, 0.1f)) {
                    ++fill;
                    top = std::max(top, y);
                    bottom = std::min(bottom, y);
                    sx += x;
                    sy += y;
                } else if (Shot::Close(c, r.outline, 0.12f)) {
                    ++rim;
                    rimSum = {rimSum.r + c.r, rimSum.g + c.g, rimSum.b + c.b, 1};
                }
            }
        ASSERT_GT(fill, 20) << "no number drawn at " << r.label.x << "," << r.label.y;
        const float height = top - bottom + 1;
        std::printf("battery level %d: number %.0f px tall (line %.1f px) at %.0f,%.0f\n", r.nLevel,
                    height, r.lineHeight, r.label.x, r.label.y);
        EXPECT_GE(height, minHeight);
        EXPECT_LE(height, r.lineHeight) << "one line, upright: no taller than the label's line";
        EXPECT_NEAR(sx / static_cast<float>(fill), r.label.x, 0.3f * r.lineHeight);
        EXPECT_NEAR(sy / static_cast<float>(fill), r.label.y, 0.3f * r.lineHeight)
            << "the number sits where the layout puts it";
        ASSERT_GT(rim, fill / 3) << "a rim round the number";
        const Color rimSeen{rimSum.r / static_cast<float>(rim), rimSum.g / static_cast<float>(rim),
                            rimSum.b / static_cast<float>(rim), 1};

        // The battery's own colour (in its light and shade) shows round its number, and the
        // number stands out of it:
        // its rim from the body, its fill from the rim.
        int bodyNear = 0;
        Color bodySum{0, 0, 0, 0};
        for (float y = r.body.y - r.bodyHalf; y <= r.body.y + r.bodyHalf; y += 1)
            for (float x = r.body.x - r.bodyHalf; x <= r.body.x + r.bodyHalf; x += 1) {
                const Color c = shot.At({x, y});
                if (!SameShade(c, r.bodyColor)) continue;
                ++bodyNear;
                bodySum = {bodySum.r + c.r, bodySum.g + c.g, bodySum.b + c.b, 1};
            }
        ASSERT_GT(bodyNear, 30) << "the battery " << Describe(r.bodyColor)
                                << " does not show round its number";
        const Color bodySeen{bodySum.r / static_cast<float>(bodyNear),
                             bodySum.g / static_cast<float>(bodyNear),
                             bodySum.b / static_cast<float>(bodyNear), 1};
        const float againstBody = std::max(Contrast(rimSeen, bodySeen), Contrast(r.fill, bodySeen));
        std::printf("  contrast: number against body %.1f, fill against rim %.1f\n", againstBody,
                    Contrast(r.fill, rimSeen));
        EXPECT_GE(againstBody, 3.0f) << "body " << Describe(bodySeen);
        EXPECT_GE(Contrast(r.fill, rimSeen), 7.0f);
    }
    std::printf("screenshot: %s/board.png\n", dir.c_str());
}

// Where the pause view's RESUME face is and its colour, from the game's layout at the window's
// size: a point of the face left of its label.
std::optional<std::pair<Vec2, Color>> ResumeFace(std::string& why) {
    engine::LogSink quiet = engine::SetLogSink([](std::string_view) {});
    struct Restore {
        engine::LogSink& sink;
        ~Restore() { engine::SetLogSink(std::move(sink)); }
    } restore{quiet};
    engine::EngineConfig config;
    config.screenWidth = kWidth;
    config.screenHeight = kHeight;
    engine::Engine eng(std::move(config));
    eng.RegisterScene(game::kGameSceneName, [](engine::Scene& s) { game::BuildGameScene(s); });
    eng.LoadScene(game::kGameSceneName);
    for (int i = 0; i < 2; ++i) eng.Frame(kDt);
    engine::Object* o = eng.scene().Find("resume");
    const auto* button = o ? o->GetComponent<ui::Button>() : nullptr;
    if (!button) {
        why = "the scene has no resume button";
        return std::nullopt;
    }
    engine::gl::SpriteLooks looks;
    game::AddGameSpriteLooks(looks);
    const auto* face = o->GetComponent<ui::Image>();
    const ui::Rect r = button->ScreenRect();
    return std::make_pair(Vec2{r.x + r.width * 0.06f, r.center().y},
                          Multiply(face->color, looks.Find(face->sprite).tint));
}

// Paused in the run: the pause view over the level, and two pictures a second apart show the
// same frame; after RESUME the level moves on and the view is gone.
TEST(Window, ThePauseViewHoldsAFrozenLevel) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        FAIL() << "xvfb-run is missing: apt-get install xvfb (./voltrun test installs it)";
    std::string why;
    const auto resume = ResumeFace(why);
    ASSERT_TRUE(resume) << why;

    const std::string dir = testsupport::TempDir();
    const std::string store = dir + "/store.db";
    ASSERT_TRUE(Store(store, {"MoneyAmount float 1000", "Onboarding int 1"}));
    testsupport::WriteFile(dir + "/s.txt",
                           "wait-for OnStageLoaded\nwait 2.5\n"
                           "tap spawn\ntap spawn\ntap spawn\ntap spawn\n"
                           "drag 0 1 0 0\ndrag 0 3 0 2\ntap go\n"
                           "wait-for OnStageChanged: </color>LevelRun\n"
                           "touch 270 480\nwait 2\nrelease\ntap pause\n"
                           "wait 0.5\nscreenshot " +
                               dir + "/a.png\nwait 1\nscreenshot " + dir +
                               "/b.png\ntap resume\nwait 1\nscreenshot " + dir + "/c.png\nquit\n");
    ASSERT_TRUE(PlayInWindow(dir, store));

    Shot a, b, c;
    for (auto [shot, name] : {std::pair{&a, "a"}, {&b, "b"}, {&c, "c"}})
        ASSERT_TRUE(LoadShot(dir + "/" + name + ".png", *shot));
    EXPECT_GT(a.Variety().first, 64u) << "a nearly blank frame";
    EXPECT_EQ(a.image.rgba, b.image.rgba) << "the paused world moved in a second";
    const auto [at, colour] = *resume;
    EXPECT_GT(a.ShareNear(at, 3, colour, kTolerance), 0.9f)
        << "RESUME face " << Describe(a.At(at)) << " expected " << Describe(colour);
    EXPECT_LT(c.ShareNear(at, 3, colour, kTolerance), 0.5f) << "the pause view is gone";
    size_t moved = 0;
    for (size_t i = 0; i < b.image.rgba.size(); ++i) moved += b.image.rgba[i] != c.image.rgba[i];
    EXPECT_GT(moved, b.image.rgba.size() / 10) << "the level went on after RESUME";
}

// The spawn button with the money for a battery, then at $0: the same face in the bright look
// and then in the one greyed look of unusable buttons, told apart on screen.
TEST(Window, ADisabledSpawnButtonLooksUnlikeAnEnabledOne) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        FAIL() << "xvfb-run is missing: apt-get install xvfb (./voltrun test installs it)";
    std::string why;
    const std::optional<Reference> ref = PlayReference(why);  // the same layout, any money
    ASSERT_TRUE(ref) << why;
    engine::gl::SpriteLooks looks;
    game::AddGameSpriteLooks(looks);
    const Color greyed = looks.Find("btn_spawn_disabled").tint;

    const std::string dir = testsupport::TempDir();
    const std::string store = dir + "/store.db";
    // Level 2: level 1 replays the tutorial, which tops the money up.
    ASSERT_TRUE(Store(
        store, {"MoneyAmount float 100", "Onboarding int 1", "Stats_MaxFinishedLevel int 1"}));
    testsupport::WriteFile(dir + "/s.txt",
                           "wait-for ViewPlayController OnShow\nwait 1.5\n"
                           "screenshot " +
                               dir +
                               "/enabled.png\n"
                               "tap spawn\nwait 1\n"
                               "screenshot " +
                               dir +
                               "/disabled.png\n"
                               "expect-store MoneyAmount 0\nquit\n");
    ASSERT_TRUE(PlayInWindow(dir, store));
    Shot enabled, disabled;
    ASSERT_TRUE(LoadShot(dir + "/enabled.png", enabled));
    ASSERT_TRUE(LoadShot(dir + "/disabled.png", disabled));
    const Vec2 face = ref->spawnFacePoint;
    EXPECT_GT(enabled.ShareNear(face, 2, ref->spawnFace, kTolerance), 0.9f)
        << "enabled face " << Describe(enabled.At(face)) << " expected "
        << Describe(ref->spawnFace);
    EXPECT_GT(disabled.ShareNear(face, 2, greyed, kTolerance), 0.9f)
        << "disabled face " << Describe(disabled.At(face)) << " expected " << Describe(greyed);
    const Color a = enabled.At(face), b = disabled.At(face);
    EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 0.3f)
        << "the two looks are hard to tell apart";
}

// ---- Icons ---------------------------------------------------------------------------------

// The colour that covers most of a look's picture, leaving out its face's own colour.
Color MainColour(const engine::gl::SpriteLook& look) {
    std::vector<std::pair<Color, float>> areas;
    for (const engine::gl::VectorShape& sh : look.icon.shapes) {
        if (look.tint.a > 0.5f && Shot::Close(sh.color, look.tint, 0.15f)) continue;
        float area = 0;
        switch (sh.kind) {
            case engine::gl::VectorKind::Circle:
                area = 3.14f * sh.size * sh.size;
                break;
            case engine::gl::VectorKind::Box:
                area = 4 * sh.b.x * sh.b.y;
                break;
            case engine::gl::VectorKind::Triangle:
                area = 2 * sh.b.x * sh.b.y;
                break;
            case engine::gl::VectorKind::Arc:
                area = 6.28f * sh.size * 2 * sh.width * sh.sweep / 360;
                break;
            case engine::gl::VectorKind::Segment: {
                const Vec2 d = sh.b - sh.a;
                area = 2 * sh.width * std::sqrt(d.x * d.x + d.y * d.y);
                break;
            }
        }
        auto it = std::find_if(areas.begin(), areas.end(), [&](const auto& a) {
            return Shot::Close(a.first, sh.color, 0.01f);
        });
        if (it == areas.end())
            areas.push_back({sh.color, area});
        else
            it->second += area;
    }
    auto top = std::max_element(areas.begin(), areas.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; });
    return top == areas.end() ? Color::Clear() : top->first;
}

// The square an image's picture fills, centred in its rect.
ui::Rect IconSquare(const ui::Rect& r, const engine::gl::SpriteLook& look) {
    const float half = std::min(r.width, r.height) * 0.5f * look.icon.scale;
    return {r.center().x - half, r.center().y - half, 2 * half, 2 * half};
}

struct UiLine {
    std::string view, kind, name, owner;  // owner: the last button listed before it
    ui::Rect rect;
};

std::vector<UiLine> ReadUiLines(const std::string& out) {
    std::vector<UiLine> lines;
    std::string owner;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] != '{') continue;
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.contains("rect")) continue;
        UiLine u{j.value("view", ""), j.value("kind", ""), j.value("name", ""), owner, {}};
        const auto r = j["rect"].get<std::vector<float>>();
        u.rect = {r[0], r[1], r[2], r[3]};
        if (u.kind == "button") owner = u.name;
        lines.push_back(u);
    }
    return lines;
}

// The sprite the layout gives a listed widget's picture (the game's own names).
std::string SpriteOf(const UiLine& u, bool musicOn) {
    if (u.kind == "button" && (u.name == "pause" || u.name == "exit" || u.name == "close"))
        return "btn_" + u.name;
    if (u.kind != "image") return {};
    if (u.name == "money-icon") return "icon_money";
    if (u.name != "icon") return {};
    if (u.owner.starts_with("upgrade-")) {
        std::string s = "icon_" + u.owner.substr(8);
        std::replace(s.begin(), s.end(), '-', '_');
        return s;
    }
    if (u.owner == "music") return musicOn ? "icon_music_on" : "icon_music_off";
    if (u.owner == "sound" || u.owner == "vibration") return "icon_" + u.owner + "_on";
    return {};
}

// The upgrades (the merge board's and the finish view's), the money, the corner buttons and
// the settings' switches show their pictures where the `ui` command says they are: each
// picture's main colour fills part of its square, not all of it, and a switch turned off is
// struck through in red.
TEST(Window, IconsAreDrawnWhereTheUiCommandPutsThem) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        FAIL() << "xvfb-run is missing: apt-get install xvfb (./voltrun test installs it)";
    engine::gl::SpriteLooks looks;
    game::AddGameSpriteLooks(looks);
    struct Stage {
        const char* name;
        const char* script;
        std::vector<std::string> expected;  // sprites that must be checked
    };
    const Stage stages[] = {
        {"merge",
         "wait-for ViewPlayController OnShow\nwait 1.5\n",
         {"icon_starting_level", "icon_shield", "icon_range", "icon_power", "icon_fire_rate",
          "icon_money", "btn_pause", "btn_exit"}},
        {"settings",
         "wait-for ViewPlayController OnShow\nwait 1\ntap pause\nwait 1\ntap pause-settings\n"
         "wait 1\ntap music\nwait 0.5\n",
         {"icon_music_off", "icon_sound_on", "icon_vibration_on", "btn_close"}},
        {"finish",
         "wait-for ViewPlayController OnShow\nwait 1\ntap spawn\ntap go\nwait 4\nkey W\n"
         "wait-for ViewPlayController OnHide\nwait 3\n",
         {"icon_income", "icon_cleaner_width", "icon_cleaner_power"}},
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.name);
        const std::string dir = testsupport::TempDir();
        const std::string store = dir + "/store.db";
        ASSERT_TRUE(Store(
            store, {"MoneyAmount float 1000", "Onboarding int 1", "Stats_MaxFinishedLevel int 3"}));
        testsupport::WriteFile(dir + "/s.txt", std::string(stage.script) + "ui\nscreenshot " + dir +
                                                   "/shot.png\nquit\n");
        ASSERT_TRUE(PlayInWindow(dir, store));
        Shot shot;
        ASSERT_TRUE(LoadShot(dir + "/shot.png", shot));
        const bool settings = std::string(stage.name) == "settings";
        const bool finish = std::string(stage.name) == "finish";
        std::set<std::string> checked;
        for (const UiLine& u : ReadUiLines(ReadFile(dir + "/log"))) {  // `ui` writes to the log
            // Under the settings view only its own widgets are in plain sight.
            if ((settings && u.view != "settings") || (finish && u.view != "finish")) continue;
            const std::string sprite = SpriteOf(u, !settings);
            if (sprite.empty()) continue;
            const engine::gl::SpriteLook& look = looks.Find(sprite);
            const Color main = MainColour(look);
            const ui::Rect square = IconSquare(u.rect, look);
            const float share = shot.ShareIn(square, main, kTolerance);
            EXPECT_GT(share, 0.04f) << sprite << ": no " << Describe(main) << " in its square, "
                                    << Describe(shot.At(square.center()));
            EXPECT_LT(share, 0.9f) << sprite << ": a flat square, no picture";
            const float red = shot.ShareIn(square, {0.86f, 0.26f, 0.24f, 1}, kTolerance);
            if (sprite.ends_with("_off")) {
                EXPECT_GT(red, 0.01f) << sprite << " is not struck through";
            } else if (sprite.ends_with("_on")) {
                EXPECT_LT(red, 0.002f) << sprite << " is struck through";
            }
            checked.insert(sprite);
        }
        for (const std::string& s : stage.expected)
            EXPECT_TRUE(checked.contains(s)) << s << " was not listed by the ui command";
    }
}

// A session in the window, recorded: its recording replayed headless logs the same lines and
// leaves the same store, through the merge stage, the run with a finger down, focus lost and
// back (the pause view), the debug key and the next level.
TEST(Window, ARecordedSessionReplaysHeadlessToTheSameLogAndStore) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        FAIL() << "xvfb-run is missing: apt-get install xvfb (./voltrun test installs it)";
    const std::string dir = testsupport::TempDir();
    const std::string store = dir + "/store.db";
    ASSERT_TRUE(Store(store, {"MoneyAmount float 1000", "Onboarding int 1"}));
    testsupport::WriteFile(dir + "/s.txt",
                           "wait-for OnStageLoaded\ntap spawn\ntap spawn\ndrag 0 1 0 0\ntap go\n"
                           "wait-for OnStageChanged: </color>LevelRun\n"
                           "touch 270 480\nsteer 120\nframes 20\nrelease\n"
                           "focus off\nframes 3\nfocus on\ntap resume\nframes 30\nkey W\n"
                           "wait-for ViewPlayController OnHide\nwait 1\ntap play\nframes 30\n"
                           "quit\n");
    const std::string recording = dir + "/session.rec";
    ASSERT_TRUE(PlayInWindow(dir, store, "--record " + ShellQuote(recording)));
    const std::string log = ReadFile(dir + "/log");
    ASSERT_NE(log.find("OnLevelCompleted"), std::string::npos) << log;
    ASSERT_NE(ReadFile(recording).find("\nscreen 540 960\n"), std::string::npos)
        << "the window's size:\n"
        << ReadFile(recording);

    const std::string replayed = dir + "/replayed.db";
    const auto replay =
        RunVoltrun("play --headless --store " + ShellQuote(replayed) + " --script " +
                       ShellQuote(recording) + " --log " + ShellQuote(dir + "/replay.log"),
                   dir + "/replay.err");
    ASSERT_EQ(replay.status, 0) << ReadFile(dir + "/replay.err");
    EXPECT_EQ(ReadFile(dir + "/replay.log"), log);
    const auto windowStore = RunVoltrun("store dump --store " + ShellQuote(store));
    const auto replayStore = RunVoltrun("store dump --store " + ShellQuote(replayed));
    EXPECT_EQ(replayStore.out, windowStore.out);
}

TEST(Window, TheScreenshotCommandTakesTheRestOfTheLineAsItsFile) {
    auto ok = session::ParseScript("screenshot shots/merge stage.png\n");
    ASSERT_TRUE(ok) << ok.error();
    ASSERT_EQ(ok->size(), 1u);
    EXPECT_EQ((*ok)[0].kind, session::CommandKind::Screenshot);
    EXPECT_EQ((*ok)[0].text, "shots/merge stage.png");
    EXPECT_EQ(session::ParseScript("wait 1\nscreenshot\n").error(),
              "line 2: screenshot needs a file name (screenshot FILE.png)");
}

TEST(Window, AScreenshotNeedsAWindowAndPlayFallsBackToHeadlessWithoutADisplay) {
    const std::string dir = testsupport::TempDir();
    testsupport::WriteFile(dir + "/s.txt", "frames 2\nscreenshot " + dir + "/x.png\n");
    auto headless = RunVoltrun(
        "play --headless --memory-store --log /dev/null --script " + ShellQuote(dir + "/s.txt"),
        dir + "/err");
    EXPECT_EQ(headless.status, 1);
    EXPECT_NE(ReadFile(dir + "/err").find("line 2: screenshot needs a window"), std::string::npos)
        << ReadFile(dir + "/err");

    // No display named: one line says so, and the game plays headless as asked.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY " + ShellQuote(VOLTRUN_BINARY) +
                            " play --memory-store --max-seconds 1 --log /dev/null 2>" +
                            ShellQuote(dir + "/err2");
    const int raw = std::system(cmd.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    const std::string err = ReadFile(dir + "/err2");
    EXPECT_NE(err.find("voltrun: no display ($DISPLAY and $WAYLAND_DISPLAY are unset); playing "
                       "headless"),
              std::string::npos)
        << err;
}

}  // namespace
