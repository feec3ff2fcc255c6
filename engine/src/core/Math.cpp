#include "engine/core/Math.h"

namespace math {

Vec3 EulerAngles(const Quat& qIn) {
    // Decompose R = Ry * Rx * Rz. With m = mat3(R) (column-major, m[col][row]):
    // m[2][1] = -sin(x); m[2][0] = sin(y)cos(x); m[2][2] = cos(y)cos(x);
    // m[0][1] = cos(x)sin(z); m[1][1] = cos(x)cos(z).
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    float sx = -m[2][1];
    sx = Clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::fabs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        z = 0.0f;
        y = std::atan2(-m[0][2], m[0][0]);
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0.0f) deg += 360.0f;
        if (deg >= 360.0f) deg -= 360.0f;
        return deg;
    };
    return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    Vec3 f = Normalized(forwardIn);
    if (glm::dot(f, f) < 1e-10f) return kQuatIdentity;
    Vec3 r = glm::cross(upIn, f);
    if (glm::dot(r, r) < 1e-10f) {
        // Forward is parallel to up: any perpendicular right vector will do.
        r = glm::cross(std::fabs(f.y) < 0.99f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 a = Normalized(from), b = Normalized(to);
    if (glm::dot(a, a) == 0.0f || glm::dot(b, b) == 0.0f) return kQuatIdentity;
    return glm::rotation(a, b);
}

}  // namespace math
