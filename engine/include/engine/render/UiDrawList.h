#pragma once
// Canvas geometry for one frame, in pixels with the origin at the bottom
// left, drawn in the order added.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct UiVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

struct UiCommand {
    std::string texture;  // TextureStore key; empty draws plain colour
    uint32_t first = 0;   // first vertex
    uint32_t count = 0;   // vertex count (triangle list)
};

class UiDrawList {
public:
    void Clear();
    void AddTriangle(const std::string& texture, const UiVertex& a, const UiVertex& b, const UiVertex& c);
    void AddQuad(const std::string& texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& color);
    // A pie from the rect's centre, starting at the top and running clockwise
    // over `amount` (0..1) of the full turn; uvs follow the rect.
    void AddRadial(const std::string& texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, const Color& color,
                   float amount, bool clockwise = true);

    // Geometry added while a clip rect is set is cut to it (on the CPU, so
    // the list stays a plain triangle list); masks use it. Clear() lifts it.
    void SetClipRect(Vec2 min, Vec2 max);
    void ClearClipRect() { m_Clipping = false; }
    bool Clipping() const { return m_Clipping; }

    const std::vector<UiVertex>& Vertices() const { return m_Vertices; }
    const std::vector<UiCommand>& Commands() const { return m_Commands; }
    bool Empty() const { return m_Vertices.empty(); }

private:
    UiCommand& CommandFor(const std::string& texture);
    void AddClippedTriangle(const std::string& texture, const UiVertex& a, const UiVertex& b,
                            const UiVertex& c);
    std::vector<UiVertex> m_Vertices;
    std::vector<UiCommand> m_Commands;
    std::vector<std::string> m_SpareKeys;
    bool m_Clipping = false;
    Vec2 m_ClipMin{0.0f}, m_ClipMax{0.0f};
};
