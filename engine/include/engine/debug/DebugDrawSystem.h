#pragma once
// Keeps the debug drawing of one frame and hands it to the renderer: lines
// as rows of thin unlit boxes and spheres as unlit balls, added to the
// frame's batches after the world's, and labels as text over the picture.
// Present only in runs with --gizmos (the runtime leaves it out otherwise).
// What is drawn during a frame shows in that frame's picture and is dropped
// when the next frame begins.
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"
#include "engine/render/RenderSystem.h"

class DebugDrawSystem : public EngineSystem, public WorldOverlay {
public:
    struct Line {
        Vec3 from, to;
        Color color;
    };
    struct Sphere {
        Vec3 center;
        float radius;
        Color color;
    };
    struct Label {
        Vec3 position;
        std::string text;
        Color color;
    };

    void BeginFrame() override;
    void DrawWorld(RenderFrame& frame, int width, int height) const override;

    void AddLine(const Vec3& from, const Vec3& to, const Color& color);
    void AddSphere(const Vec3& center, float radius, const Color& color);
    void AddLabel(const Vec3& position, const std::string& text, const Color& color);

    const std::vector<Line>& Lines() const { return m_Lines; }
    const std::vector<Sphere>& Spheres() const { return m_Spheres; }
    const std::vector<Label>& Labels() const { return m_Labels; }

    // The running engine's, or null (no engine, or a run without gizmos).
    static DebugDrawSystem* Current();

private:
    std::vector<Line> m_Lines;
    std::vector<Sphere> m_Spheres;
    std::vector<Label> m_Labels;
    // The instances handed to the frame; they must outlive its drawing.
    mutable std::vector<InstanceData> m_BoxInstances;
    mutable std::vector<InstanceData> m_SphereInstances;
};
