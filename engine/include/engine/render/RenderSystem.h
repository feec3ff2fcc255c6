#pragma once
// Draws the world and the overlays (the canvas) after each frame (step 7 of
// the frame loop), into the platform's window when there is one and nowhere
// otherwise.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/render/ImageData.h"
#include "engine/render/InstanceBatcher.h"
#include "engine/render/ParticleDrawList.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/UiDrawList.h"

class Window;

class MeshRenderer;
class Camera;
class Light;
class Environment;

struct RenderConfig {
    std::string screenshotPath;      // PNG written of the frame below
    long long screenshotFrame = -1;  // frame number; -1: the last frame drawn
};

// Something drawn over the world in screen space (the canvas).
class UiOverlay {
public:
    virtual ~UiOverlay() = default;
    virtual void DrawUi(UiDrawList& list, int width, int height) const = 0;
};

// Something drawn into the world once the scene is gathered (debug drawing):
// it may add meshes and screen-space items to the frame.
class WorldOverlay {
public:
    virtual ~WorldOverlay() = default;
    virtual void DrawWorld(RenderFrame& frame, int width, int height) const = 0;
};

class RenderSystem : public EngineSystem {
public:
    // window: where to draw; null draws nowhere (headless).
    RenderSystem(RenderConfig config, Window* window);
    ~RenderSystem() override;
    void Render() override;

    bool HasWindow() const { return m_Window != nullptr; }
    void AddOverlay(const UiOverlay* overlay) { m_Overlays.push_back(overlay); }
    void AddWorldOverlay(const WorldOverlay* overlay) { m_WorldOverlays.push_back(overlay); }
    // Particles drawn over the world, under the canvas (the particle world).
    void AddParticleSource(const ParticleSource* source) { m_ParticleSources.push_back(source); }
    RenderBackend& Backend() { return *m_Backend; }
    // Counts of the last frame drawn.
    const RenderStats& Stats() const { return m_Stats; }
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
    // The frame points into the batches kept here: it is good until the next
    // frame is built.
    void BuildFrame(RenderFrame& frame, int width, int height);

private:
    void DrawFrame(int width, int height);

    RenderConfig m_Config;
    Window* m_Window = nullptr;
    std::unique_ptr<RenderBackend> m_Backend;
    std::vector<const UiOverlay*> m_Overlays;
    std::vector<const WorldOverlay*> m_WorldOverlays;
    std::vector<const ParticleSource*> m_ParticleSources;
    RenderFrame m_Frame;
    RenderStats m_Stats;
    InstanceBatcher m_Batcher;
    std::vector<Camera*> m_Cameras;
    std::vector<Light*> m_Lights;
    std::vector<Environment*> m_Environments;
    ImageData m_LastCapture;
    bool m_ScreenshotWritten = false;
    double m_NextFrameAt = 0.0;
};
