#include "app/desktop/window_game.h"

#include <GLFW/glfw3.h>

#include <chrono>
#include <memory>
#include <thread>

#include "app/desktop/audio.h"
#include "app/desktop/game_backdrop.h"
#include "app/desktop/game_sprites.h"
#include "engine/core/object.h"
#include "engine/engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"

namespace desktop {

namespace {

constexpr double kFrameSeconds = 1.0 / 60;
// The window's pointer is its own finger, apart from the one scripts and bots play with.
constexpr int kMouseFinger = 1;

}  // namespace

void WindowFrontEnd::Attach(engine::Engine& eng) {
    eng_ = &eng;
    const engine::gl::Viewport vp = window_.viewport();
    eng.SetScreenSize(vp.width, vp.height);
    InstallAudio(eng);
    // Haptics have nothing to play on here: the engine records them (no output is set).
    window_.onFocus = [this](bool focused) {
        if (eng_) eng_->SetFocus(focused);
    };
    window_.onIconify = [this](bool iconified) {
        if (eng_) eng_->SetPaused(iconified);
    };
    nextFrame_ = glfwGetTime();
}

void WindowFrontEnd::BeforeFrame(engine::Engine& eng) {
    engine::InputState& in = eng.input();
    for (const WindowInput& e : window_.TakeInput()) {
        switch (e.kind) {
            case WindowInput::Kind::Down:
                in.TouchDown(kMouseFinger, e.position);
                break;
            case WindowInput::Kind::Move:
                in.TouchMove(kMouseFinger, e.position);
                break;
            case WindowInput::Kind::Up:
                in.TouchUp(kMouseFinger);
                break;
            case WindowInput::Kind::KeyDown:
                in.KeyDown(e.key);
                break;
            case WindowInput::Kind::KeyUp:
                in.KeyUp(e.key);
                break;
        }
    }
}

void WindowFrontEnd::Draw() {
    if (!eng_ || !eng_->HasScene()) return;
    renderer_.Render(eng_->scene(), window_.framebufferWidth(), window_.framebufferHeight(),
                     window_.viewport());
}

void WindowFrontEnd::AfterFrame(engine::Engine& eng) {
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
        (vp.width != eng.screenWidth() || vp.height != eng.screenHeight()))
        eng.SetScreenSize(vp.width, vp.height);
    const double now = glfwGetTime();
    screenSaver_.Tick(window_.handle(), now,
                      eng.app().sleepTimeout == engine::SleepTimeout::NeverSleep);
    // Vsync paces the frames on a real display; where it does not (a virtual one), wait out
    // the rest of the 1/60 s so the game still runs in real time.
    nextFrame_ += kFrameSeconds;
    if (nextFrame_ > now)
        std::this_thread::sleep_for(std::chrono::duration<double>(nextFrame_ - now));
    else if (now - nextFrame_ > 0.25)
        nextFrame_ = now;  // far behind (a slow frame): start afresh rather than race
}

bool WindowFrontEnd::Closed() const {
    return window_.ShouldClose();
}

bool WindowFrontEnd::Screenshot(const std::string& path, std::string& error) {
    // The frame as the player sees it: drawn again (nothing has moved since), then read back
    // before any swap.
    Draw();
    const engine::gl::Viewport vp = window_.viewport();
    engine::Status written =
        engine::gl::WritePng(path, vp.width, vp.height, renderer_.ReadPixels(vp));
    if (!written) error = written.error();
    return written.ok();
}

void WindowFrontEnd::ShowMessage(const std::string& text) {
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
    Attach(eng);
    while (!Closed()) {
        BeforeFrame(eng);
        eng.Frame(static_cast<float>(kFrameSeconds));
        AfterFrame(eng);
    }
    eng_ = nullptr;
}

int RunWindowed(const cli::PlayOptions& options, std::ostream& out, std::ostream& err) {
    std::string why;
    if (Window::DisplayNamed(&why)) {
        auto window = std::make_unique<Window>();
        const int w = options.screenGiven ? options.screenWidth : kWindowWidth;
        const int h = options.screenGiven ? options.screenHeight : kWindowHeight;
        if (window->Open(w, h, "Voltrun", &why)) {
            auto renderer = std::make_unique<engine::gl::Renderer>();
            engine::gl::RendererConfig look;
            look.backdrop = GameBackdrop();
            engine::Status init = renderer->Init(look);
            if (init) {
                AddGameSpriteLooks(renderer->sprites());
                cli::PlayOptions windowed = options;
                windowed.screenWidth = window->viewport().width;
                windowed.screenHeight = window->viewport().height;
                WindowFrontEnd front(*window, *renderer);
                int status = cli::RunHeadless(windowed, out, err, &front);
                renderer.reset();  // its GL objects go while the context lives
                return status;
            }
            why = init.error();
        }
    }
    err << "voltrun: " << why << "; playing headless\n";
    return cli::RunHeadless(options, out, err);
}

}  // namespace desktop
