#pragma once
// The GL functions the renderer uses: OpenGL ES 3.0, the part WebGL2 also has. The same
// header serves the desktop (Mesa, ANGLE) and emscripten.
#include <GLES3/gl3.h>
