/*
 * Owns an SDL window and its OpenGL context, and also the video subsystem when it had to start
 * that itself. Open closes whatever was open, tries both kinds of context in turn and leaves the
 * object closed on failure. Close resets each handle it releases, so it can run repeatedly and
 * from the destructor.
 */
#include "engine/platform/Window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace {
// SDL reads these attributes when it creates a window and context, so they have to be set before
// each attempt; the reset drops what the previous attempt asked for.
void SetAttributes(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}
}  // namespace

Window::~Window() { Close(); }

bool Window::Open(const WindowConfig& config, std::string* error) {
    Close();
    auto fail = [&](const std::string& what) {
        // The SDL error is read before Close, whose own SDL calls could replace it.
        if (error) *error = what + ": " + SDL_GetError();
        Close();
        return false;
    };
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("video could not start");
        m_OwnsVideo = true;
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const char* prefer = std::getenv("HATHEIST_GLES");
    bool gles = prefer && std::strcmp(prefer, "1") == 0;
    // With HATHEIST_GLES set to exactly 1, GLES 3.0 is tried first and core 3.3 second; otherwise
    // the reverse. The window is rebuilt for each attempt because its pixel format is chosen at
    // creation.
    for (int attempt = 0; attempt < 2 && !m_Context; ++attempt, gles = !gles) {
        SetAttributes(gles);
        m_Window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    config.width, config.height, flags);
        if (!m_Window) continue;
        m_Context = SDL_GL_CreateContext(m_Window);
        if (m_Context) {
            m_Gles = gles;
            break;
        }
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
    }
    if (!m_Context) return fail("no OpenGL 3.3 or GLES 3.0 context");
    SDL_GL_MakeCurrent(m_Window, m_Context);
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    m_Fullscreen = config.fullscreen;
    return true;
}

void Window::Close() {
    // The context goes before the window it was created for.
    if (m_Context) SDL_GL_DeleteContext(m_Context);
    m_Context = nullptr;
    if (m_Window) SDL_DestroyWindow(m_Window);
    m_Window = nullptr;
    if (m_OwnsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    m_OwnsVideo = false;
}

void Window::ToggleFullscreen() {
    if (!m_Window) return;
    m_Fullscreen = !m_Fullscreen;
    SDL_SetWindowFullscreen(m_Window, m_Fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::DrawableSize(int& width, int& height) const {
    width = height = 0;
    if (m_Window) SDL_GL_GetDrawableSize(m_Window, &width, &height);
}

void Window::WindowSize(int& width, int& height) const {
    width = height = 0;
    if (m_Window) SDL_GetWindowSize(m_Window, &width, &height);
}

// Drawable pixels per window unit: 2880 pixels across a window 1440 wide give 2. Without a window
// the width is 0 and the result is 1.
float Window::PixelDensity() const {
    int w = 0, h = 0, dw = 0, dh = 0;
    WindowSize(w, h);
    DrawableSize(dw, dh);
    return w > 0 ? static_cast<float>(dw) / w : 1.0f;
}

void Window::Swap() {
    if (m_Window) SDL_GL_SwapWindow(m_Window);
}
