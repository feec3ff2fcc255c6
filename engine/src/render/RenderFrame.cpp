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
