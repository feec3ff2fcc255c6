// Registration and bookkeeping of the drawable components.
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/core/Reflection.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/platform/Screen.h"

namespace {
// Null when no engine exists. The callers test for it, so components can be enabled and disabled
// without a renderer.
RenderSystem* System() { return Engine::Exists() ? Engine::Get().GetSystem<RenderSystem>() : nullptr; }
}  // namespace

// The material's values go through Property with a getter and setter because a member pointer
// can't reach into a nested member.
HH_COMPONENT(MeshRenderer)
    .Field("mesh", &MeshRenderer::mesh)
    .Field("size", &MeshRenderer::size)
    .Property(
        "color", [](MeshRenderer& r, const Json& j) { r.material.color = reflect::As<Color>(j); },
        [](const MeshRenderer& r) { return Json(r.material.color); })
    .Property(
        "texture", [](MeshRenderer& r, const Json& j) { r.material.texture = j.get<std::string>(); },
        [](const MeshRenderer& r) { return Json(r.material.texture); })
    .Property(
        "textureScale",
        [](MeshRenderer& r, const Json& j) { r.material.textureScale = reflect::As<Vec2>(j); },
        [](const MeshRenderer& r) { return Json(r.material.textureScale); })
    .Property(
        "textureOffset",
        [](MeshRenderer& r, const Json& j) { r.material.textureOffset = reflect::As<Vec2>(j); },
        [](const MeshRenderer& r) { return Json(r.material.textureOffset); })
    .Property(
        "castShadows", [](MeshRenderer& r, const Json& j) { r.material.castShadows = j.get<bool>(); },
        [](const MeshRenderer& r) { return Json(r.material.castShadows); })
    .Property(
        "unlit", [](MeshRenderer& r, const Json& j) { r.material.unlit = j.get<bool>(); },
        [](const MeshRenderer& r) { return Json(r.material.unlit); });

// The system is handed a bare pointer, so OnDisable has to take it out again before the component
// goes away.
void MeshRenderer::OnEnable() {
    if (auto* s = System()) s->Add(this);
}
void MeshRenderer::OnDisable() {
    if (auto* s = System()) s->Remove(this);
}

HH_COMPONENT(Camera)
    .Field("fieldOfView", &Camera::fieldOfView)
    .Field("nearClipPlane", &Camera::nearClipPlane)
    .Field("farClipPlane", &Camera::farClipPlane)
    .Field("priority", &Camera::priority);

// Enabling twice is harmless, as the system's list skips a pointer it already holds.
void Camera::OnEnable() {
    if (auto* s = System()) s->Add(this);
}
void Camera::OnDisable() {
    if (auto* s = System()) s->Remove(this);
}

// A copy of the values at this moment: moving the camera afterwards doesn't change a view already
// taken.
CameraView Camera::View() const {
    CameraView v;
    v.position = transform().position();
    v.rotation = transform().rotation();
    v.fieldOfView = fieldOfView;
    v.nearClip = nearClipPlane;
    v.farClip = farClipPlane;
    return v;
}

// Gives pixels with y counted up from the bottom, and in z the distance along the camera's forward
// axis. On a 1280 by 720 screen a point straight ahead gives x 640, y 360.
Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    CameraView v = View();
    Vec4 clip = v.Projection(Screen::Aspect()) * v.View() * Vec4(world, 1.0f);
    Vec3 viewPos = Vec3(v.View() * Vec4(world, 1.0f));
    // A point level with the camera has no place on the screen, and dividing by its w would blow
    // up; only the depth is meaningful here.
    if (std::fabs(clip.w) < 1e-6f) return Vec3(0.0f, 0.0f, viewPos.z);
    // Behind the camera w is negative and the division mirrors x and y, so callers should check
    // that z is positive before using them.
    Vec2 ndc = Vec2(clip) / clip.w;
    return Vec3((ndc.x * 0.5f + 0.5f) * Screen::width, (ndc.y * 0.5f + 0.5f) * Screen::height, viewPos.z);
}

Camera* Camera::Main() {
    auto* s = System();
    return s ? s->MainCamera() : nullptr;
}

HH_COMPONENT(Light)
    .Field("color", &Light::color)
    .Field("intensity", &Light::intensity)
    .Field("shadows", &Light::shadows);

// Order of enabling matters: a frame uses the first active light in the system's list.
void Light::OnEnable() {
    if (auto* s = System()) s->Add(this);
}
void Light::OnDisable() {
    if (auto* s = System()) s->Remove(this);
}

// The expansion has no leading dot; each use writes it, so the fields chain. The name serves both
// as the JSON key and as the member of settings.
#define HH_ENV_FIELD(name)                                                               \
    Property(                                                                            \
        #name, [](Environment& e, const Json& j) { reflect::Read(j, e.settings.name); }, \
        [](const Environment& e) { return Json(e.settings.name); })

HH_COMPONENT(Environment)
    .HH_ENV_FIELD(skyTop)
    .HH_ENV_FIELD(skyHorizon)
    .HH_ENV_FIELD(skyBottom)
    .HH_ENV_FIELD(ambient)
    .HH_ENV_FIELD(fog)
    .HH_ENV_FIELD(fogColor)
    .HH_ENV_FIELD(fogStart)
    .HH_ENV_FIELD(fogEnd);

// As with lights, the first active one in the list supplies the whole frame's settings.
void Environment::OnEnable() {
    if (auto* s = System()) s->Add(this);
}
void Environment::OnDisable() {
    if (auto* s = System()) s->Remove(this);
}
