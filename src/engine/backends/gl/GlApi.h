#pragma once

// The GL entry points and the shading language the backend writes to: desktop OpenGL 3.3
// core through libepoxy, or, in the browser, WebGL 2 as OpenGL ES 3.0.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include "engine/backends/gl/GlProgram.h"

namespace Engine::Render {

#ifdef __EMSCRIPTEN__
inline constexpr GlslDialect kContextDialect = GlslDialect::Es30;
#else
inline constexpr GlslDialect kContextDialect = GlslDialect::Desktop33;
#endif

// The depth a clear writes: ES has only the float call, desktop GL 3.3 only the double one.
inline void GlClearDepth(float depth) {
#ifdef __EMSCRIPTEN__
    glClearDepthf(depth);
#else
    glClearDepth(depth);
#endif
}

}  // namespace Engine::Render
