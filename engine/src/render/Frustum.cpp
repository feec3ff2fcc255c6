#include "engine/render/Frustum.h"

Bounds Bounds::Transformed(const Mat4& m) const {
    Bounds out;
    out.center = Vec3(m * Vec4(center, 1.0f));
    for (int i = 0; i < 3; ++i)
        out.extents[i] =
            std::fabs(m[0][i]) * extents.x + std::fabs(m[1][i]) * extents.y + std::fabs(m[2][i]) * extents.z;
    return out;
}

Frustum::Frustum(const Mat4& viewProj) {
    // Rows of the matrix (GLM stores columns): a point is inside when
    // -w <= x <= w and so on, that is (row3 +- rowN) . p >= 0.
    Vec4 row[4];
    for (int r = 0; r < 4; ++r) row[r] = Vec4(viewProj[0][r], viewProj[1][r], viewProj[2][r], viewProj[3][r]);
    for (int axis = 0; axis < 3; ++axis) {
        m_Planes[axis * 2] = row[3] + row[axis];
        m_Planes[axis * 2 + 1] = row[3] - row[axis];
    }
    for (int i = 0; i < 6; ++i) m_AbsNormals[i] = glm::abs(Vec3(m_Planes[i]));
}

bool Frustum::operator==(const Frustum& other) const {
    for (int i = 0; i < 6; ++i)
        if (m_Planes[i] != other.m_Planes[i]) return false;
    return true;
}

bool Frustum::Intersects(const Bounds& box) const {
    for (int i = 0; i < 6; ++i) {
        const Vec4& p = m_Planes[i];
        // The box's farthest reach along the plane's normal.
        float reach = glm::dot(m_AbsNormals[i], box.extents);
        if (glm::dot(Vec3(p), box.center) + p.w + reach < 0.0f) return false;
    }
    return true;
}
