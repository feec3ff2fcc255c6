#include "engine/runtime/StandardSystems.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/camera/CameraSystem.h"
#include "engine/core/Engine.h"
#include "engine/debug/DebugDrawSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/particles/ParticleWorld.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasSystem.h"

void InstallMeshShapes();

SystemList StandardSystems(const StandardConfig& config) {
    InstallMeshShapes();
    PlatformConfig platform;
    platform.headless = config.headless;
    platform.width = config.width;
    platform.height = config.height;
    platform.fullscreen = config.fullscreen;
    platform.vsync = config.vsync;
    platform.title = config.title;
    RenderConfig render;
    render.screenshotPath = config.screenshotPath;
    render.screenshotFrame = config.screenshotFrame;

    SystemList list;
    list.push_back(MakeSystemEntry<PlatformSystem>("PlatformSystem", platform));
    list.push_back(MakeSystemEntry<InputSystem>("InputSystem"));
    list.push_back(MakeSystemEntry<CanvasSystem>("CanvasSystem"));
    list.push_back(MakeSystemEntry<PhysicsSystem>("PhysicsSystem"));
    list.push_back(MakeSystemEntry<AnimationSystem>("AnimationSystem"));
    // The rig runs in the late frame: after the components' late-frame work
    // and long after the physics interpolation (done once the steps end), so
    // cameras frame this frame's final poses; before audio, so a listener on
    // the camera is heard from where the camera ends up.
    list.push_back(MakeSystemEntry<CameraSystem>("CameraSystem"));
    list.push_back(MakeSystemEntry<AudioSystem>("AudioSystem"));
    // After the frame hooks and routines (its AfterFrame) and after the
    // animation system's poses, so effects made this frame and emitters on
    // moving parts show where they are in this frame's picture.
    list.push_back(MakeSystemEntry<ParticleWorld>("ParticleWorld"));
    // Only with gizmos: without it debug drawing is not even kept.
    if (config.gizmos) list.push_back(MakeSystemEntry<DebugDrawSystem>("DebugDrawSystem"));
    list.push_back({"RenderSystem", [render] {
                        Engine& engine = Engine::Get();
                        auto* platformSystem = engine.GetSystem<PlatformSystem>();
                        auto system = std::make_unique<RenderSystem>(
                            render, platformSystem ? platformSystem->GetWindow() : nullptr);
                        if (auto* canvas = engine.GetSystem<CanvasSystem>()) system->AddOverlay(canvas);
                        if (auto* debug = engine.GetSystem<DebugDrawSystem>()) system->AddWorldOverlay(debug);
                        if (auto* particles = engine.GetSystem<ParticleWorld>()) system->AddParticleSource(particles);
                        return std::unique_ptr<EngineSystem>(std::move(system));
                    }});
    return list;
}
