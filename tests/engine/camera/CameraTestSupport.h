/*
 * Builds the scenes the camera tests run on, creating each object in the TestEngine that is passed
 * in. The makers share one path: create a named object, place it, add the component and set its
 * public fields, then return pointers for the test to change further. They run no frames, so a
 * test must step the engine itself before it looks at a picture.
 */
#pragma once
// Small rigs built in code for the camera tests.
#include <string>
#include <vector>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraSystem.h"
#include "engine/camera/SmoothPath.h"
#include "engine/camera/TrackedDolly.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "support/TestEngine.h"

inline GameObject* MakeObject(TestEngine& te, const std::string& name, Vec3 at = Vec3(0.0f)) {
    GameObject* go = te->CreateObject(name);
    go->transform.SetPosition(at);
    return go;
}

// A virtual camera standing still at `at`, looking along `forward`.
inline VirtualCamera* MakeStill(TestEngine& te, const std::string& name, int priority, Vec3 at,
                                Vec3 forward = kForward) {
    GameObject* go = MakeObject(te, name, at);
    go->transform.SetRotation(math::LookRotation(forward));
    auto* vc = go->AddComponent<VirtualCamera>();
    vc->priority = priority;
    return vc;
}

struct Rendering {
    Camera* camera;
    CameraBrain* brain;
};
inline Rendering MakeRenderingCamera(TestEngine& te) {
    GameObject* go = MakeObject(te, "Main Camera");
    // Braced initializers are evaluated left to right, so the Camera is on the object before the
    // CameraBrain is added.
    return {go->AddComponent<Camera>(), go->AddComponent<CameraBrain>()};
}

inline SmoothPath* MakePath(TestEngine& te, std::vector<Vec3> points, bool looped = false) {
    GameObject* go = MakeObject(te, "Path");
    auto* path = go->AddComponent<SmoothPath>();
    path->m_Waypoints = std::move(points);
    path->m_Looped = looped;
    return path;
}

// Plain == without tolerance: 0.0 equals -0.0, and a NaN equals nothing, itself included.
inline bool SameBits(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool SameBits(const Quat& a, const Quat& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
