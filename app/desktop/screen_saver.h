#pragma once
// Keeps the screen awake while the game asks for it (Application.sleepTimeout = NeverSleep).
// GLFW has no call for it: on X11 the screen saver's timer is reset through the display GLFW
// opened; elsewhere (a Wayland session without XWayland) this does nothing.
struct GLFWwindow;

namespace desktop {

class ScreenSaverBlocker {
  public:
    // Call once a frame with the real time in seconds; resets the timer every 30 s.
    void Tick(GLFWwindow* window, double now, bool neverSleep);

  private:
    double last_ = -1e9;
};

}  // namespace desktop
