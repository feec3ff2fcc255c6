/*
 * Holds the GLSL for lit meshes with one shadow map, a gradient sky and a flat 2D canvas. The
 * shadow pair draws the scene from the light, and the mesh pair projects its points through
 * uLightViewProj again to compare depths, so both passes need the same matrix. Attribute locations
 * are fixed in the text and must match the vertex layouts bound for them. The sky sits at depth
 * 0.999, just short of the far plane, so nearer geometry can cover it.
 */
#pragma once
// Shader bodies without their #version line: the backend puts "330 core" or
// "300 es" in front, so only features common to both are used here.

namespace shaders {

// The model and normal matrices arrive as column attributes, so they can differ per instance
// within one draw. The shadow offset has w = 0 and so moves the point without changing its w. With
// aUvTransform (0.5, 0.5, 0.5, 0), uv (1, 1) becomes (1, 0.5).
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormal0;
layout(location = 8) in vec3 aNormal1;
layout(location = 9) in vec3 aNormal2;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aUvTransform;  // scale xy, offset zw
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vLightPos;
flat out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv * aUvTransform.xy + aUvTransform.zw;
    vColor = aColor;
    // Looked up a little off the surface, along its normal: round shapes
    // turned from the sun would otherwise shadow themselves in stripes.
    vLightPos = uLightViewProj * (world + vec4(normalize(vNormal) * 0.06, 0.0));
    gl_Position = uViewProj * world;
}
)";

// Shadow returns the lit share of nine texels, so three blocked ones give 6/9; points outside the
// map count as lit. Its bias grows from 0.0015 face on to 0.004 at a right angle to the light,
// which needs a uToLight of unit length. The ambient part is not shadowed. Fog from 10 to 50 is
// half mixed at distance 30, and the 0.001 floor avoids a division by zero when start equals end.
inline constexpr const char* kMeshFragment = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vLightPos;
flat in vec4 vColor;
uniform sampler2D uTexture;
uniform sampler2D uShadowMap;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform float uShadowOn;
uniform float uUnlit;
uniform vec3 uCameraPos;
uniform vec4 uFog;        // start, end, on, unused
uniform vec3 uFogColor;
uniform vec2 uShadowTexel;
out vec4 fragColor;

float Shadow(vec3 n) {
    if (uShadowOn < 0.5) return 1.0;
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float bias = max(0.004 * (1.0 - dot(n, uToLight)), 0.0015);
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y) {
            float d = texture(uShadowMap, p.xy + vec2(float(x), float(y)) * uShadowTexel).r;
            lit += (p.z - bias > d) ? 0.0 : 1.0;
        }
    return lit / 9.0;
}

void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    vec3 color = base.rgb;
    if (uUnlit < 0.5) {
        vec3 n = normalize(vNormal);
        float diffuse = max(dot(n, uToLight), 0.0);
        color = base.rgb * (uAmbient + uLightColor * diffuse * Shadow(n));
    }
    if (uFog.z > 0.5) {
        float f = clamp((distance(vWorldPos, uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, f);
    }
    fragColor = vec4(color, base.a);
}
)";

// Uses the same locations as kMeshVertex for position and model matrix, so one vertex layout can
// serve both passes.
inline constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// The colour is constant and carries no depth; what counts is the depth the rasterizer writes.
inline constexpr const char* kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// One triangle covering the screen; the direction through each pixel picks
// the gradient colour.
inline constexpr const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 farPoint = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 nearPoint = uInvViewProj * vec4(p, -1.0, 1.0);
    vDir = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(p, 0.999, 1.0);
}
)";

// The branch keeps the base of pow from going negative, which GLSL leaves undefined. Both halves
// meet in uHorizon at y = 0, and at y = -0.25 the colour is halfway to uBottom.
inline constexpr const char* kSkyFragment = R"(
in vec3 vDir;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
out vec4 fragColor;
void main() {
    float y = normalize(vDir).y;
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, pow(y, 0.6)) : mix(uHorizon, uBottom, pow(-y, 0.5));
    fragColor = vec4(c, 1.0);
}
)";

// Canvas y grows upward from the bottom left: with uScreen (1920, 1080), the point (960, 540)
// lands at clip position (0, 0).
inline constexpr const char* kCanvasVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* kCanvasFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = vColor * texture(uTexture, vUv); }
)";

}  // namespace shaders
