#pragma once
// The box around what is drawn of an object and everything below it (the
// shapes of its mesh renderers, vertex by vertex), in world space or in the
// space of another transform. Measures how worn items sit on a head and
// frames their icons.
#include <vector>

#include "engine/core/Math.h"

class GameObject;
class Transform;

struct ModelBounds {
    Vec3 min{0.0f};
    Vec3 max{0.0f};
    bool empty = true;

    // Active renderers only, unless told; `space` null means world space.
    static ModelBounds Of(const GameObject* root, const Transform* space = nullptr,
                          bool includeInactive = false);
    // The drawn points themselves, in the same space (framing a camera).
    static std::vector<Vec3> Points(const GameObject* root, const Transform* space = nullptr);

    Vec3 Centre() const { return (min + max) * 0.5f; }
    Vec3 Size() const { return max - min; }
    // `other` lies wholly inside this box.
    bool Contains(const ModelBounds& other) const;
    bool Overlaps(const ModelBounds& other) const;
};
