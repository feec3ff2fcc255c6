#include "engine/debug/DebugDrawSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Font.h"

namespace {
const std::string kBoxMesh = "Box";
const std::string kSphereMesh = "Sphere";
const std::string kNoTexture;

Color Opaque(const Color& c) {
    return Color(c.x, c.y, c.z, 1.0f);
}  // see-through would sort behind the world

InstanceData Instance(const Mat4& model, const Color& color) {
    InstanceData d;
    d.model = model;
    d.normal = glm::transpose(glm::inverse(glm::mat3(model)));
    d.color = color;
    return d;
}

// World size of one pixel at a distance in front of the camera.
float PixelSize(const CameraView& cam, float distance, int height) {
    return 2.0f * std::max(distance, cam.nearClip) * std::tan(cam.fieldOfView * 0.5f * kDeg2Rad) /
           static_cast<float>(std::max(height, 1));
}

// How far in front of the camera a point lies.
float Depth(const CameraView& cam, const Vec3& p) {
    return glm::dot(p - cam.position, cam.rotation * kForward);
}

constexpr float kLinePixels = 2.5f;
constexpr float kSpherePixels = 5.0f;  // smallest drawn diameter
constexpr int kMaxPiecesPerLine = 256;
}  // namespace

DebugDrawSystem* DebugDrawSystem::Current() {
    return Engine::Exists() ? Engine::Get().GetSystem<DebugDrawSystem>() : nullptr;
}

void DebugDrawSystem::BeginFrame() {
    // clear() keeps the storage: a steady stream of drawing allocates nothing.
    m_Lines.clear();
    m_Spheres.clear();
    m_Labels.clear();
}

void DebugDrawSystem::AddLine(const Vec3& from, const Vec3& to, const Color& color) {
    m_Lines.push_back({from, to, Opaque(color)});
}

void DebugDrawSystem::AddSphere(const Vec3& center, float radius, const Color& color) {
    m_Spheres.push_back({center, std::fabs(radius), Opaque(color)});
}

void DebugDrawSystem::AddLabel(const Vec3& position, const std::string& text, const Color& color) {
    m_Labels.push_back({position, text, color});
}

void DebugDrawSystem::DrawWorld(RenderFrame& frame, int width, int height) const {
    if (!frame.hasCamera) return;
    const CameraView& cam = frame.camera;
    m_BoxInstances.clear();
    m_SphereInstances.clear();
    // A line is a row of thin boxes, each as thick as a few pixels where it
    // lies, so it reads the same near the camera and far from it.
    for (const Line& line : m_Lines) {
        const Vec3 d = line.to - line.from;
        const float length = math::Magnitude(d);
        if (!(length > 1e-6f)) continue;
        const Quat along = math::LookRotation(d, std::fabs(d.y) > 0.99f * length ? kForward : kUp);
        float start = 0.0f;
        for (int piece = 0; piece < kMaxPiecesPerLine && start < length; ++piece) {
            const Vec3 at = line.from + d * (start / length);
            // Pieces grow with their distance; the last one takes what is left.
            float step = std::max(0.25f, std::fabs(Depth(cam, at)) * 0.5f);
            if (piece == kMaxPiecesPerLine - 1) step = length - start;
            const float end = std::min(length, start + step);
            const Vec3 mid = line.from + d * ((start + end) * 0.5f / length);
            const float thick = kLinePixels * PixelSize(cam, std::fabs(Depth(cam, mid)), height);
            const Mat4 model = glm::translate(Mat4(1.0f), mid) * glm::mat4_cast(along) *
                               glm::scale(Mat4(1.0f), Vec3(thick, thick, end - start + thick));
            m_BoxInstances.push_back(Instance(model, line.color));
            start = end;
        }
    }
    for (const Sphere& s : m_Spheres) {
        const float smallest = kSpherePixels * PixelSize(cam, std::fabs(Depth(cam, s.center)), height);
        const float diameter = std::max(2.0f * s.radius, smallest);
        const Mat4 model = glm::translate(Mat4(1.0f), s.center) * glm::scale(Mat4(1.0f), Vec3(diameter));
        m_SphereInstances.push_back(Instance(model, s.color));
    }
    // Batch ids name the backend's instance buffers. The world's batches are
    // numbered from 0 and every one with instances is in the frame, so ids
    // past the largest there are free this frame; a world batch that takes
    // such an id later starts with all its instances new, so it writes its
    // buffer whole. Ours are marked wholly changed every frame for the same
    // reason.
    uint32_t next = 0;
    for (const BatchDraw& b : frame.batches) next = std::max(next, b.id + 1);
    for (const auto* list : {&m_BoxInstances, &m_SphereInstances}) {
        if (list->empty()) continue;
        BatchDraw d;
        d.id = next++;
        d.mesh = list == &m_BoxInstances ? &kBoxMesh : &kSphereMesh;
        d.texture = &kNoTexture;
        d.unlit = true;
        d.instances = list->data();
        d.count = static_cast<uint32_t>(list->size());
        d.dirtyBegin = 0;
        d.dirtyEnd = d.count;
        frame.batches.push_back(d);
    }

    if (m_Labels.empty()) return;
    Font* font = Font::Get();
    if (!font || width <= 0 || height <= 0) return;
    const Mat4 viewProj = cam.Projection(static_cast<float>(width) / height) * cam.View();
    const float size = std::max(14.0f, 24.0f * height / 1080.0f);
    for (const Label& label : m_Labels) {
        Vec4 clip = viewProj * Vec4(label.position, 1.0f);
        if (clip.w <= 1e-4f) continue;  // behind the camera
        Vec2 ndc = Vec2(clip) / clip.w;
        Vec2 px((ndc.x * 0.5f + 0.5f) * width, (ndc.y * 0.5f + 0.5f) * height);
        // Centred over the point, with a dark shadow so it reads on any ground.
        px.x -= font->MeasureWidth(label.text, size) * 0.5f;
        const float shadow = std::max(1.0f, size / 12.0f);
        font->AddLine(frame.ui, label.text, px + Vec2(shadow, -shadow), size, Color(0.0f, 0.0f, 0.0f, 0.8f));
        font->AddLine(frame.ui, label.text, px, size, label.color);
    }
}
