#pragma once
// Debug drawing for components: lines, spheres and labels in world space,
// shown over the world in the frame they are drawn in (the editor-drawing
// aids of the game: constructions, way-points, handles). Only a run with
// --gizmos keeps them; otherwise every call returns at once and nothing is
// stored or drawn, so components may call these every frame.
#include <string>

#include "engine/core/Math.h"

class Debug {
public:
    static constexpr Color kYellow{1.0f, 0.9f, 0.2f, 1.0f};
    static constexpr Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

    // True while this run draws gizmos (check it before costly work).
    static bool Enabled();
    static void DrawLine(const Vec3& from, const Vec3& to, const Color& color = kYellow);
    static void DrawSphere(const Vec3& center, float radius, const Color& color = kYellow);
    static void DrawLabel(const Vec3& position, const std::string& text, const Color& color = kWhite);
};
