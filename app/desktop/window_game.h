#pragma once
// `voltrun play` in a window: the same session as headless play (scripts, bots, limits, the
// log and the report), drawn after every frame and fed by the window's own mouse and keys.
#include <ostream>
#include <string>

#include "app/cli/headless_game.h"
#include "app/cli/play_options.h"
#include "app/desktop/screen_saver.h"
#include "app/desktop/window.h"
#include "engine/render/gl/renderer.h"

namespace desktop {

constexpr int kWindowWidth = 540;  // portrait, the phone's 9:16
constexpr int kWindowHeight = 960;

// Plays in a window where one can be opened; otherwise headless, after one line on `err`
// saying why.
int RunWindowed(const cli::PlayOptions& options, std::ostream& out, std::ostream& err);

class WindowFrontEnd : public cli::FrontEnd {
  public:
    WindowFrontEnd(Window& window, engine::gl::Renderer& renderer)
        : window_(window), renderer_(renderer) {}

    void Attach(engine::Engine& eng) override;
    void BeforeFrame(engine::Engine& eng) override;
    void AfterFrame(engine::Engine& eng) override;
    bool Closed() const override;
    bool Screenshot(const std::string& path, std::string& error) override;
    void ShowMessage(const std::string& text) override;

  private:
    void Draw();
    Window& window_;
    engine::gl::Renderer& renderer_;
    engine::Engine* eng_ = nullptr;
    ScreenSaverBlocker screenSaver_;
    double nextFrame_ = 0;  // real time the next frame is due, when vsync does not pace
};

}  // namespace desktop
