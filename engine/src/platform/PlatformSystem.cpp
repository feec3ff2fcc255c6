/*
 * Opens the window unless the config is headless, publishes its size, density and dpi through
 * Screen's static values, and creates the input devices only once a window is open. BeginFrame
 * polls those devices first and then re-reads the drawable size, so a resize noticed by the poll
 * reaches Screen in the same frame.
 */
#include "engine/platform/PlatformSystem.h"

#include <SDL2/SDL.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Screen.h"

PlatformSystem::PlatformSystem(PlatformConfig config) : m_Config(std::move(config)) {
    if (!m_Config.headless) {
        WindowConfig wc;
        wc.title = m_Config.title;
        wc.width = m_Config.width;
        wc.height = m_Config.height;
        wc.fullscreen = m_Config.fullscreen;
        wc.vsync = m_Config.vsync;
        std::string error;
        if (!m_Window.Open(wc, &error)) Log::Warning("No window (" + error + "); running without drawing");
    }
    // Covers a headless run and a failed Open alike. m_Devices stays null on this path, which
    // makes BeginFrame return at once.
    if (!m_Window.IsOpen()) {
        Screen::SetSize(m_Config.width, m_Config.height, 1.0f);
        return;
    }
    int w = 0, h = 0;
    m_Window.DrawableSize(w, h);
    Screen::SetSize(w, h, m_Window.PixelDensity());
    Screen::fullScreen = m_Window.IsFullscreen();
    float ddpi = 0.0f;
    int display = SDL_GetWindowDisplayIndex(m_Window.Handle());
    Screen::dpi = display >= 0 && SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f
                      ? ddpi
                      : 96.0f * Screen::pixelDensity;
    // Applies the stored timeout again, since a call made before SDL video was up only stored it.
    Screen::SetSleepTimeout(Screen::SleepTimeout());
    m_Devices = std::make_unique<DeviceInput>();
}

PlatformSystem::~PlatformSystem() {
    // Released first, while SDL video is still up; Close may shut it down.
    m_Devices.reset();
    m_Window.Close();
}

void PlatformSystem::BeginFrame() {
    if (!m_Devices) return;
    if (!m_Devices->Poll(&m_Window) && Engine::Exists()) Engine::Get().Quit();
    int w = 0, h = 0;
    m_Window.DrawableSize(w, h);
    if (w != Screen::width || h != Screen::height) Screen::SetSize(w, h, m_Window.PixelDensity());
}
