#pragma once
// The desktop window: a GLFW window with an OpenGL ES 3.0 context, its input queued as the
// engine's touches and keys, the game in a 9:16 column inside it when it is wider than that.
#include <functional>
#include <string>
#include <vector>

#include "app/session/input_feed.h"
#include "engine/core/math.h"
#include "engine/core/result.h"
#include "engine/input/input.h"
#include "engine/render/gl/letterbox.h"

struct GLFWwindow;

namespace desktop {

// The window's pointer is its own finger, apart from the one scripts and bots play with.
constexpr int kMouseFinger = 1;

class Window {
  public:
    // Good when a display server is named ($DISPLAY or $WAYLAND_DISPLAY).
    static engine::Status DisplayNamed();

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens a resizable window of that size (screen units) and makes its context current.
    engine::Status Open(int width, int height, const std::string& title);

    // Handles the window system's events: input is queued, focus and minimising are reported.
    void Poll();
    // While minimised, waits (the game stands still) until the window is back or closed.
    void WaitWhileIconified();
    void SwapBuffers();
    bool ShouldClose() const;
    bool iconified() const { return iconified_; }

    // The game's rect in the framebuffer; its size is the engine's screen size.
    engine::gl::Viewport viewport() const { return viewport_; }
    int framebufferWidth() const { return fbWidth_; }
    int framebufferHeight() const { return fbHeight_; }

    // Adds the input queued since the last call (positions in the viewport's pixels) to into.
    void TakeInput(std::vector<session::PlatformInput>& into);

    std::function<void(bool focused)> onFocus;
    std::function<void(bool iconified)> onIconify;

    GLFWwindow* handle() const { return window_; }

  private:
    static void OnMouseButton(GLFWwindow* w, int button, int action, int mods);
    static void OnCursor(GLFWwindow* w, double x, double y);
    static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
    static void OnFocus(GLFWwindow* w, int focused);
    static void OnIconify(GLFWwindow* w, int iconified);
    void UpdateViewport();
    engine::Vec2 ToScreen(double x, double y) const;
    bool InViewport(engine::Vec2 p) const;

    GLFWwindow* window_ = nullptr;
    bool glfwReady_ = false;
    bool pressed_ = false;  // the left button went down on the game and is still down
    bool iconified_ = false;
    int fbWidth_ = 0, fbHeight_ = 0;
    engine::gl::Viewport viewport_;
    std::vector<session::PlatformInput> input_;
};

}  // namespace desktop
