/*
 * Builds the matrices that take world points into a camera's view, its perspective picture and the
 * light's shadow map.
 */
#include "engine/render/RenderFrame.h"

#include <glm/gtc/matrix_transform.hpp>

Mat4 CameraView::View() const {
    Mat4 world = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::inverse(world);
}

Mat4 CameraView::Projection(float aspect) const {
    // Our world is left-handed with z forward, as is the left-handed
    // projection: no axis needs flipping besides what it does itself.
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect > 0.0f ? aspect : 1.0f, nearClip, farClip);
}

Mat4 ShadowViewProjection(const CameraView& camera, const LightData& light) {
    const float extent = 28.0f, depth = 160.0f;
    Vec3 dir = math::Normalized(light.direction);
    if (dir == kVec3Zero) dir = -kUp;
    Vec3 focus = camera.position + camera.rotation * kForward * (extent * 0.6f);
    // An up vector parallel to the light would leave lookAt without a sideways axis.
    Vec3 up = std::fabs(dir.y) > 0.99f ? kForward : kUp;
    Mat4 view = glm::lookAtLH(Vec3(0.0f), dir, up);
    Vec4 f = view * Vec4(focus, 1.0f);
    float texel = 2.0f * extent / kShadowMapSize;
    // Moves the box in whole texels, 2.7 becoming 2, so shadow edges don't shimmer as the camera
    // travels. The view's fixed eye at the origin keeps that grid still.
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    Mat4 proj = glm::orthoLH_NO(f.x - extent, f.x + extent, f.y - extent, f.y + extent, f.z - depth * 0.5f,
                                f.z + depth * 0.5f);
    return proj * view;
}
