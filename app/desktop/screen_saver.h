#pragma once
// Keeps the screen awake while the game asks for it (Application.sleepTimeout = NeverSleep).
// GLFW has no call for it: on X11 the screen saver's timer is reset through the display GLFW
// opened; elsewhere (a Wayland session without XWayland) this does nothing.
struct GLFWwindow;

namespace desktop {

class ScreenSaverBlocker {
  public:
    // Call once a frame with the real time in seconds and the game's Application.sleepTimeout;
    // resets the timer every 30 s while that is NeverSleep.
    void Tick(GLFWwindow* window, double now, int sleepTimeout);

  private:
    double last_ = -1e9;
};

}  // namespace desktop
