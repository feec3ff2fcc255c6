#pragma once
// The SDL window with its OpenGL context. Tries GL 3.3 core first and then
// GLES 3.0 (HATHEIST_GLES=1 asks for GLES first).
#include <string>

struct SDL_Window;

struct WindowConfig {
    std::string title = "Hat Heist";
    int width = 1280;
    int height = 720;
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool Open(const WindowConfig& config, std::string* error);
    void Close();
    bool IsOpen() const { return m_Window != nullptr; }
    bool IsGles() const { return m_Gles; }

    void ToggleFullscreen();
    bool IsFullscreen() const { return m_Fullscreen; }
    // Size in pixels of what is drawn (larger than the window size on
    // high-density screens).
    void DrawableSize(int& width, int& height) const;
    void WindowSize(int& width, int& height) const;
    float PixelDensity() const;  // drawable pixels per window unit
    void Swap();
    SDL_Window* Handle() const { return m_Window; }

private:
    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    bool m_Gles = false;
    bool m_Fullscreen = false;
    bool m_OwnsVideo = false;
};
