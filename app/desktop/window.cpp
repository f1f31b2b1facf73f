/*
 * Owns the GLFW window and turns its events into queued session input. Calls that reach GLFW need
 * an Open that succeeded. While Poll or WaitWhileIconified handles events, GLFW runs the static
 * handlers, which find their Window through the user pointer; pointer and key events go to input_,
 * which TakeInput drains, while focus and minimising are reported at once. Both calls then refresh
 * viewport_, against which pointer positions are measured.
 */
#include "app/desktop/window.h"

#include <GLFW/glfw3.h>

#include <cstdlib>

namespace desktop {

namespace {

using Input = session::PlatformInput;

// GLFW's error callback carries no user data, so the text is kept here; a later error replaces an
// earlier one.
std::string& LastGlfwError() {
    static std::string message;
    return message;
}

void OnGlfwError(int /*code*/, const char* description) {
    LastGlfwError() = description ? description : "unknown GLFW error";
}

// Keys without a case become None, which OnKey drops. Both Enter keys give Return.
engine::Key KeyOf(int key) {
    switch (key) {
        case GLFW_KEY_L:
            return engine::Key::L;
        case GLFW_KEY_W:
            return engine::Key::W;
        case GLFW_KEY_ESCAPE:
            return engine::Key::Escape;
        case GLFW_KEY_SPACE:
            return engine::Key::Space;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER:
            return engine::Key::Return;
        default:
            return engine::Key::None;
    }
}

Window* Self(GLFWwindow* w) {
    return static_cast<Window*>(glfwGetWindowUserPointer(w));
}

}  // namespace

engine::Status Window::DisplayNamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset.
    if ((x11 && *x11) || (wayland && *wayland)) return {};
    return engine::Fail("no display ($DISPLAY and $WAYLAND_DISPLAY are unset)");
}

// The window goes before glfwTerminate, after which GLFW calls are no longer valid. glfwReady_
// keeps a Window whose glfwInit never succeeded from terminating GLFW.
Window::~Window() {
    if (window_) glfwDestroyWindow(window_);
    if (glfwReady_) glfwTerminate();
}

engine::Status Window::Open(int width, int height, const std::string& title) {
    // Allowed before glfwInit, and needed there so that a failed init leaves its reason in
    // LastGlfwError.
    glfwSetErrorCallback(OnGlfwError);
    if (!glfwInit()) return engine::Fail("the window system cannot be used: " + LastGlfwError());
    glfwReady_ = true;
    // The desktop's own GL first (GLX), then EGL: Mesa serves ES 3.0 through either.
    for (int api : {GLFW_NATIVE_CONTEXT_API, GLFW_EGL_CONTEXT_API}) {
        // Hints persist between window creations, so each attempt starts again from the defaults.
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
        glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
        glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
        glfwWindowHint(GLFW_DEPTH_BITS, 24);
        window_ = glfwCreateWindow(width, height, title.c_str(), nullptr, nullptr);
        if (window_) break;
    }
    // When both attempts fail, this carries the last error GLFW reported.
    if (!window_) return engine::Fail("no OpenGL ES 3.0 window: " + LastGlfwError());
    glfwMakeContextCurrent(window_);
    // Acts on the current context, so it has to follow glfwMakeContextCurrent.
    glfwSwapInterval(1);  // vsync: the display paces the frames
    // GLFW keeps this raw address, so the Window must stay where it is while the window exists;
    // copying is deleted.
    glfwSetWindowUserPointer(window_, this);
    glfwSetMouseButtonCallback(window_, OnMouseButton);
    glfwSetCursorPosCallback(window_, OnCursor);
    glfwSetKeyCallback(window_, OnKey);
    glfwSetWindowFocusCallback(window_, OnFocus);
    glfwSetWindowIconifyCallback(window_, OnIconify);
    // Gives the caller valid sizes straight after Open, before any Poll.
    UpdateViewport();
    return {};
}

void Window::UpdateViewport() {
    glfwGetFramebufferSize(window_, &fbWidth_, &fbHeight_);
    viewport_ = engine::gl::Letterbox(fbWidth_, fbHeight_);
}

// The cursor comes in window units, which can differ from framebuffer pixels: a window 540 wide
// may have a framebuffer 1080 wide. Both sizes are passed on for that reason.
engine::Vec2 Window::ToScreen(double x, double y) const {
    int w = 0, h = 0;
    glfwGetWindowSize(window_, &w, &h);
    return engine::gl::WindowToScreen({static_cast<float>(x), static_cast<float>(y)},
                                      {static_cast<float>(w), static_cast<float>(h)}, fbWidth_,
                                      fbHeight_, viewport_);
}

// p is relative to the viewport, so the test starts at 0 wherever the bars are. Edges count as
// inside: at width 540, x = 540 passes and 540.5 does not.
bool Window::InViewport(engine::Vec2 p) const {
    return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(viewport_.width) &&
           p.y <= static_cast<float>(viewport_.height);
}

void Window::Poll() {
    glfwPollEvents();
    UpdateViewport();
}

// Sleeps in glfwWaitEvents instead of spinning; OnIconify, run from there, clears iconified_ and
// ends the loop. The size may have changed meanwhile, hence the update.
void Window::WaitWhileIconified() {
    while (iconified_ && !ShouldClose()) glfwWaitEvents();
    UpdateViewport();
}

void Window::SwapBuffers() {
    glfwSwapBuffers(window_);
}

bool Window::ShouldClose() const {
    return glfwWindowShouldClose(window_) != 0;
}

// Appends in order of arrival and keeps what into already holds. Clearing the queue stops an event
// from being delivered twice.
void Window::TakeInput(std::vector<session::PlatformInput>& into) {
    into.insert(into.end(), input_.begin(), input_.end());
    input_.clear();
}

// The left button is a finger: it goes down only on the game (not on the bars) and, once
// down, follows the pointer wherever it goes until released.
void Window::OnMouseButton(GLFWwindow* w, int button, int action, int /*mods*/) {
    Window* self = Self(w);
    if (!self || button != GLFW_MOUSE_BUTTON_LEFT) return;
    double x = 0, y = 0;
    // The button callback is given no position, so it is asked for here.
    glfwGetCursorPos(w, &x, &y);
    const engine::Vec2 p = self->ToScreen(x, y);
    if (action == GLFW_PRESS && !self->pressed_ && self->InViewport(p)) {
        self->pressed_ = true;
        self->input_.push_back({Input::Kind::Down, p, engine::Key::None, kMouseFinger});
    } else if (action == GLFW_RELEASE && self->pressed_) {
        // pressed_ pairs each Up with a Down: a press on the bars leaves it false, so that press's
        // release is dropped. The Up itself may lie outside the viewport.
        self->pressed_ = false;
        self->input_.push_back({Input::Kind::Up, p, engine::Key::None, kMouseFinger});
    }
}

void Window::OnCursor(GLFWwindow* w, double x, double y) {
    Window* self = Self(w);
    if (!self || !self->pressed_) return;
    self->input_.push_back(
        {Input::Kind::Move, self->ToScreen(x, y), engine::Key::None, kMouseFinger});
}

void Window::OnKey(GLFWwindow* w, int key, int /*scancode*/, int action, int /*mods*/) {
    Window* self = Self(w);
    const engine::Key k = KeyOf(key);
    // Repeats are dropped, so a held key queues one KeyDown and, on release, one KeyUp.
    if (!self || k == engine::Key::None || action == GLFW_REPEAT) return;
    self->input_.push_back(
        {action == GLFW_PRESS ? Input::Kind::KeyDown : Input::Kind::KeyUp, {}, k, kMouseFinger});
}

void Window::OnFocus(GLFWwindow* w, int focused) {
    Window* self = Self(w);
    if (self && self->onFocus) self->onFocus(focused == GLFW_TRUE);
}

void Window::OnIconify(GLFWwindow* w, int iconified) {
    Window* self = Self(w);
    if (!self) return;
    // Set before the handler runs, so a handler that reads iconified() sees the new state.
    self->iconified_ = iconified == GLFW_TRUE;
    if (self->onIconify) self->onIconify(self->iconified_);
}

}  // namespace desktop
