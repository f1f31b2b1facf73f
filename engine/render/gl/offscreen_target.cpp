/*
 * Draws go to a framebuffer made of two renderbuffers, RGBA8 colour and 24-bit depth, whose GL
 * names are held from Create until the next Create or destruction.
 */
#include "engine/render/gl/offscreen_target.h"

#include <string>

#include "engine/render/gl/gl_api.h"

namespace engine::gl {

OffscreenTarget::~OffscreenTarget() {
    Release();
}

// Zeroing the names makes a second call do nothing, and a Bind after it selects framebuffer 0.
void OffscreenTarget::Release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

Status OffscreenTarget::Create(int width, int height) {
    // The old target goes first, so any failure below leaves an empty one, 0 by 0, rather than the
    // previous picture.
    Release();
    GLint most = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &most);
    if (width < 1 || height < 1 || width > most || height > most)
        return Fail("an off-screen picture of " + std::to_string(width) + "x" +
                    std::to_string(height) + " pixels is outside what this GL draws (1.." +
                    std::to_string(most) + " a side)");
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // Create has bound the new framebuffer by now; the context gets its own back before the
        // name is deleted.
        Unbind();
        Release();
        return Fail("the off-screen framebuffer is incomplete (GL status " +
                    std::to_string(status) + ")");
    }
    // The size is set only on success, so a width of 0 means there is nothing to draw into.
    width_ = width;
    height_ = height;
    return {};
}

void OffscreenTarget::Bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void OffscreenTarget::Unbind() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::gl
