// The web front end: the game in a browser page, drawn through WebGL2, its progress kept in
// IndexedDB.
//
// The page is one platform of the session every front end plays (app/session): its surface is
// the canvas, its clock the browser's animation frames, its sound Web Audio, its input the
// page's touches, mouse and keys.
//
// Boot: main mounts the IndexedDB folder and loads it (asynchronous); once it is in memory the
// page calls voltrun_start, which opens the snapshot store, starts the session and the frame
// loop on the browser's animation frames. After every frame that wrote the store the
// folder is synced back to IndexedDB (one sync at a time), and again when the page is hidden.
//
// From its address the page can also play a bot run, `voltrun.html?bot=casual&levels=N`: the
// bot plays as fast as the page can step (the same frames of exactly 1/60 s, so the console
// gets the log lines a native `--bot casual --levels N` run of the same screen and store
// logs), then the game quits as a native run's does and the page stops.
//
// The page's own API (window.voltrun: the store as JSON, where a button is, frame counts) only
// reads; the game's state changes through a player's input alone.
#include <GLES3/gl3.h>
#include <GLFW/glfw3.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#ifdef VOLTRUN_WEB_RENDERER
#include "engine/render/gl/letterbox.h"
#include "engine/render/gl/renderer.h"
#include "game/looks/backdrop_look.h"
#include "game/looks/sprite_looks.h"
#endif
#include "app/session/bots.h"
#include "app/session/platform.h"
#include "app/session/recorder.h"
#include "app/session/session.h"
#include "app/session/store_opening.h"
#include "app/session/store_text.h"
#include "app/session/world_probe.h"
#include "engine/audio/openal/openal_backend.h"
#include "engine/engine.h"
#include "engine/log/log.h"
#include "engine/store/snapshot_store.h"
#include "engine/ui/event_system.h"
#include "engine/ui/widget_query.h"
#include "engine/ui/widgets.h"
#include "game/audio/sound_recipes.h"

extern "C" {
// library_voltrun.js
void voltrun_js_boot(const char* folder);
void voltrun_js_sync();
void voltrun_js_log(const char* text, int length);
void voltrun_js_vibrate(int ms);
void voltrun_js_keep_awake(int on);
void voltrun_js_canvas_size(int* width, int* height);
void voltrun_js_safe_area(int* topBottomLeftRight);
void voltrun_js_first_frame();
void voltrun_js_fatal(const char* text);
char* voltrun_js_address_value(const char* name);  // malloc'd, or null when not in the address
}

namespace web {

namespace {

constexpr const char* kStoreFolder = "/voltrun";
constexpr const char* kStorePath = "/voltrun/store.snap";
constexpr double kFrameSeconds = static_cast<double>(session::kFrameSeconds);
constexpr double kFrameSlack = 0.004;
// Behind by more (a slow machine, a hidden tab) and the game slows down rather than
// racing through the gap.
constexpr double kMaxFrameSeconds = 4 * kFrameSeconds;
constexpr int kMaxStepsPerPicture = 4;

// Where the game sits in the canvas, in drawing-buffer pixels from the bottom-left: all of a
// portrait phone's, a centred 9:16 column of a wide window's.
struct Area {
    int x = 0, y = 0, width = 0, height = 0;
};

void PlayHaptic(const engine::HapticEvent& e);

class PagePlatform : public session::Platform {
  public:
    void Attach(session::Session& s) override { s.engine().haptics().SetOutput(PlayHaptic); }
    void TakeInput(std::vector<session::PlatformInput>& into) override {
        into.insert(into.end(), input_.begin(), input_.end());
        input_.clear();
    }
    void EndFrame(engine::Engine&) override {}  // drawn once per animation frame, in Frame
    bool Closed() const override { return false; }
    engine::Status Screenshot(const std::string&) override {
        return engine::Fail("the page takes no screenshots (its test reads the canvas)");
    }
    void ShowMessage(const std::string& text) override { voltrun_js_fatal(text.c_str()); }

    // What the page reported since the last frame, for the next one.
    void Queue(session::PlatformInput e) { input_.push_back(e); }

  private:
    std::vector<session::PlatformInput> input_;
};

struct App {
    PagePlatform platform;
    session::Session session{&platform};
    engine::Engine* eng = nullptr;  // the session's
    engine::SnapshotSyncGate sync;
    GLFWwindow* window = nullptr;
#ifdef VOLTRUN_WEB_RENDERER
    std::unique_ptr<engine::gl::Renderer> renderer;
#endif
    double lastFrameMs = -1;
    double due = 0;  // real seconds not yet played
    int width = 0;   // the canvas's drawing buffer
    int height = 0;
    Area game;
    engine::ScreenInsets pageInsets;  // the canvas's, as the page reports them
    int64_t frames = 0;               // pictures drawn
    bool keepAwake = false;
    bool syncFailing = false;
    // A bot run from the address (null: the player plays).
    std::unique_ptr<session::Bot> bot;
    std::string botName;
    int botLevels = 0;  // 0: until the bot can do no more
    // ?record=1: the session written down as it plays, for the page to download.
    std::ostringstream recording;
    std::unique_ptr<session::Recorder> recorder;
};

App* g_app = nullptr;

void Warn(const std::string& text) {
    std::fprintf(stderr, "voltrun: %s\n", text.c_str());
}

void OnStoreWritten() {
    if (g_app && g_app->sync.Wrote()) voltrun_js_sync();
}

void PlayHaptic(const engine::HapticEvent& e) {
    // Emphasis pulses are short and scale with their amplitude; a plain vibration is long.
    int ms = e.kind == engine::HapticEvent::Kind::Vibrate
                 ? 400
                 : static_cast<int>(std::lround(10.0 + 40.0 * static_cast<double>(e.amplitude)));
    voltrun_js_vibrate(ms);
}

Area GameArea(int width, int height) {
#ifdef VOLTRUN_WEB_RENDERER
    const engine::gl::Viewport vp = engine::gl::Letterbox(width, height);
    return {vp.x, vp.y, vp.width, vp.height};
#else
    return {0, 0, width, height};
#endif
}

// Fails with why nothing can be drawn.
engine::Status CreateWindow(App& app) {
    if (!glfwInit()) return engine::Fail("This browser cannot draw the game (no window).");
    glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
    glfwWindowHint(GLFW_DEPTH_BITS, 24);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    glfwWindowHint(GLFW_ALPHA_BITS, 0);
    glfwWindowHint(GLFW_SAMPLES, 0);
    app.window = glfwCreateWindow(app.width, app.height, "Voltrun", nullptr, nullptr);
    if (!app.window) return engine::Fail("This browser cannot draw the game (no WebGL2).");
    glfwMakeContextCurrent(app.window);
#ifdef VOLTRUN_WEB_RENDERER
    app.renderer = std::make_unique<engine::gl::Renderer>();
    engine::gl::RendererConfig look;
    look.backdrop = game::GameBackdrop();
    if (engine::Status init = app.renderer->Init(look); !init) {
        app.renderer.reset();
        return engine::Fail("The game cannot draw here: " + init.error());
    }
    game::AddGameSpriteLooks(app.renderer->sprites());
#endif
    return {};
}

engine::ScreenInsets PageInsets() {
    int v[4] = {};
    voltrun_js_safe_area(v);
    return {v[0], v[1], v[2], v[3]};
}

// The part of the page's insets inside the game's area.
engine::ScreenInsets GameInsets(const App& app) {
#ifdef VOLTRUN_WEB_RENDERER
    const engine::gl::Viewport vp{app.game.x, app.game.y, app.game.width, app.game.height};
    return engine::gl::InsetsInside(app.pageInsets, app.width, app.height, vp);
#else
    return app.pageInsets;
#endif
}

// The canvas's drawing buffer follows its size on the page, and the interface the page's
// safe area (a phone turned, a URL bar gone).
void FollowCanvasSize(App& app) {
    int w = 0, h = 0;
    voltrun_js_canvas_size(&w, &h);
    const engine::ScreenInsets insets = PageInsets();
    if (w == app.width && h == app.height && insets == app.pageInsets) return;
    if (w != app.width || h != app.height) {
        app.width = w;
        app.height = h;
        app.game = GameArea(w, h);
        if (app.window) glfwSetWindowSize(app.window, w, h);
        app.session.SetScreenSize(app.game.width, app.game.height);
    }
    app.pageInsets = insets;
    app.session.SetSafeArea(GameInsets(app));
}

void Draw(App& app) {
    if (!app.window) return;
#ifdef VOLTRUN_WEB_RENDERER
    if (app.renderer && app.eng->HasScene()) {
        const engine::gl::Viewport vp{app.game.x, app.game.y, app.game.width, app.game.height};
        app.renderer->Render(app.eng->scene(), app.width, app.height, vp);
        return;
    }
#endif
    glViewport(0, 0, app.width, app.height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// A bot run steps this long per picture: as fast as the page can while it still draws.
constexpr double kBotMsPerPicture = 12;

// As a native run's limits: the levels played, or a bot with nothing left to do.
bool BotRunOver(App& app) {
    if (app.botLevels > 0 && app.session.finishedLevels() >= app.botLevels) return true;
    return app.bot->Finished() || app.eng->quitRequested();
}

// The run ends as a native one does: a level left open is closed, the game quits (the store
// commits), and the page stands still on its last picture.
void EndBotRun(App& app) {
    app.session.CloseUnfinishedLevel();
    if (!app.eng->quitRequested()) app.eng->Quit();
    Warn("the bot run is over: " + std::to_string(app.session.finishedLevels()) + " levels in " +
         std::to_string(app.session.frames()) + " frames");
    emscripten_cancel_main_loop();
}

void StepBot(App& app) {
    const double until = emscripten_get_now() + kBotMsPerPicture;
    do {
        if (BotRunOver(app)) {
            EndBotRun(app);
            break;
        }
        if (!app.bot->Finished() && !app.session.driver().Busy()) {
            app.bot->Think(*app.eng, app.session.driver());
            if (app.bot->Finished()) Warn("bot " + app.botName + ": " + app.bot->FinishReason());
        }
        app.session.Step();
    } while (emscripten_get_now() < until);
}

// The address's value for name, or empty.
std::string AddressValue(const char* name) {
    char* v = voltrun_js_address_value(name);
    if (!v) return {};
    std::string text = v;
    std::free(v);
    return text;
}

// ?bot=NAME&levels=N; false (and the page says why) when they cannot be played.
bool ReadAddressRun(App& app) {
    app.botName = AddressValue("bot");
    if (app.botName.empty()) return true;
    auto made = session::MakeBot(app.botName);
    if (!made) {
        voltrun_js_fatal(("The address asks for " + made.error()).c_str());
        return false;
    }
    app.bot = std::move(made).value();
    const std::string levels = AddressValue("levels");
    char* end = nullptr;
    const long n = levels.empty() ? 0 : std::strtol(levels.c_str(), &end, 10);
    if (!levels.empty() && (*end != '\0' || n < 1 || n > 1000000)) {
        voltrun_js_fatal(
            ("levels needs a whole number of at least 1, not '" + levels + "'").c_str());
        return false;
    }
    app.botLevels = static_cast<int>(n);
    return true;
}

// One animation frame of the browser: as many game frames of exactly 1/60 s as real time has
// made due (every front end steps the game the same way, so the same touches give the same
// game), then one picture.
void Frame() {
    App& app = *g_app;
    const double now = emscripten_get_now();
    const double elapsed = app.lastFrameMs < 0 ? kFrameSeconds : (now - app.lastFrameMs) / 1000.0;
    app.lastFrameMs = now;
    app.due = std::min(app.due + elapsed, kMaxFrameSeconds);

    FollowCanvasSize(app);
    const bool awake = app.eng->app().sleepTimeout == engine::SleepTimeout::NeverSleep;
    if (awake != app.keepAwake) {
        app.keepAwake = awake;
        voltrun_js_keep_awake(awake ? 1 : 0);
    }

    if (app.bot) {
        StepBot(app);
        Draw(app);
        if (app.frames++ == 0) voltrun_js_first_frame();
        return;
    }

    int steps = 0;
    // The slack keeps a 60 Hz display at one game frame each, whatever its jitter.
    while (app.due >= kFrameSeconds - kFrameSlack && steps < kMaxStepsPerPicture) {
        app.session.Step();
        app.due -= kFrameSeconds;
        ++steps;
    }
    if (steps == 0) return;  // a faster display: this one shows the last picture again
    Draw(app);
    if (app.frames++ == 0) voltrun_js_first_frame();
}

}  // namespace

}  // namespace web

extern "C" {

EMSCRIPTEN_KEEPALIVE void voltrun_start() {
    using web::g_app;
    if (g_app) return;
    g_app = new web::App();
    web::App& app = *g_app;
    voltrun_js_canvas_size(&app.width, &app.height);
    app.game = web::GameArea(app.width, app.height);
    app.pageInsets = web::PageInsets();
    // Without a picture the game still runs (and keeps its progress); the page says why.
    if (engine::Status drawn = web::CreateWindow(app); !drawn)
        voltrun_js_fatal(drawn.error().c_str());
    if (!web::ReadAddressRun(app)) return;

    session::OpenedStore store = session::OpenPageStore(web::kStorePath, web::OnStoreWritten);
    for (const std::string& warning : store.warnings) web::Warn(warning);
    session::SessionSetup setup;
    setup.store = std::move(store.backend);
    setup.screenWidth = app.game.width;
    setup.screenHeight = app.game.height;
    setup.safeArea = web::GameInsets(app);
    if (web::AddressValue("record") == "1") {
        app.recorder = std::make_unique<session::Recorder>(
            app.recording, "the page",
            "voltrun play --headless --store NEW.db --script voltrun-recording.txt", 0);
        app.session.Record(app.recorder.get());
    }
    app.eng = &app.session.Open(std::move(setup));
    app.session.Begin();
    emscripten_set_main_loop(web::Frame, 0, false);
}

// Inside the player's first gesture, when browsers let sound start: the page's sound output.
// The game's sounds are made here, once; emscripten's OpenAL plays them through Web Audio.
// Without an output this says so in one line and the mixer goes on recording.
EMSCRIPTEN_KEEPALIVE void voltrun_first_gesture() {
    if (web::g_app)
        web::g_app->eng->audio().SetBackend(engine::MakeOpenAlBackend(game::MakeGameSounds()));
}

EMSCRIPTEN_KEEPALIVE void voltrun_touch(int phase, int finger, float x, float y) {
    if (!web::g_app) return;
    using Input = session::PlatformInput;
    web::PagePlatform& page = web::g_app->platform;
    const web::Area& game = web::g_app->game;
    const engine::Vec2 at{x - static_cast<float>(game.x), y - static_cast<float>(game.y)};
    switch (phase) {
        case 0:
            page.Queue({Input::Kind::Down, at, engine::Key::None, finger});
            break;
        case 1:
            page.Queue({Input::Kind::Move, at, engine::Key::None, finger});
            break;
        case 2:
            page.Queue({Input::Kind::Move, at, engine::Key::None, finger});
            page.Queue({Input::Kind::Up, at, engine::Key::None, finger});
            break;
        default:
            page.Queue({Input::Kind::Cancel, at, engine::Key::None, finger});
            break;
    }
}

// code: the engine's number for the key (library_voltrun.js sends only the game's keys).
EMSCRIPTEN_KEEPALIVE void voltrun_key(int code, int down) {
    if (!web::g_app) return;
    const engine::Key key = session::KeyFromNumber(code);
    if (key == engine::Key::None) return;
    using Kind = session::PlatformInput::Kind;
    web::g_app->platform.Queue({down ? Kind::KeyDown : Kind::KeyUp, {}, key, 0});
}

EMSCRIPTEN_KEEPALIVE void voltrun_set_focus(int focused) {
    if (web::g_app) web::g_app->session.SetFocus(focused != 0);
}

EMSCRIPTEN_KEEPALIVE void voltrun_set_paused(int paused) {
    web::App* app = web::g_app;
    if (!app || app->eng->app().paused == (paused != 0)) return;
    app->session.SetPaused(paused != 0);  // commits the store
    if (paused) {
        if (app->sync.Flush()) voltrun_js_sync();
    } else {
        app->lastFrameMs = -1;  // the time away is not played out
        app->due = 0;
    }
}

EMSCRIPTEN_KEEPALIVE void voltrun_sync_done(int ok) {
    web::App* app = web::g_app;
    if (!app) return;
    // Said once when it starts failing and once when it works again, not at every save.
    if (!ok && !app->syncFailing)
        web::Warn("saving the progress to IndexedDB failed; trying again with each save");
    else if (ok && app->syncFailing)
        web::Warn("saving the progress to IndexedDB works again");
    app->syncFailing = !ok;
    // The game's notice shows while the page's saves do not reach IndexedDB.
    app->eng->store().SetOutsideFailure(
        ok ? engine::SaveFailure{}
           : engine::SaveFailure{engine::SaveFault::WriteError, "saving to IndexedDB failed"});
    if (app->sync.Finished(ok != 0)) voltrun_js_sync();
}

// The store as one JSON object, keys sorted: the very text `voltrun store dump` prints.
EMSCRIPTEN_KEEPALIVE const char* voltrun_store_dump() {
    static std::string text;
    text = web::g_app ? session::StoreJson(web::g_app->eng->store().Entries()) : "{}\n";
    return text.c_str();
}

// {"x":..,"y":..,"interactable":..} in drawing-buffer pixels (origin bottom-left) of the
// visible button of that name that a touch at its centre would reach, or null.
EMSCRIPTEN_KEEPALIVE const char* voltrun_button_centre(const char* name) {
    web::App* app = web::g_app;
    static std::string text;
    text = "null";
    if (!app || !app->eng->HasScene() || !name) return text.c_str();
    engine::Scene& scene = app->eng->scene();
    engine::ui::EventSystem* events = engine::ui::EventSystem::Of(scene);
    for (const engine::ui::WidgetInfo& w : engine::ui::FindButtons(scene)) {
        const engine::Vec2 c = w.center();
        if (w.name != name || !events ||
            events->ButtonUnder(c) != w.object->GetComponent<engine::ui::Button>())
            continue;
        const float x = c.x + static_cast<float>(app->game.x);
        const float y = c.y + static_cast<float>(app->game.y);
        text = "{\"x\":" + engine::FormatFloat(x) + ",\"y\":" + engine::FormatFloat(y) +
               ",\"interactable\":" + (w.interactable ? "true" : "false") + "}";
    }
    return text.c_str();
}

// [{"thing":..,"at":[x,y],"color":[r,g,b]},..] in drawing-buffer pixels (origin bottom-left):
// where the game's things stand on screen now, as the `world` script command prints them.
EMSCRIPTEN_KEEPALIVE const char* voltrun_world() {
    static std::string text;
    text = "[";
    web::App* app = web::g_app;
    if (app && app->eng->HasScene()) {
        std::vector<session::WorldThing> things;
        session::ListWorldThings(app->eng->scene(), things);
        for (const session::WorldThing& t : things) {
            if (text.size() > 1) text += ",";
            const float x = t.at.x + static_cast<float>(app->game.x);
            const float y = t.at.y + static_cast<float>(app->game.y);
            text += "{\"thing\":\"" + t.thing + "\",\"at\":[" + engine::FormatFloat(x) + "," +
                    engine::FormatFloat(y) + "],\"color\":[" + engine::FormatFloat(t.color.r) +
                    "," + engine::FormatFloat(t.color.g) + "," + engine::FormatFloat(t.color.b) +
                    "]}";
        }
    }
    text += "]";
    return text.c_str();
}

// {"game":[x,y,w,h],"safe":[x,y,w,h]} in drawing-buffer pixels from the bottom-left: where the
// game is drawn and where its interface lays out.
EMSCRIPTEN_KEEPALIVE const char* voltrun_game_area() {
    static std::string text;
    text = "null";
    web::App* app = web::g_app;
    if (!app) return text.c_str();
    const web::Area& g = app->game;
    const engine::ScreenInsets in = app->eng->safeAreaInsets();
    auto list = [](int x, int y, int w, int h) {
        return "[" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
               std::to_string(h) + "]";
    };
    text = "{\"game\":" + list(g.x, g.y, g.width, g.height) + ",\"safe\":" +
           list(g.x + in.left, g.y + in.bottom, std::max(0, g.width - in.left - in.right),
                std::max(0, g.height - in.top - in.bottom)) +
           "}";
    return text.c_str();
}

// The session's recording up to the last frame played, or null when the address did not ask
// for one (?record=1).
EMSCRIPTEN_KEEPALIVE const char* voltrun_recording() {
    static std::string text;
    web::App* app = web::g_app;
    if (!app || !app->recorder) return nullptr;
    text = app->recording.str() + app->recorder->PendingFrames();
    return text.c_str();
}

EMSCRIPTEN_KEEPALIVE double voltrun_frame_count() {
    return web::g_app ? static_cast<double>(web::g_app->frames) : 0;
}

}  // extern "C"

int main() {
    engine::SetLogSink(
        [](std::string_view line) { voltrun_js_log(line.data(), static_cast<int>(line.size())); });
    voltrun_js_boot(web::kStoreFolder);
    return 0;  // the page runs on; voltrun_start follows once the saved progress is loaded
}
