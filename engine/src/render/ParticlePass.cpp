/*
 * Draws the particle groups of a draw list as instanced squares. Init builds the program and a
 * vertex array once; Draw then flattens the groups into one buffer and walks them again in the
 * same order, moving the per-particle attribute pointers forward for each group. The program id
 * doubles as the ready flag: Draw and Release do nothing while it is 0.
 */
#include "render/ParticlePass.h"

#include <cstddef>

namespace {
// Shader bodies without their #version line (GL 3.3 core and GLES 3.0 alike).
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;      // -0.5 .. 0.5
layout(location = 1) in vec4 aCenterSize;  // per particle: world centre, size
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aRotation;
uniform mat4 uViewProj;
uniform vec3 uRight;  // the camera's axes in the world
uniform vec3 uUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    float c = cos(aRotation);
    float s = sin(aRotation);
    vec2 p = vec2(c * aCorner.x - s * aCorner.y, s * aCorner.x + c * aCorner.y) * aCenterSize.w;
    vec3 world = aCenterSize.xyz + uRight * p.x + uUp * p.y;
    vUv = aCorner + 0.5;
    vColor = aColor;
    gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The colour leaves here without being multiplied by its alpha; the GL_SRC_ALPHA factor set in
// Draw does that for both kinds of blending.
constexpr const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (c.a < 0.004) discard;
    fragColor = c;
}
)";
}  // namespace

// A failed compile returns before a buffer or vertex array is made, so there is nothing to free.
bool ParticlePass::Init(const CompileFn& compile, std::string* error) {
    m_Program = compile(kParticleVertex, kParticleFragment, error);
    if (!m_Program) return false;
    m_ViewProj = gl::GetUniformLocation(m_Program, "uViewProj");
    m_Right = gl::GetUniformLocation(m_Program, "uRight");
    m_Up = gl::GetUniformLocation(m_Program, "uUp");
    m_Texture = gl::GetUniformLocation(m_Program, "uTexture");

    const float corners[8] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f};
    const GLushort indices[6] = {0, 1, 2, 0, 2, 3};
    gl::GenVertexArrays(1, &m_Vao);
    gl::GenBuffers(1, &m_Corners);
    gl::GenBuffers(1, &m_Indices);
    gl::GenBuffers(1, &m_InstanceBuffer);
    gl::BindVertexArray(m_Vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m_Corners);
    gl::BufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // The vertex array records this binding, so it has to be bound by now; Draw then gets the
    // indices back with the vertex array alone.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Indices);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof(indices), indices, GL_STATIC_DRAW);
    // A divisor of 1 steps these once per particle instead of once per corner. Their pointers wait
    // for Draw, since they depend on where each group starts.
    for (GLuint a = 1; a <= 3; ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribDivisor(a, 1);
    }
    gl::BindVertexArray(0);
    return true;
}

void ParticlePass::Release() {
    if (!m_Program) return;
    gl::DeleteBuffers(1, &m_Corners);
    gl::DeleteBuffers(1, &m_Indices);
    gl::DeleteBuffers(1, &m_InstanceBuffer);
    gl::DeleteVertexArrays(1, &m_Vao);
    gl::DeleteProgram(m_Program);
    m_Program = 0;
}

int ParticlePass::Draw(const ParticleDrawList& list, const CameraView& camera, const Mat4& viewProj,
                       const TextureFn& texture) {
    if (!m_Program || list.Empty()) return 0;
    // Every group's particles in one upload; each draw starts at its group's offset.
    m_Scratch.clear();
    // The drawing loop below must visit the groups in this same order, as it finds their offsets
    // by counting.
    for (std::size_t b = 0; b < list.BatchCount(); ++b)
        for (const ParticleInstance& p : list.BatchAt(b).instances)
            m_Scratch.push_back(Instance{{p.position.x, p.position.y, p.position.z, p.size},
                                         {p.color.x, p.color.y, p.color.z, p.color.w},
                                         p.rotation});

    // All squares share these two axes, so they lie parallel to the picture plane; a particle's
    // rotation only spins it within that plane.
    const Vec3 right = camera.rotation * kRight;
    const Vec3 up = camera.rotation * kUp;
    gl::UseProgram(m_Program);
    gl::UniformMatrix4fv(m_ViewProj, 1, GL_FALSE, &viewProj[0][0]);
    gl::Uniform3f(m_Right, right.x, right.y, right.z);
    gl::Uniform3f(m_Up, up.x, up.y, up.z);
    gl::Uniform1i(m_Texture, 0);
    gl::BindVertexArray(m_Vao);
    // Besides receiving the upload, this buffer must stay bound through the loop:
    // VertexAttribPointer takes whichever array buffer is bound when it is called.
    gl::BindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Scratch.size() * sizeof(Instance)),
                   m_Scratch.data(), GL_STREAM_DRAW);
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LEQUAL);
    // The world still hides particles, but they don't hide each other by depth; their order comes
    // from the list's sorting.
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::ActiveTexture(GL_TEXTURE0);

    int calls = 0;
    std::size_t first = 0;
    const GLsizei stride = sizeof(Instance);
    for (std::size_t b = 0; b < list.BatchCount(); ++b) {
        const ParticleBatch& batch = list.BatchAt(b);
        const std::size_t count = batch.instances.size();
        if (count == 0) continue;
        // GLES 3.0 has no base-instance draw, so the pointers move instead. An Instance is nine
        // floats, 36 bytes: after a group of 3 particles the next one starts at byte 108.
        const std::size_t base = first * sizeof(Instance);
        gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(base + offsetof(Instance, centerSize)));
        gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(base + offsetof(Instance, color)));
        gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(base + offsetof(Instance, rotation)));
        // Adding gives the same sum in whatever order, which is why the list sorts by distance
        // only its Alpha groups.
        if (batch.blend == ParticleBlend::Additive)
            gl::BlendFunc(GL_SRC_ALPHA, GL_ONE);
        else
            gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl::BindTexture(GL_TEXTURE_2D, texture(batch.sprite));
        gl::DrawElementsInstanced(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
        ++calls;
        first += count;
    }
    gl::BindVertexArray(0);
    // Depth clears obey this mask too, so leaving it off would keep the next clear from working.
    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);
    gl::Disable(GL_BLEND);
    return calls;
}
