/*
 * Gathers the enabled drawables into a frame and hands it to a backend, either OpenGL or a
 * headless one. Components and overlays register as bare pointers; BuildFrame reads them, the
 * backend draws the result, and Render then takes a screenshot if one is due, swaps and waits for
 * the next frame's time. Capture takes the same drawing path but reads the picture back instead of
 * swapping. The frame object is reused from one draw to the next, so BuildFrame first empties its
 * lists.
 */
#include "engine/render/RenderSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <thread>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/platform/Screen.h"
#include "engine/render/TextureStore.h"
#include "engine/platform/Window.h"

namespace {
// Cameras, lights and environments are a handful a scene: plain lists do.
template <class T>
void Erase(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}
template <class T>
void Insert(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
}  // namespace

RenderSystem::RenderSystem(RenderConfig config, Window* window) : m_Config(std::move(config)), m_Window(window) {
    TextureStore::SetBaseDir(Assets::ContentDir());
    if (m_Window) {
        m_Backend = CreateGlRenderBackend(m_Window->IsGles());
        if (!m_Backend) {
            Log::Warning("No OpenGL drawing in this window; running without drawing");
            // Dropping the pointer sends construction into the headless branch below, and later
            // makes Render and Capture return early.
            m_Window = nullptr;
        }
    }
    if (!m_Window) {
        m_Backend = std::make_unique<HeadlessRenderBackend>();
        if (!m_Config.screenshotPath.empty())
            Log::Error(
                "A screenshot needs a window: no display here (try xvfb-run or SDL_VIDEODRIVER=offscreen)");
    }
}

RenderSystem::~RenderSystem() {
    // With a negative screenshotFrame this is where the picture gets written: the last capture
    // kept is the final frame.
    WritePendingScreenshot();
    m_Backend.reset();  // its GL objects go while the context is still there
}

void RenderSystem::Add(MeshRenderer* r) { m_Batcher.Add(r); }
void RenderSystem::Remove(MeshRenderer* r) { m_Batcher.Remove(r); }
void RenderSystem::Add(Camera* c) { Insert(m_Cameras, c); }
void RenderSystem::Remove(Camera* c) { Erase(m_Cameras, c); }
void RenderSystem::Add(Light* l) { Insert(m_Lights, l); }
void RenderSystem::Remove(Light* l) { Erase(m_Lights, l); }
void RenderSystem::Add(Environment* e) { Insert(m_Environments, e); }
void RenderSystem::Remove(Environment* e) { Erase(m_Environments, e); }

// Among equals the one added first wins, because only a strictly higher priority replaces it:
// priorities 0, 5, 5 pick the second camera. Null if none is active.
Camera* RenderSystem::MainCamera() const {
    Camera* best = nullptr;
    for (Camera* c : m_Cameras)
        if (c->isActiveAndEnabled() && (!best || c->priority > best->priority)) best = c;
    return best;
}

void RenderSystem::BuildFrame(RenderFrame& frame, int width, int height) {
    frame.batches.clear();
    frame.shadowBatches.clear();
    frame.particles.Clear();
    frame.ui.Clear();
    Camera* cam = MainCamera();
    frame.hasCamera = cam != nullptr;
    if (cam) frame.camera = cam->View();
    frame.hasLight = false;
    // Only the first active light counts; the rest of the list is ignored.
    for (Light* l : m_Lights) {
        if (!l->isActiveAndEnabled()) continue;
        frame.hasLight = true;
        frame.light.direction = l->transform().forward();
        frame.light.color = l->color;
        frame.light.intensity = l->intensity;
        frame.light.shadows = l->shadows;
        break;
    }
    frame.environment = EnvironmentData{};
    for (Environment* e : m_Environments)
        if (e->isActiveAndEnabled()) {
            frame.environment = e->settings;
            break;
        }
    frame.hasShadows = frame.hasCamera && frame.hasLight && frame.light.shadows;
    if (frame.hasCamera) {
        float aspect = width > 0 && height > 0 ? static_cast<float>(width) / height : 1.0f;
        frame.viewProj = frame.camera.Projection(aspect) * frame.camera.View();
        // Filled and passed on only when there are shadows; otherwise the batcher gets null for
        // it.
        Frustum shadowView;
        if (frame.hasShadows) {
            frame.shadowViewProj = ShadowViewProjection(frame.camera, frame.light);
            shadowView = Frustum(frame.shadowViewProj);
        }
        // Without a camera nothing is brought up to date: the changes wait
        // for the next frame that draws the world.
        m_Batcher.Update(Frustum(frame.viewProj), frame.hasShadows ? &shadowView : nullptr);
        m_Batcher.Collect(InstanceBatcher::kMainPass, frame.batches);
        if (frame.hasShadows) m_Batcher.Collect(InstanceBatcher::kShadowPass, frame.shadowBatches);
        for (const ParticleSource* source : m_ParticleSources) source->DrawParticles(frame.particles, frame.camera);
        // Has to follow every source, since they may all add to the same groups.
        frame.particles.Sort(frame.camera.position, frame.camera.rotation * kForward);
    }
    // Overlays are drawn without a camera too, so a scene with none can still show its interface.
    for (const UiOverlay* overlay : m_Overlays) overlay->DrawUi(frame.ui, width, height);
    for (const WorldOverlay* overlay : m_WorldOverlays) overlay->DrawWorld(frame, width, height);
}

void RenderSystem::DrawFrame(int width, int height) {
    BuildFrame(m_Frame, width, height);
    m_Backend->Draw(m_Frame, width, height);
    m_Stats = m_Backend->Stats();
    // Without a camera the batcher wasn't updated, and its count would belong to an earlier frame.
    m_Stats.culled = m_Frame.hasCamera ? m_Batcher.Culled() : 0;
    if (m_Frame.hasCamera) m_Batcher.MarkDrawn();
}

void RenderSystem::Render() {
    DrawFrame(Screen::width, Screen::height);
    if (!m_Window) return;

    if (!m_Config.screenshotPath.empty() && !m_ScreenshotWritten) {
        if (m_Config.screenshotFrame < 0) {
            // Which frame is last is only known at the end: keep each one.
            m_Backend->ReadFrame(m_LastCapture);
        } else if (Time::frameCount() == m_Config.screenshotFrame) {
            // Reading has to come before the swap, after which the back buffer's contents are
            // undefined.
            if (m_Backend->ReadFrame(m_LastCapture)) WritePendingScreenshot();
        }
    }
    m_Window->Swap();

    // Our own pacing: vertical sync is not there everywhere (Xvfb, offscreen).
    int fps = Screen::TargetFrameRate();
    if (fps > 0) {
        double now = SDL_GetPerformanceCounter() / static_cast<double>(SDL_GetPerformanceFrequency());
        // At 60 frames a second, a frame due at 10.000 and ready at 9.990 sleeps 10 ms, and the
        // next is due at 10.017. A late frame restarts the schedule from now, so a stall isn't
        // followed by a burst of hurried frames.
        if (m_NextFrameAt > now && m_NextFrameAt - now < 1.0)
            std::this_thread::sleep_for(std::chrono::duration<double>(m_NextFrameAt - now));
        else
            m_NextFrameAt = now;
        // Counts from the due time rather than from waking up, so oversleeping doesn't add up.
        m_NextFrameAt += 1.0 / fps;
    }
}

// Replaces the statistics as a normal frame does, but never swaps, so the window keeps showing its
// last picture.
bool RenderSystem::Capture(ImageData& out) {
    if (!m_Window) return false;
    // Draw the current scene once more into the back buffer and read it, so
    // the picture is whole even after the last swap.
    int w = 0, h = 0;
    m_Window->DrawableSize(w, h);
    DrawFrame(w, h);
    return m_Backend->ReadFrame(out);
}

bool RenderSystem::WritePendingScreenshot() {
    if (m_Config.screenshotPath.empty() || m_ScreenshotWritten) return m_ScreenshotWritten;
    // Leaves the written flag alone, so a later call can still succeed once a frame has been
    // captured.
    if (m_LastCapture.Empty()) return false;
    // Set before writing so that a failed write isn't tried again, for instance by the destructor.
    m_ScreenshotWritten = true;
    if (!m_LastCapture.WritePng(m_Config.screenshotPath)) {
        Log::Error("Screenshot could not be written to " + m_Config.screenshotPath);
        return false;
    }
    Log::Info("Screenshot written to " + m_Config.screenshotPath);
    return true;
}
