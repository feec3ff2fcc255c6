#pragma once
// The device the game runs on: the window (when there is a display and the
// run is not headless), its events turned into input at the start of every
// frame, and the screen size the canvas and cameras read.
#include <memory>
#include <string>

#include "engine/core/EngineSystem.h"
#include "engine/platform/DeviceInput.h"
#include "engine/platform/Window.h"

struct PlatformConfig {
    bool headless = true;  // no window: the screen is the pretend size below
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Hat Heist";
};

class PlatformSystem : public EngineSystem {
public:
    explicit PlatformSystem(PlatformConfig config);
    ~PlatformSystem() override;
    // 1. Before the input system: this frame's device events become input.
    void BeginFrame() override;

    bool HasWindow() const { return m_Window.IsOpen(); }
    // Null when there is none.
    Window* GetWindow() { return m_Window.IsOpen() ? &m_Window : nullptr; }
    DeviceInput* Devices() { return m_Devices.get(); }

private:
    PlatformConfig m_Config;
    Window m_Window;
    std::unique_ptr<DeviceInput> m_Devices;
};
