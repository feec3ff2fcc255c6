/*
 * Defines the GL function pointers from the list in GlApi.h and fills them by name, stopping at
 * the first that cannot be found.
 */
#include "render/GlApi.h"

#include <SDL2/SDL_video.h>

namespace gl {
// Null until Load runs; GlRenderBackend's destructor tests one of them before calling GL.
#define HH_GL_DEFINE(ret, name, args) ret(APIENTRY* name) args = nullptr;
HH_GL_FUNCTIONS(HH_GL_DEFINE)
#undef HH_GL_DEFINE

bool Load(const char** missing) {
#define HH_GL_LOAD(ret, name, args)                                                  \
    name = reinterpret_cast<ret(APIENTRY*) args>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) {                                                                     \
        if (missing) *missing = "gl" #name;                                          \
        return false;                                                                \
    }
    HH_GL_FUNCTIONS(HH_GL_LOAD)
#undef HH_GL_LOAD
    return true;
}
}  // namespace gl
