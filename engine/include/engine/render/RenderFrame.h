#pragma once
// Everything a backend needs to draw one frame, gathered from the scene.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ParticleDrawList.h"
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

// What the shaders read for one drawn object, laid out as the instance
// attributes expect it. Colour and texture placement are here, not in the
// batch, so a coin that flashes or fades stays in its batch.
struct InstanceData {
    Mat4 model{1.0f};
    glm::mat3 normal{1.0f};  // inverse transpose of the model's upper 3x3
    Color color{1.0f};
    Vec4 uvTransform{1.0f, 1.0f, 0.0f, 0.0f};  // texture scale (xy) and offset (zw)
};
static_assert(sizeof(InstanceData) == 33 * sizeof(float), "instance attributes are tightly packed");

// One instanced draw: the objects of one pass sharing a mesh, texture and
// shading. The batch lives across frames; `id` stays its own while it lives,
// so a backend can keep the instances on the GPU and rewrite only what changed.
struct BatchDraw {
    uint32_t id = 0;
    const std::string* mesh = nullptr;  // ProceduralMesh name
    const std::string* texture = nullptr;
    bool unlit = false;
    bool transparent = false;  // colour alpha below 1: drawn after everything solid
    const InstanceData* instances = nullptr;
    uint32_t count = 0;
    // Instances [dirtyBegin, dirtyEnd) changed since the last frame drawn;
    // the others are as they were then.
    uint32_t dirtyBegin = 0;
    uint32_t dirtyEnd = 0;
};

// Colour alpha below this draws blended, after everything solid.
inline constexpr float kOpaqueAlpha = 0.999f;
// Texels along each side of the sun's shadow map.
inline constexpr int kShadowMapSize = 2048;

// The sun's view for its shadow: a square around the point the camera looks
// at, snapped to whole shadow texels so edges do not crawl as it moves.
Mat4 ShadowViewProjection(const CameraView& camera, const LightData& light);

struct RenderFrame {
    bool hasCamera = false;  // without one only the canvas (over black) is drawn
    CameraView camera;
    Mat4 viewProj{1.0f};    // the camera's, for the frame's aspect
    bool hasLight = false;  // without one the scene is lit by ambient only
    LightData light;
    bool hasShadows = false;  // a light that casts them
    Mat4 shadowViewProj{1.0f};
    EnvironmentData environment;
    std::vector<BatchDraw> batches;        // what the camera sees, by batch
    std::vector<BatchDraw> shadowBatches;  // shadow casters the sun's view sees
    ParticleDrawList particles;  // over the world, under the canvas
    UiDrawList ui;
};

struct RenderStats {
    int drawCalls = 0;        // every draw command issued (shadow, sky, meshes, canvas)
    int meshBatches = 0;      // instanced mesh draws in the main pass
    int instances = 0;        // meshes drawn in the main pass
    int shadowBatches = 0;    // instanced draws into the shadow map
    int shadowInstances = 0;  // meshes drawn into the shadow map
    int culled = 0;           // meshes outside the camera's view, not drawn
    int canvasDrawCalls = 0;
    int particleDrawCalls = 0;  // one per group of sprite and blending
    int particles = 0;          // particles drawn
};
