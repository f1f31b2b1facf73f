/*
 * In an X11 build, restarts the X server's idle timer at spaced intervals.
 */
#include "app/desktop/screen_saver.h"

#include "engine/core/application.h"

#ifdef VOLTRUN_X11
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#endif

namespace desktop {

void ScreenSaverBlocker::Tick(GLFWwindow* window, double now, int sleepTimeout) {
    if (sleepTimeout != engine::SleepTimeout::NeverSleep || !window || now - last_ < 30) return;
    last_ = now;
#ifdef VOLTRUN_X11
    if (Display* display = glfwGetX11Display()) {
        XResetScreenSaver(display);
        // Xlib buffers requests, so without the flush the reset could sit unsent.
        XFlush(display);
    }
#endif
}

}  // namespace desktop
