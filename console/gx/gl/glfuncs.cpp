/*
 * Defines the OpenGL function pointers and fills them from the host's context, both by expanding
 * the one list in the header. The pointers are null until Load() has run with a context available,
 * so it must come before any other OpenGL call.
 */
#include "console/gx/gl/glfuncs.h"

#include <cstdio>

#include "host/video.h"

namespace gl {
#define DORVIN_GL_DEFINE(type, name) type name = nullptr;
DORVIN_GL_FUNCS(DORVIN_GL_DEFINE)
#undef DORVIN_GL_DEFINE

bool Load() {
    bool ok = true;
// The pointer's name doubles as the text looked up. A missing function is reported and the loop of
// expansions goes on, so one run lists them all before Load() returns false.
#define DORVIN_GL_LOAD(type, name)                                                                 \
    name = reinterpret_cast<type>(Host_GLProc(#name));                                             \
    if (!name) {                                                                                   \
        std::fprintf(stderr, "GX: OpenGL function %s is missing\n", #name);                        \
        ok = false;                                                                                \
    }
    DORVIN_GL_FUNCS(DORVIN_GL_LOAD)
#undef DORVIN_GL_LOAD
    return ok;
}
} // namespace gl
