#pragma once
// A framebuffer of its own (colour and depth) to draw into instead of a window's: pictures
// made without showing them. Needs a current ES 3.0 context, which must outlive it.
#include "engine/core/result.h"

namespace engine::gl {

class OffscreenTarget {
  public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Makes (or remakes) it width × height and binds it: draws and reads go to it until
    // Unbind. Fails with the reason when the driver cannot make one that size.
    Status Create(int width, int height);
    void Bind() const;
    static void Unbind();  // back to the context's own framebuffer

    int width() const { return width_; }
    int height() const { return height_; }

  private:
    void Release();
    unsigned framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace engine::gl
