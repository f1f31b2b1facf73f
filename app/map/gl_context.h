#pragma once
// An OpenGL ES 3.0 context for drawing off screen: a hidden window where a display is named
// (an X server, Xvfb, Wayland), else Mesa's EGL with no display at all.
#include <memory>
#include <string>

#include "engine/core/result.h"

namespace levelmap {

class GlContext {
  public:
    virtual ~GlContext() = default;
    virtual std::string how() const = 0;  // "a hidden GLFW window", "EGL (surfaceless)", ...
};

// Current on return. Fails with one line saying what was tried and what would make it work.
engine::Result<std::unique_ptr<GlContext>> OpenGlContext();

}  // namespace levelmap
