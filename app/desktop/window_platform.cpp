#include "app/desktop/window_platform.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/session/play.h"
#include "app/session/session.h"
#include "engine/audio/openal/openal_backend.h"
#include "engine/core/object.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/audio/sound_recipes.h"
#include "game/looks/backdrop_look.h"
#include "game/looks/sprite_looks.h"

namespace desktop {

namespace {

constexpr double kFramePace = 1.0 / 60;  // real seconds a frame takes on screen

}  // namespace

void WindowPlatform::Attach(session::Session& session) {
    session_ = &session;
    const engine::gl::Viewport vp = window_.viewport();
    session.SetScreenSize(vp.width, vp.height);
    AttachEngine(session.engine());
}

void WindowPlatform::AttachEngine(engine::Engine& eng) {
    eng_ = &eng;
    const engine::gl::Viewport vp = window_.viewport();
    eng.SetScreenSize(vp.width, vp.height);
    // The game's sounds are made here, once. Without a device this says so in one line and the
    // mixer goes on recording, as headless runs do.
    eng.audio().SetBackend(engine::MakeOpenAlBackend(game::MakeGameSounds()));
    // Haptics have nothing to play on here: the engine records them (no output is set).
    window_.onFocus = [this](bool focused) {
        if (session_)
            session_->SetFocus(focused);
        else if (eng_)
            eng_->SetFocus(focused);
    };
    window_.onIconify = [this](bool iconified) {
        if (session_)
            session_->SetPaused(iconified);
        else if (eng_)
            eng_->SetPaused(iconified);
    };
    nextFrame_ = glfwGetTime();
}

void WindowPlatform::TakeInput(std::vector<session::PlatformInput>& into) {
    window_.TakeInput(into);
}

void WindowPlatform::Draw() {
    if (!eng_ || !eng_->HasScene()) return;
    renderer_.Render(eng_->scene(), window_.framebufferWidth(), window_.framebufferHeight(),
                     window_.viewport());
}

void WindowPlatform::EndFrame(engine::Engine& eng) {
    Draw();
    window_.SwapBuffers();
    window_.Poll();
    // Minimised, the game waits (it was told it is paused) until the window comes back.
    if (window_.iconified()) {
        window_.WaitWhileIconified();
        nextFrame_ = glfwGetTime();
    }
    const engine::gl::Viewport vp = window_.viewport();
    if (vp.width > 0 && vp.height > 0 &&
        (vp.width != eng.screenWidth() || vp.height != eng.screenHeight())) {
        if (session_)
            session_->SetScreenSize(vp.width, vp.height);
        else
            eng.SetScreenSize(vp.width, vp.height);
    }
    const double now = glfwGetTime();
    screenSaver_.Tick(window_.handle(), now, eng.app().sleepTimeout);
    // Vsync paces the frames on a real display; where it does not (a virtual one), wait out
    // the rest of the 1/60 s so the game still runs in real time.
    nextFrame_ += kFramePace;
    if (nextFrame_ > now)
        std::this_thread::sleep_for(std::chrono::duration<double>(nextFrame_ - now));
    else if (now - nextFrame_ > 0.25)
        nextFrame_ = now;  // far behind (a slow frame): start afresh rather than race
}

bool WindowPlatform::Closed() const {
    return window_.ShouldClose();
}

engine::Status WindowPlatform::Screenshot(const std::string& path) {
    // The frame as the player sees it: drawn again (nothing has moved since), then read back
    // before any swap.
    Draw();
    const engine::gl::Viewport vp = window_.viewport();
    return engine::gl::WritePng(path, vp.width, vp.height, renderer_.ReadPixels(vp));
}

void WindowPlatform::ShowMessage(const std::string& text) {
    // No game runs: a bare engine (its store in memory) with one text, until the window closes.
    engine::Engine eng;
    eng.RegisterScene("message", [&text](engine::Scene& scene) {
        engine::Object& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<engine::ui::Canvas>();
        engine::Object& label = scene.CreateObject("message", &canvas.transform());
        label.AddComponent<engine::ui::RectTransform>()->StretchToParent(80);
        auto* t = label.AddComponent<engine::ui::Text>();
        t->text = text;
        t->fontSize = 56;
        t->fontStyle = engine::ui::FontStyle::Bold;
    });
    eng.LoadScene("message");
    session_ = nullptr;
    AttachEngine(eng);
    std::vector<session::PlatformInput> input;
    while (!Closed()) {
        input.clear();
        TakeInput(input);
        session::Feed(eng.input(), input);
        eng.Frame(session::kFrameSeconds);
        EndFrame(eng);
    }
    eng_ = nullptr;
}

int RunWindowed(const session::PlayOptions& options, std::ostream& out, std::ostream& err) {
    const engine::Status display = Window::DisplayNamed();
    std::string why = display.error();
    if (display) {
        auto window = std::make_unique<Window>();
        const int w = options.screenGiven ? options.screenWidth : kWindowWidth;
        const int h = options.screenGiven ? options.screenHeight : kWindowHeight;
        const engine::Status opened = window->Open(w, h, "Voltrun");
        why = opened.error();
        if (opened) {
            auto renderer = std::make_unique<engine::gl::Renderer>();
            engine::gl::RendererConfig look;
            look.backdrop = game::GameBackdrop();
            const engine::Status init = renderer->Init(look);
            if (init) {
                game::AddGameSpriteLooks(renderer->sprites());
                session::PlayOptions windowed = options;
                windowed.screenWidth = window->viewport().width;
                windowed.screenHeight = window->viewport().height;
                WindowPlatform platform(*window, *renderer);
                int status = session::Play(windowed, out, err, &platform);
                renderer.reset();  // its GL objects go while the context lives
                return status;
            }
            why = init.error();
        }
    }
    err << "voltrun: " << why << "; playing headless\n";
    return session::Play(options, out, err);
}

}  // namespace desktop
