#pragma once
// Everything a backend needs to draw one frame, gathered from the scene.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/UiDrawList.h"

struct CameraView {
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    // World (left-handed, z forward) to clip space; the flip to OpenGL's
    // frame happens here and nowhere else.
    Mat4 View() const;
    Mat4 Projection(float aspect) const;
};

struct LightData {
    Vec3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels
    Color color{1.0f, 0.96f, 0.9f, 1.0f};
    float intensity = 1.0f;
    bool shadows = true;
};

struct EnvironmentData {
    Color skyTop{0.30f, 0.55f, 0.92f, 1.0f};
    Color skyHorizon{0.75f, 0.88f, 1.0f, 1.0f};
    Color skyBottom{0.55f, 0.62f, 0.70f, 1.0f};
    Color ambient{0.45f, 0.48f, 0.55f, 1.0f};
    bool fog = false;
    Color fogColor{0.75f, 0.88f, 1.0f, 1.0f};
    float fogStart = 30.0f;
    float fogEnd = 120.0f;
};

struct MeshDraw {
    const std::string* mesh = nullptr;  // ProceduralMesh name
    const Material* material = nullptr;
    Mat4 model{1.0f};
};

struct RenderFrame {
    bool hasCamera = false;  // without one only the canvas (over black) is drawn
    CameraView camera;
    bool hasLight = false;  // without one the scene is lit by ambient only
    LightData light;
    EnvironmentData environment;
    std::vector<MeshDraw> meshes;
    UiDrawList ui;
};

struct RenderStats {
    int drawCalls = 0;    // every draw command issued (shadow, sky, meshes, canvas)
    int meshBatches = 0;  // instanced mesh draws in the main pass
    int instances = 0;    // meshes drawn
    int canvasDrawCalls = 0;
};
