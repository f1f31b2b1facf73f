#pragma once
// `voltrun play` in a window: the session every front end plays (scripts, bots, limits, the
// log and the report), on a GLFW window that draws each frame, paces the frames to real time,
// plays the sound through OpenAL and feeds its own mouse and keys.
#include <ostream>
#include <string>

#include "app/desktop/screen_saver.h"
#include "app/desktop/window.h"
#include "app/session/platform.h"
#include "app/session/play_options.h"
#include "engine/render/gl/renderer.h"

namespace desktop {

constexpr int kWindowWidth = 540;  // portrait, the phone's 9:16
constexpr int kWindowHeight = 960;

// Plays in a window where one can be opened; otherwise headless, after one line on `err`
// saying why.
int RunWindowed(const session::PlayOptions& options, std::ostream& out, std::ostream& err);

class WindowPlatform : public session::Platform {
  public:
    WindowPlatform(Window& window, engine::gl::Renderer& renderer)
        : window_(window), renderer_(renderer) {}

    void Attach(session::Session& session) override;
    void TakeInput(std::vector<session::PlatformInput>& into) override;
    void EndFrame(engine::Engine& eng) override;
    bool Closed() const override;
    engine::Status Screenshot(const std::string& path) override;
    void ShowMessage(const std::string& text) override;

  private:
    // The screen, the sound and the window's reports, for a session's engine or a bare one.
    void AttachEngine(engine::Engine& eng);
    void Draw();
    Window& window_;
    engine::gl::Renderer& renderer_;
    engine::Engine* eng_ = nullptr;
    session::Session* session_ = nullptr;  // null for a bare engine (a message)
    ScreenSaverBlocker screenSaver_;
    double nextFrame_ = 0;  // real time the next frame is due, when vsync does not pace
};

}  // namespace desktop
