#pragma once
// Draws the world and the canvas after each frame (step 7 of the frame
// loop), through a window when there is one and nowhere otherwise, and pumps
// the window's device events into the input before it is polled.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/DeviceInput.h"
#include "engine/render/ImageData.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Window.h"

class MeshRenderer;
class Camera;
class Light;
class Environment;

struct RenderConfig {
    bool headless = true;  // no window: nothing drawn, no display needed
    int width = 1280;      // window size (or the pretend screen when headless)
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Hat Heist";
    std::string screenshotPath;      // PNG written of the frame below
    long long screenshotFrame = -1;  // frame number; -1: the last frame drawn
};

class RenderSystem : public EngineSystem {
public:
    // Applies to engines created afterwards (set it before the Engine).
    static void Configure(const RenderConfig& config);
    static const RenderConfig& Configured();

    RenderSystem();
    ~RenderSystem() override;
    void BeginFrame() override;
    void Render() override;

    bool HasWindow() const { return m_Window.IsOpen(); }
    Window& GetWindow() { return m_Window; }
    RenderBackend& Backend() { return *m_Backend; }
    const RenderStats& Stats() const { return m_Backend->Stats(); }
    // The picture of the last frame drawn (false when headless).
    bool Capture(ImageData& out);
    // Writes the screenshot asked for in the configuration, if not yet written.
    bool WritePendingScreenshot();

    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(Environment* e);
    void Remove(Environment* e);
    Camera* MainCamera() const;

    // Fills a frame from the scene (tests and the benchmark call it directly).
    void BuildFrame(RenderFrame& frame, int width, int height) const;

private:
    RenderConfig m_Config;
    Window m_Window;
    std::unique_ptr<RenderBackend> m_Backend;
    std::unique_ptr<DeviceInput> m_Devices;
    RenderFrame m_Frame;
    std::vector<MeshRenderer*> m_Renderers;
    std::vector<Camera*> m_Cameras;
    std::vector<Light*> m_Lights;
    std::vector<Environment*> m_Environments;
    ImageData m_LastCapture;
    bool m_ScreenshotWritten = false;
    double m_NextFrameAt = 0.0;
};
