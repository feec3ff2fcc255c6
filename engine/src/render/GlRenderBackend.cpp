/*
 * Turns a RenderFrame into OpenGL calls: instance uploads, then the shadow depth pass, the sky,
 * solid meshes, see-through meshes, particles and last the canvas. CreateGlRenderBackend builds
 * the object and runs Init, which loads the GL functions before any other GL work, so a context
 * must be current then and also when the backend is destroyed. Meshes and textures are made on
 * first use and cached by name. Passes hand GL state on to one another, so their order and the
 * switches between them belong together.
 */
#include "render/GlRenderBackend.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/TextureStore.h"
#include "render/ShaderSources.h"

namespace {
Vec3 Rgb(const Color& c) { return Vec3(c.x, c.y, c.z); }

// Mat4 stores its columns one after another, the layout GL expects, so no transpose is asked for.
void SetMat4(GLint loc, const Mat4& m) { gl::UniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }
}  // namespace

// Gives null once the error is logged; the partly built backend is destroyed on that return, while
// the context is still there.
std::unique_ptr<RenderBackend> CreateGlRenderBackend(bool gles) {
    auto backend = std::make_unique<GlRenderBackend>(gles);
    std::string error;
    if (!backend->Init(&error)) {
        Log::Error("OpenGL renderer could not start: " + error);
        return nullptr;
    }
    return backend;
}

// A failed compile leaves p.id untouched, but a failed link leaves the new program in it. Whoever
// owns p deletes it: the destructor for the member programs, the lambda in Init for the particle
// ones.
bool GlRenderBackend::Compile(Program& p, const char* vs, const char* fs, std::string* error) {
    // GLSL wants #version ahead of everything else, so the prefix goes in as the first of two
    // strings and the shader bodies must not bring their own. The precision lines are there
    // because GLES fragment shaders have no default precision for floats.
    const char* prefix =
        m_Gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
    auto stage = [&](GLenum type, const char* body) -> GLuint {
        GLuint s = gl::CreateShader(type);
        const char* parts[2] = {prefix, body};
        gl::ShaderSource(s, 2, parts, nullptr);
        gl::CompileShader(s);
        GLint ok = 0;
        gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl::GetShaderInfoLog(s, sizeof(log), nullptr, log);
            if (error) *error = std::string("shader compile failed: ") + log;
            gl::DeleteShader(s);
            return 0;
        }
        return s;
    };
    GLuint v = stage(GL_VERTEX_SHADER, vs);
    if (!v) return false;
    GLuint f = stage(GL_FRAGMENT_SHADER, fs);
    if (!f) {
        // The lambda cleans up only the stage that failed, so the finished vertex shader has to be
        // released here.
        gl::DeleteShader(v);
        return false;
    }
    p.id = gl::CreateProgram();
    gl::AttachShader(p.id, v);
    gl::AttachShader(p.id, f);
    gl::LinkProgram(p.id);
    // Deleting an attached shader only marks it; GL frees it together with the program, which
    // leaves the program id as the one handle to keep.
    gl::DeleteShader(v);
    gl::DeleteShader(f);
    GLint ok = 0;
    gl::GetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p.id, sizeof(log), nullptr, log);
        if (error) *error = std::string("shader link failed: ") + log;
        return false;
    }
    return true;
}

bool GlRenderBackend::Init(std::string* error) {
    const char* missing = nullptr;
    if (!gl::Load(&missing)) {
        if (error) *error = std::string("missing entry point ") + (missing ? missing : "?");
        return false;
    }
    if (!Compile(m_Mesh, shaders::kMeshVertex, shaders::kMeshFragment, error) ||
        !Compile(m_Shadow, shaders::kShadowVertex, shaders::kShadowFragment, error) ||
        !Compile(m_Sky, shaders::kSkyVertex, shaders::kSkyFragment, error) ||
        !Compile(m_Canvas, shaders::kCanvasVertex, shaders::kCanvasFragment, error))
        return false;
    // Uniform locations exist only in linked programs, so this waits until all four have compiled.
    FindUniforms();
    // Hands out a bare program id, with 0 for failure. A program that failed to link has no other
    // owner, so it is deleted before the 0 is returned.
    auto compile = [this](const char* vs, const char* fs, std::string* err) -> GLuint {
        Program p;
        if (Compile(p, vs, fs, err)) return p.id;
        if (p.id) gl::DeleteProgram(p.id);
        return 0;
    };
    if (!m_Particles.Init(compile, error)) return false;

    // One opaque white texel, which TextureFor returns for an empty key or a picture that cannot
    // be found, so drawing code always has a texture to bind.
    const uint8_t white[4] = {255, 255, 255, 255};
    gl::GenTextures(1, &m_White);
    gl::BindTexture(GL_TEXTURE_2D, m_White);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // A core profile refuses to draw without a bound vertex array, even when no attributes are
    // read, as with the sky.
    gl::GenVertexArrays(1, &m_EmptyVao);

    gl::GenVertexArrays(1, &m_CanvasVao);
    gl::GenBuffers(1, &m_CanvasVbo);
    gl::BindVertexArray(m_CanvasVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m_CanvasVbo);
    // The vertex array records this layout together with the buffer bound at the time, so
    // DrawCanvas only has to bind m_CanvasVao. The attribute numbers 0, 1 and 2 have to agree with
    // the canvas vertex shader.
    const GLsizei stride = sizeof(UiVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(UiVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(UiVertex, color)));
    gl::BindVertexArray(0);

    // Depth-only target for the sun's shadow. Compared by hand in the shader
    // (nearest sampling, 3x3 taps), which GLES 3.0 allows on depth textures.
    gl::GenTextures(1, &m_ShadowTex);
    gl::BindTexture(GL_TEXTURE_2D, m_ShadowTex);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                   GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // The default minifying filter reads mipmaps, which this texture does not have, and GL would
    // treat it as incomplete without this setting.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::GenFramebuffers(1, &m_ShadowFbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, m_ShadowFbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_ShadowTex, 0);
    // There is no colour attachment, so drawing and reading colour are switched off; otherwise
    // desktop GL 3.3 can report the framebuffer as incomplete.
    GLenum none = GL_NONE;
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
    bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Still playable: everything is simply lit without shadows.
        Log::Warning("Shadow target unsupported; drawing without shadows");
        // Draw takes an m_ShadowFbo of 0 to mean that shadows are off. The texture is kept, since
        // Draw still binds it for the mesh shader.
        gl::DeleteFramebuffers(1, &m_ShadowFbo);
        m_ShadowFbo = 0;
    }
    // The setup calls return no status of their own. GL holds an error flag until it is read, so
    // one check here catches a failure in the calls above.
    GLenum err = gl::GetError();
    if (err != GL_NO_ERROR) {
        if (error) *error = "GL error " + std::to_string(err) + " while setting up";
        return false;
    }
    return true;
}

GlRenderBackend::~GlRenderBackend() {
    if (!gl::DeleteBuffers) return;  // never initialised
    m_Particles.Release();
    // Entries for unknown meshes hold zero ids, which the glDelete calls ignore.
    for (auto& [name, m] : m_Meshes) {
        gl::DeleteVertexArrays(1, &m.vao);
        gl::DeleteBuffers(1, &m.vbo);
        gl::DeleteBuffers(1, &m.ibo);
    }
    for (auto& [key, t] : m_Textures)
        if (t) gl::DeleteTextures(1, &t);
    gl::DeleteTextures(1, &m_White);
    gl::DeleteTextures(1, &m_ShadowTex);
    if (m_ShadowFbo) gl::DeleteFramebuffers(1, &m_ShadowFbo);
    for (auto& pass : m_Instances)
        for (InstanceBuffer& b : pass)
            if (b.id) gl::DeleteBuffers(1, &b.id);
    gl::DeleteBuffers(1, &m_CanvasVbo);
    gl::DeleteVertexArrays(1, &m_CanvasVao);
    gl::DeleteVertexArrays(1, &m_EmptyVao);
    for (Program* p : {&m_Mesh, &m_Shadow, &m_Sky, &m_Canvas})
        if (p->id) gl::DeleteProgram(p->id);
}

// Locations stay fixed once a program is linked, so they are looked up once and reused while
// drawing. The strings have to match the uniform names in the shader sources.
void GlRenderBackend::FindUniforms() {
    m_MeshU.viewProj = m_Mesh.Loc("uViewProj");
    m_MeshU.lightViewProj = m_Mesh.Loc("uLightViewProj");
    m_MeshU.toLight = m_Mesh.Loc("uToLight");
    m_MeshU.lightColor = m_Mesh.Loc("uLightColor");
    m_MeshU.ambient = m_Mesh.Loc("uAmbient");
    m_MeshU.shadowOn = m_Mesh.Loc("uShadowOn");
    m_MeshU.shadowTexel = m_Mesh.Loc("uShadowTexel");
    m_MeshU.cameraPos = m_Mesh.Loc("uCameraPos");
    m_MeshU.fog = m_Mesh.Loc("uFog");
    m_MeshU.fogColor = m_Mesh.Loc("uFogColor");
    m_MeshU.texture = m_Mesh.Loc("uTexture");
    m_MeshU.shadowMap = m_Mesh.Loc("uShadowMap");
    m_MeshU.unlit = m_Mesh.Loc("uUnlit");
    m_ShadowU.lightViewProj = m_Shadow.Loc("uLightViewProj");
    m_SkyU.invViewProj = m_Sky.Loc("uInvViewProj");
    m_SkyU.top = m_Sky.Loc("uTop");
    m_SkyU.horizon = m_Sky.Loc("uHorizon");
    m_SkyU.bottom = m_Sky.Loc("uBottom");
    m_CanvasU.screen = m_Canvas.Loc("uScreen");
    m_CanvasU.texture = m_Canvas.Loc("uTexture");
}

// Builds a mesh on its first request and gives null for an unknown name. The failure is stored as
// an entry whose vao is 0, so later requests return early and the warning is not logged for every
// batch in every frame.
const GlRenderBackend::GpuMesh* GlRenderBackend::MeshFor(const std::string& name) {
    auto it = m_Meshes.find(name);
    if (it != m_Meshes.end()) return it->second.vao ? &it->second : nullptr;
    GpuMesh gpu;
    auto data = ProceduralMesh::ByName(name);
    if (!data) {
        Log::Warning("Unknown mesh '" + name + "'");
        m_Meshes.emplace(name, gpu);
        return nullptr;
    }
    gl::GenVertexArrays(1, &gpu.vao);
    gl::GenBuffers(1, &gpu.vbo);
    gl::GenBuffers(1, &gpu.ibo);
    gl::BindVertexArray(gpu.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, data->vertices.size() * sizeof(MeshVertex), data->vertices.data(),
                   GL_STATIC_DRAW);
    // The index buffer binding belongs to the vertex array, so it has to be made while gpu.vao is
    // bound; DrawBatches then gets the indices just by binding the vertex array.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, data->indices.size() * sizeof(uint32_t), data->indices.data(),
                   GL_STATIC_DRAW);
    const GLsizei stride = sizeof(MeshVertex);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gl::EnableVertexAttribArray(2);
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    // Attributes 3 to 11 carry per-instance data, and a divisor of 1 moves them on once per
    // instance instead of once per vertex. Their pointers are left to DrawBatches, because several
    // batches can share a mesh while each has its own instance buffer.
    for (GLuint a = 3; a <= 11; ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribDivisor(a, 1);
    }
    gl::BindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(data->indices.size());
    return &m_Meshes.emplace(name, gpu).first->second;
}

// A missing picture is stored as 0 and answered with m_White, so TextureStore is not asked again
// while the entry stands. A first-time upload binds the new texture on whichever unit is active,
// so callers select unit 0 beforehand.
GLuint GlRenderBackend::TextureFor(const std::string& key) {
    if (key.empty()) return m_White;
    auto it = m_Textures.find(key);
    if (it != m_Textures.end()) return it->second ? it->second : m_White;
    GLuint tex = 0;
    if (const ImageData* img = TextureStore::Get(key)) {
        // Bottom row first: texture v runs upwards, as mesh and canvas uvs do.
        std::vector<uint8_t> flipped(img->pixels.size());
        // Four bytes per pixel. In a picture 3 rows high, output row 0 is copied from row 2, row 1
        // from row 1 and row 2 from row 0.
        size_t row = static_cast<size_t>(img->width) * 4;
        for (int y = 0; y < img->height; ++y)
            std::memcpy(&flipped[y * row], &img->pixels[(img->height - 1 - y) * row], row);
        gl::GenTextures(1, &tex);
        gl::BindTexture(GL_TEXTURE_2D, tex);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->width, img->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                       flipped.data());
        gl::GenerateMipmap(GL_TEXTURE_2D);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Font atlases clamp so that filtering at an edge does not pull in texels from the
        // opposite side; other pictures repeat, so uvs outside 0 to 1 tile.
        GLint wrap = key.rfind("font:", 0) == 0 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    m_Textures.emplace(key, tex);
    return tex ? tex : m_White;
}

// Keeps one instance buffer per batch id and pass, relying on a batch having the same id from
// frame to frame. Ids index the vector directly, so it grows to the highest id seen, and the GL
// buffer itself is created when the batch first appears.
void GlRenderBackend::Upload(Pass pass, const std::vector<BatchDraw>& batches) {
    std::vector<InstanceBuffer>& buffers = m_Instances[pass];
    for (const BatchDraw& b : batches) {
        if (b.id >= buffers.size()) buffers.resize(b.id + 1);
        InstanceBuffer& buf = buffers[b.id];
        if (!buf.id) gl::GenBuffers(1, &buf.id);
        gl::BindBuffer(GL_ARRAY_BUFFER, buf.id);
        // A first batch of 4 gets room for 16; growing to 20 allocates 30. New storage has no
        // contents, so all instances are sent, whatever the dirty range says.
        if (b.count > buf.capacity) {
            // Room to grow, so a batch that gains a few objects keeps its buffer.
            buf.capacity = std::max<uint32_t>(b.count + b.count / 2, 16);
            gl::BufferData(GL_ARRAY_BUFFER, buf.capacity * sizeof(InstanceData), nullptr, GL_DYNAMIC_DRAW);
            gl::BufferSubData(GL_ARRAY_BUFFER, 0, b.count * sizeof(InstanceData), b.instances);
        } else if (b.dirtyEnd > b.dirtyBegin) {
            // The range excludes its end: begin 3 and end 5 send two instances, written from the
            // fourth slot on.
            gl::BufferSubData(GL_ARRAY_BUFFER, b.dirtyBegin * sizeof(InstanceData),
                              (b.dirtyEnd - b.dirtyBegin) * sizeof(InstanceData), b.instances + b.dirtyBegin);
        }
    }
}

// Issues one instanced draw per batch, with the caller having already set the program and its
// frame-wide uniforms. The main pass calls this twice, for solid and then see-through batches; the
// shadow pass ignores the flag and draws its whole list.
void GlRenderBackend::DrawBatches(Pass pass, const std::vector<BatchDraw>& batches, bool transparent) {
    const GLsizei stride = sizeof(InstanceData);
    for (const BatchDraw& b : batches) {
        if (pass == kMainPass && b.transparent != transparent) continue;
        const GpuMesh* mesh = MeshFor(*b.mesh);
        if (!mesh) continue;
        gl::BindVertexArray(mesh->vao);
        // This buffer exists because Upload went through the same list earlier in Draw. It must be
        // bound before the pointer calls below, since each of them captures the current array
        // buffer.
        gl::BindBuffer(GL_ARRAY_BUFFER, m_Instances[pass][b.id].id);
        // A matrix attribute takes one slot per column, so the model matrix fills 3 to 6. A column
        // is four floats, hence 16 bytes: column 2 starts 32 bytes into the matrix and goes to
        // slot 5.
        for (GLuint c = 0; c < 4; ++c)
            gl::VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                    reinterpret_cast<void*>(offsetof(InstanceData, model) + c * 16));
        // The normal matrix has three columns of three floats, 12 bytes each, in slots 7 to 9.
        // This needs its columns stored without padding.
        for (GLuint c = 0; c < 3; ++c)
            gl::VertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                    reinterpret_cast<void*>(offsetof(InstanceData, normal) + c * 12));
        gl::VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offsetof(InstanceData, color)));
        gl::VertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offsetof(InstanceData, uvTransform)));
        if (pass == kMainPass) {
            gl::Uniform1f(m_MeshU.unlit, b.unlit ? 1.0f : 0.0f);
            // Unit 0 is selected before TextureFor runs, because an upload there would otherwise
            // replace the shadow map bound on unit 1.
            gl::ActiveTexture(GL_TEXTURE0);
            gl::BindTexture(GL_TEXTURE_2D, TextureFor(*b.texture));
            ++m_Stats.meshBatches;
            m_Stats.instances += static_cast<int>(b.count);
        } else {
            ++m_Stats.shadowBatches;
            m_Stats.shadowInstances += static_cast<int>(b.count);
        }
        // The null pointer means offset 0 in the index buffer that the vertex array holds, not an
        // absent array.
        gl::DrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                  static_cast<GLsizei>(b.count));
        ++m_Stats.drawCalls;
    }
}

void GlRenderBackend::Draw(const RenderFrame& frame, int width, int height) {
    m_Stats = RenderStats{};
    // ReadFrame reads back an area of this size. A size of zero or less makes it refuse.
    m_LastWidth = width;
    m_LastHeight = height;
    // Changes are handed over once: take them even when nothing is drawn.
    if (frame.hasCamera) {
        Upload(kMainPass, frame.batches);
        if (frame.hasShadows) Upload(kShadowPass, frame.shadowBatches);
    }
    if (width <= 0 || height <= 0) return;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, width, height);
    // Clearing obeys the depth mask, so depth would keep its old values if writing were still
    // switched off here.
    gl::DepthMask(GL_TRUE);
    gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (frame.hasCamera) {
        const CameraView& cam = frame.camera;
        const Mat4& viewProj = frame.viewProj;
        bool shadows = frame.hasShadows && m_ShadowFbo != 0;
        // The identity stands in when shadows are off, so the mesh shader's matrix uniform is
        // still set to something defined.
        Mat4 lightViewProj(1.0f);
        gl::Enable(GL_DEPTH_TEST);
        gl::DepthFunc(GL_LESS);
        gl::Disable(GL_BLEND);
        gl::Enable(GL_CULL_FACE);
        gl::CullFace(GL_BACK);
        // Shapes wind outward in our left-handed world, which the projection
        // shows clockwise.
        gl::FrontFace(GL_CW);
        if (shadows) {
            lightViewProj = frame.shadowViewProj;
            gl::BindFramebuffer(GL_FRAMEBUFFER, m_ShadowFbo);
            gl::Viewport(0, 0, kShadowMapSize, kShadowMapSize);
            // Only depth is cleared, as the shadow target has nothing else. The depth writing
            // switched on for the main clear still applies.
            gl::Clear(GL_DEPTH_BUFFER_BIT);
            gl::UseProgram(m_Shadow.id);
            SetMat4(m_ShadowU.lightViewProj, lightViewProj);
            // Thin shapes (coins, planes) cast from both sides.
            gl::Disable(GL_CULL_FACE);
            DrawBatches(kShadowPass, frame.shadowBatches, false);
            gl::Enable(GL_CULL_FACE);
            gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
            // The viewport is not part of the framebuffer, so without this the scene would be
            // drawn into an area the size of the shadow map.
            gl::Viewport(0, 0, width, height);
        }

        const EnvironmentData& env = frame.environment;
        // The sky neither tests nor writes depth, so it fills the background and whatever is drawn
        // next goes over it, at any distance.
        gl::DepthMask(GL_FALSE);
        gl::Disable(GL_DEPTH_TEST);
        gl::UseProgram(m_Sky.id);
        SetMat4(m_SkyU.invViewProj, glm::inverse(viewProj));
        Vec3 top = Rgb(env.skyTop), hor = Rgb(env.skyHorizon), bot = Rgb(env.skyBottom);
        gl::Uniform3f(m_SkyU.top, top.x, top.y, top.z);
        gl::Uniform3f(m_SkyU.horizon, hor.x, hor.y, hor.z);
        gl::Uniform3f(m_SkyU.bottom, bot.x, bot.y, bot.z);
        gl::Disable(GL_CULL_FACE);
        gl::BindVertexArray(m_EmptyVao);
        // No buffer feeds this draw, so the vertex shader has just the vertex index from which to
        // place its three corners.
        gl::DrawArrays(GL_TRIANGLES, 0, 3);
        gl::Enable(GL_CULL_FACE);
        ++m_Stats.drawCalls;

        gl::Enable(GL_DEPTH_TEST);
        gl::DepthMask(GL_TRUE);
        gl::UseProgram(m_Mesh.id);
        SetMat4(m_MeshU.viewProj, viewProj);
        SetMat4(m_MeshU.lightViewProj, lightViewProj);
        // The light's direction is the way its rays travel, and shading needs the way back, hence
        // the minus sign. With no light the colour is zero, and kUp merely keeps the vector at a
        // valid length.
        Vec3 toLight = frame.hasLight ? -math::Normalized(frame.light.direction) : kUp;
        Vec3 lightColor = frame.hasLight ? Rgb(frame.light.color) * frame.light.intensity : Vec3(0.0f);
        gl::Uniform3f(m_MeshU.toLight, toLight.x, toLight.y, toLight.z);
        gl::Uniform3f(m_MeshU.lightColor, lightColor.x, lightColor.y, lightColor.z);
        gl::Uniform3f(m_MeshU.ambient, env.ambient.x, env.ambient.y, env.ambient.z);
        gl::Uniform1f(m_MeshU.shadowOn, shadows ? 1.0f : 0.0f);
        // The step from one shadow texel to the next in uv units; a map 1000 texels wide would
        // give 0.001.
        gl::Uniform2f(m_MeshU.shadowTexel, 1.0f / kShadowMapSize, 1.0f / kShadowMapSize);
        gl::Uniform3f(m_MeshU.cameraPos, cam.position.x, cam.position.y, cam.position.z);
        gl::Uniform4f(m_MeshU.fog, env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f, 0.0f);
        gl::Uniform3f(m_MeshU.fogColor, env.fogColor.x, env.fogColor.y, env.fogColor.z);
        // Samplers are set to texture unit numbers, not texture ids: unit 0 for the picture of
        // each batch, unit 1 for the shadow map.
        gl::Uniform1i(m_MeshU.texture, 0);
        gl::Uniform1i(m_MeshU.shadowMap, 1);
        gl::ActiveTexture(GL_TEXTURE1);
        gl::BindTexture(GL_TEXTURE_2D, m_ShadowTex);
        DrawBatches(kMainPass, frame.batches, false);
        // See-through materials last, over what is solid, without hiding each other.
        gl::Enable(GL_BLEND);
        gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Depth testing stays on, so solid objects still hide see-through ones behind them; only
        // the writing stops.
        gl::DepthMask(GL_FALSE);
        DrawBatches(kMainPass, frame.batches, true);
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_CULL_FACE);
        gl::ActiveTexture(GL_TEXTURE1);
        // Takes the shadow map off unit 1 now that the meshes are done, then returns to unit 0,
        // where TextureFor uploads are meant to bind.
        gl::BindTexture(GL_TEXTURE_2D, 0);
        gl::ActiveTexture(GL_TEXTURE0);
        // The lambda lets the particles use the same texture cache and white fallback as the
        // meshes. The returned number of draw calls also decides whether the frame's instances
        // count as drawn.
        int particleCalls = m_Particles.Draw(frame.particles, cam, viewProj,
                                             [this](const std::string& key) { return TextureFor(key); });
        m_Stats.particleDrawCalls = particleCalls;
        m_Stats.particles = particleCalls ? static_cast<int>(frame.particles.InstanceCount()) : 0;
        m_Stats.drawCalls += particleCalls;
    }
    // Outside the camera block, so the interface is drawn even when the frame has no camera, then
    // over plain black.
    DrawCanvas(frame.ui, width, height);
    gl::BindVertexArray(0);
}

// Sets the state it needs itself, because the camera passes may or may not have run before it. All
// vertices go up in a single buffer, and each command draws a range of them with one texture.
void GlRenderBackend::DrawCanvas(const UiDrawList& ui, int width, int height) {
    if (ui.Empty()) return;
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(m_Canvas.id);
    gl::Uniform2f(m_CanvasU.screen, static_cast<float>(width), static_cast<float>(height));
    gl::Uniform1i(m_CanvasU.texture, 0);
    gl::BindVertexArray(m_CanvasVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m_CanvasVbo);
    // The buffer keeps its size from frame to frame; it only ever grows.
    const size_t vertices = ui.Vertices().size();
    // A frame of 100 vertices allocates 150, so a later one of 140 fits, while 160 reallocates to
    // 240.
    if (vertices > m_CanvasCapacity) {
        m_CanvasCapacity = vertices + vertices / 2;
        gl::BufferData(GL_ARRAY_BUFFER, m_CanvasCapacity * sizeof(UiVertex), nullptr, GL_DYNAMIC_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, vertices * sizeof(UiVertex), ui.Vertices().data());
    gl::ActiveTexture(GL_TEXTURE0);
    // With no depth test the list order decides what is on top: later commands cover earlier ones,
    // so they cannot be regrouped by texture freely.
    for (const UiCommand& c : ui.Commands()) {
        gl::BindTexture(GL_TEXTURE_2D, TextureFor(c.texture));
        gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
        ++m_Stats.drawCalls;
        ++m_Stats.canvasDrawCalls;
    }
    gl::Disable(GL_BLEND);
}

// Reads the picture of the last Draw and gives false if that had no area. Call it before the
// buffers are swapped, since the back buffer's contents are undefined after a swap.
bool GlRenderBackend::ReadFrame(ImageData& out) {
    if (m_LastWidth <= 0 || m_LastHeight <= 0) return false;
    out.width = m_LastWidth;
    out.height = m_LastHeight;
    std::vector<uint8_t>& raw = m_ReadScratch;  // kept: a screenshot run reads every frame
    raw.resize(static_cast<size_t>(out.width) * out.height * 4);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows start at the bottom; pictures start at the top.
    out.pixels.resize(raw.size());
    // In a frame 3 rows high, picture row 0 comes from GL row 2, which is the top of the screen.
    size_t row = static_cast<size_t>(out.width) * 4;
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.pixels[y * row], &raw[(out.height - 1 - y) * row], row);
    // Index 3 is the first pixel's alpha, and each step of 4 reaches the next one. Blending leaves
    // varying alpha in the framebuffer, which would make parts of a saved picture see-through.
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    // GL keeps an error until it is read, so one left over from earlier drawing also gives false
    // here.
    return gl::GetError() == GL_NO_ERROR;
}
