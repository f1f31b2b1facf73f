/*
 * Makes an OpenGL ES 3 context current on the calling thread without showing a window.
 * OpenGlContext tries a hidden GLFW window if a display is named, and goes to EGL directly if none
 * is or that attempt fails. The reasons for failure are gathered into one message. The object
 * returned owns the context and tears it down when destroyed, so it has to outlive the GL work
 * done with it.
 */
#include "app/map/gl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLFW/glfw3.h>

#include <cstdlib>

namespace levelmap {

namespace {

std::string& LastGlfwError() {
    static std::string message;
    return message;
}

// The text is copied into a string because GLFW's pointer is not meant to be kept after the
// callback returns.
void OnGlfwError(int /*code*/, const char* description) {
    LastGlfwError() = description ? description : "unknown GLFW error";
}

bool DisplayNamed() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

class GlfwContext : public GlContext {
  public:
    // Also runs after a failed Open: window_ is then null, and glfwTerminate does nothing if GLFW
    // was not initialised.
    ~GlfwContext() override {
        if (window_) glfwDestroyWindow(window_);
        glfwTerminate();
    }
    engine::Status Open() {
        glfwSetErrorCallback(OnGlfwError);
        if (!glfwInit()) return engine::Fail("GLFW: " + LastGlfwError());
        for (int api : {GLFW_NATIVE_CONTEXT_API, GLFW_EGL_CONTEXT_API}) {
            // Clears the hints of the previous attempt, so the two differ only in the context
            // creation API.
            glfwDefaultWindowHints();
            glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
            glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
            glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
            window_ = glfwCreateWindow(64, 64, "Voltrun map", nullptr, nullptr);
            if (window_) break;
        }
        if (!window_) return engine::Fail("GLFW: " + LastGlfwError());
        glfwMakeContextCurrent(window_);
        return {};
    }
    std::string how() const override { return "a hidden window"; }

  private:
    GLFWwindow* window_ = nullptr;
};

class EglContext : public GlContext {
  public:
    // Handles a half-finished Open, as each handle keeps its empty value until it is made. The
    // context is released first, since EGL puts off destroying one that is still current.
    ~EglContext() override {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        eglTerminate(display_);
    }
    // Each failure returns at once and leaves what was made so far to the destructor.
    engine::Status Open() {
        // Mesa's surfaceless platform needs no display server; the default display may.
        auto platformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // Without the extension's entry point display_ stays EGL_NO_DISPLAY, and the test below
        // moves on to the default display.
        if (platformDisplay)
            display_ = platformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        // Covers both a display that was not found and one that was found but would not
        // initialise.
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
            display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
            if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
                // The destructor takes any other value for an initialised display and would call
                // eglTerminate on it.
                display_ = EGL_NO_DISPLAY;
                return engine::Fail("EGL: no display could be initialised");
            }
        }
        // eglCreateContext makes its context for the API bound here.
        if (!eglBindAPI(EGL_OPENGL_ES_API)) return engine::Fail("EGL: no OpenGL ES");
        // A pbuffer where the platform has them; surfaceless ones have none and need no surface.
        EGLConfig config = nullptr;
        EGLint count = 0;
        // The first pass insists on pbuffer support; 0 in the second asks for no surface type, so
        // any configuration with ES 3 and 8 bits each of red, green and blue will do.
        for (EGLint surfaces : {EGL_PBUFFER_BIT, 0}) {
            const EGLint wanted[] = {EGL_SURFACE_TYPE,
                                     surfaces,
                                     EGL_RENDERABLE_TYPE,
                                     EGL_OPENGL_ES3_BIT,
                                     EGL_RED_SIZE,
                                     8,
                                     EGL_GREEN_SIZE,
                                     8,
                                     EGL_BLUE_SIZE,
                                     8,
                                     EGL_NONE};
            // eglChooseConfig can succeed and still match nothing, so count is tested too.
            if (eglChooseConfig(display_, wanted, &config, 1, &count) && count > 0) break;
        }
        if (count < 1) return engine::Fail("EGL: no OpenGL ES 3 configuration");
        const EGLint version[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, version);
        if (context_ == EGL_NO_CONTEXT) return engine::Fail("EGL: no OpenGL ES 3.0 context");
        // Drawing goes to a framebuffer of our own; a surface is only there if one is needed.
        if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
            const EGLint size[] = {EGL_WIDTH, 16, EGL_HEIGHT, 16, EGL_NONE};
            // Reached only if the context could not be made current without a surface. A
            // configuration from the second pass may lack pbuffer support; creation then fails,
            // and Open with it.
            surface_ = eglCreatePbufferSurface(display_, config, size);
            if (surface_ == EGL_NO_SURFACE ||
                !eglMakeCurrent(display_, surface_, surface_, context_))
                return engine::Fail("EGL: the context cannot be made current");
        }
        return {};
    }
    std::string how() const override { return "EGL"; }

  private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
};

}  // namespace

// On success the caller owns the context, already current; on failure nothing made here is left
// behind.
engine::Result<std::unique_ptr<GlContext>> OpenGlContext() {
    std::string why;
    if (DisplayNamed()) {
        auto glfw = std::make_unique<GlfwContext>();
        const engine::Status opened = glfw->Open();
        if (opened) return std::unique_ptr<GlContext>(std::move(glfw));
        // glfw is destroyed at the end of this block, so GLFW is shut down before EGL is tried.
        why = opened.error() + "; ";
    } else {
        why = "no display ($DISPLAY and $WAYLAND_DISPLAY are unset); ";
    }
    auto egl = std::make_unique<EglContext>();
    const engine::Status opened = egl->Open();
    if (opened) return std::unique_ptr<GlContext>(std::move(egl));
    // Both reasons appear, in the order tried: with no display named and no ES 3 configuration,
    // why gives the unset variables and opened.error() adds "EGL: no OpenGL ES 3 configuration".
    return engine::Fail("no OpenGL ES 3.0 context to draw the map: " + why + opened.error() +
                        ". Run it under a display (xvfb-run -a voltrun map ...) or install "
                        "Mesa's EGL (libegl-mesa0, libgl1-mesa-dri)");
}

}  // namespace levelmap
