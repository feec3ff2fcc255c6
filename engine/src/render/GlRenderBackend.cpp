#include "render/GlRenderBackend.h"

#include <algorithm>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/TextureStore.h"
#include "render/ShaderSources.h"

namespace {
Vec3 Rgb(const Color& c) { return Vec3(c.x, c.y, c.z); }

void SetMat4(GLint loc, const Mat4& m) { gl::UniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]); }
}  // namespace

std::unique_ptr<RenderBackend> CreateGlRenderBackend(bool gles) {
    auto backend = std::make_unique<GlRenderBackend>(gles);
    std::string error;
    if (!backend->Init(&error)) {
        Log::Error("OpenGL renderer could not start: " + error);
        return nullptr;
    }
    return backend;
}

GLint GlRenderBackend::Program::Loc(const std::string& name) {
    auto it = locations.find(name);
    if (it == locations.end()) it = locations.emplace(name, gl::GetUniformLocation(id, name.c_str())).first;
    return it->second;
}

bool GlRenderBackend::Compile(Program& p, const char* vs, const char* fs, std::string* error) {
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
        gl::DeleteShader(v);
        return false;
    }
    p.id = gl::CreateProgram();
    gl::AttachShader(p.id, v);
    gl::AttachShader(p.id, f);
    gl::LinkProgram(p.id);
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

    const uint8_t white[4] = {255, 255, 255, 255};
    gl::GenTextures(1, &m_White);
    gl::BindTexture(GL_TEXTURE_2D, m_White);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    gl::GenBuffers(1, &m_InstanceBuffer);
    gl::GenVertexArrays(1, &m_EmptyVao);

    gl::GenVertexArrays(1, &m_CanvasVao);
    gl::GenBuffers(1, &m_CanvasVbo);
    gl::BindVertexArray(m_CanvasVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m_CanvasVbo);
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
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, m_ShadowSize, m_ShadowSize, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_INT, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::GenFramebuffers(1, &m_ShadowFbo);
    gl::BindFramebuffer(GL_FRAMEBUFFER, m_ShadowFbo);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_ShadowTex, 0);
    GLenum none = GL_NONE;
    gl::DrawBuffers(1, &none);
    gl::ReadBuffer(GL_NONE);
    bool complete = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        // Still playable: everything is simply lit without shadows.
        Log::Warning("Shadow target unsupported; drawing without shadows");
        gl::DeleteFramebuffers(1, &m_ShadowFbo);
        m_ShadowFbo = 0;
    }
    GLenum err = gl::GetError();
    if (err != GL_NO_ERROR) {
        if (error) *error = "GL error " + std::to_string(err) + " while setting up";
        return false;
    }
    return true;
}

GlRenderBackend::~GlRenderBackend() {
    if (!gl::DeleteBuffers) return;  // never initialised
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
    gl::DeleteBuffers(1, &m_InstanceBuffer);
    gl::DeleteBuffers(1, &m_CanvasVbo);
    gl::DeleteVertexArrays(1, &m_CanvasVao);
    gl::DeleteVertexArrays(1, &m_EmptyVao);
    for (Program* p : {&m_Mesh, &m_Shadow, &m_Sky, &m_Canvas})
        if (p->id) gl::DeleteProgram(p->id);
}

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
    for (GLuint a = 3; a <= 9; ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribDivisor(a, 1);
    }
    gl::BindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(data->indices.size());
    return &m_Meshes.emplace(name, gpu).first->second;
}

GLuint GlRenderBackend::TextureFor(const std::string& key) {
    if (key.empty()) return m_White;
    auto it = m_Textures.find(key);
    if (it != m_Textures.end()) return it->second ? it->second : m_White;
    GLuint tex = 0;
    if (const ImageData* img = TextureStore::Get(key)) {
        // Bottom row first: texture v runs upwards, as mesh and canvas uvs do.
        std::vector<uint8_t> flipped(img->pixels.size());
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
        GLint wrap = key.rfind("font:", 0) == 0 ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    m_Textures.emplace(key, tex);
    return tex ? tex : m_White;
}

void GlRenderBackend::BindInstances(size_t first) {
    gl::BindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
    const GLsizei stride = sizeof(InstanceData);
    const size_t base = first * sizeof(InstanceData);
    for (GLuint c = 0; c < 4; ++c)
        gl::VertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(base + offsetof(InstanceData, model) + c * 16));
    for (GLuint c = 0; c < 3; ++c)
        gl::VertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(base + offsetof(InstanceData, normal) + c * 12));
}

void GlRenderBackend::DrawBatches(const std::vector<InstanceBatch>& batches,
                                  const std::vector<size_t>& firsts, bool shadowPass, Program& p,
                                  bool transparent) {
    for (size_t i = 0; i < batches.size(); ++i) {
        const InstanceBatch& b = batches[i];
        const Material& m = *b.material;
        if (shadowPass ? !m.castShadows : (m.color.w < 0.999f) != transparent) continue;
        const GpuMesh* mesh = MeshFor(*b.mesh);
        if (!mesh) continue;
        gl::BindVertexArray(mesh->vao);
        BindInstances(firsts[i]);
        if (!shadowPass) {
            gl::Uniform4f(p.Loc("uColor"), m.color.x, m.color.y, m.color.z, m.color.w);
            gl::Uniform4f(p.Loc("uUvTransform"), m.textureScale.x, m.textureScale.y, m.textureOffset.x,
                          m.textureOffset.y);
            gl::Uniform1f(p.Loc("uUnlit"), m.unlit ? 1.0f : 0.0f);
            gl::ActiveTexture(GL_TEXTURE0);
            gl::BindTexture(GL_TEXTURE_2D, TextureFor(m.texture));
            ++m_Stats.meshBatches;
            m_Stats.instances += static_cast<int>(b.models.size());
        }
        gl::DrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                  static_cast<GLsizei>(b.models.size()));
        ++m_Stats.drawCalls;
    }
}

Mat4 GlRenderBackend::LightMatrix(const RenderFrame& frame) const {
    // The shadow covers a square around the point the camera looks at,
    // snapped to whole shadow texels so edges do not crawl as it moves.
    const float extent = 28.0f, depth = 160.0f;
    Vec3 dir = math::Normalized(frame.light.direction);
    if (dir == kVec3Zero) dir = -kUp;
    Vec3 focus = frame.camera.position + frame.camera.rotation * kForward * (extent * 0.6f);
    Vec3 up = std::fabs(dir.y) > 0.99f ? kForward : kUp;
    Mat4 view = glm::lookAtLH(Vec3(0.0f), dir, up);
    Vec4 f = view * Vec4(focus, 1.0f);
    float texel = 2.0f * extent / m_ShadowSize;
    f.x = std::floor(f.x / texel) * texel;
    f.y = std::floor(f.y / texel) * texel;
    Mat4 proj = glm::orthoLH_NO(f.x - extent, f.x + extent, f.y - extent, f.y + extent, f.z - depth * 0.5f,
                                f.z + depth * 0.5f);
    return proj * view;
}

void GlRenderBackend::Draw(const RenderFrame& frame, int width, int height) {
    m_Stats = RenderStats{};
    m_LastWidth = width;
    m_LastHeight = height;
    if (width <= 0 || height <= 0) return;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::Viewport(0, 0, width, height);
    gl::DepthMask(GL_TRUE);
    gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (frame.hasCamera) {
        const CameraView& cam = frame.camera;
        Mat4 viewProj = cam.Projection(static_cast<float>(width) / height) * cam.View();
        auto batches = InstanceBatcher::Build(frame.meshes);
        std::vector<size_t> firsts;
        m_InstanceScratch.clear();
        for (const InstanceBatch& b : batches) {
            firsts.push_back(m_InstanceScratch.size());
            for (const Mat4& model : b.models) {
                InstanceData d;
                std::memcpy(d.model, &model[0][0], sizeof(d.model));
                glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
                std::memcpy(d.normal, &n[0][0], sizeof(d.normal));
                m_InstanceScratch.push_back(d);
            }
        }
        gl::BindBuffer(GL_ARRAY_BUFFER, m_InstanceBuffer);
        gl::BufferData(GL_ARRAY_BUFFER, m_InstanceScratch.size() * sizeof(InstanceData),
                       m_InstanceScratch.data(), GL_STREAM_DRAW);

        bool shadows = frame.hasLight && frame.light.shadows && m_ShadowFbo != 0;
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
            lightViewProj = LightMatrix(frame);
            gl::BindFramebuffer(GL_FRAMEBUFFER, m_ShadowFbo);
            gl::Viewport(0, 0, m_ShadowSize, m_ShadowSize);
            gl::Clear(GL_DEPTH_BUFFER_BIT);
            gl::UseProgram(m_Shadow.id);
            SetMat4(m_Shadow.Loc("uLightViewProj"), lightViewProj);
            // Thin shapes (coins, planes) cast from both sides.
            gl::Disable(GL_CULL_FACE);
            DrawBatches(batches, firsts, true, m_Shadow, false);
            gl::Enable(GL_CULL_FACE);
            gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
            gl::Viewport(0, 0, width, height);
        }

        const EnvironmentData& env = frame.environment;
        gl::DepthMask(GL_FALSE);
        gl::Disable(GL_DEPTH_TEST);
        gl::UseProgram(m_Sky.id);
        SetMat4(m_Sky.Loc("uInvViewProj"), glm::inverse(viewProj));
        Vec3 top = Rgb(env.skyTop), hor = Rgb(env.skyHorizon), bot = Rgb(env.skyBottom);
        gl::Uniform3f(m_Sky.Loc("uTop"), top.x, top.y, top.z);
        gl::Uniform3f(m_Sky.Loc("uHorizon"), hor.x, hor.y, hor.z);
        gl::Uniform3f(m_Sky.Loc("uBottom"), bot.x, bot.y, bot.z);
        gl::Disable(GL_CULL_FACE);
        gl::BindVertexArray(m_EmptyVao);
        gl::DrawArrays(GL_TRIANGLES, 0, 3);
        gl::Enable(GL_CULL_FACE);
        ++m_Stats.drawCalls;

        gl::Enable(GL_DEPTH_TEST);
        gl::DepthMask(GL_TRUE);
        gl::UseProgram(m_Mesh.id);
        SetMat4(m_Mesh.Loc("uViewProj"), viewProj);
        SetMat4(m_Mesh.Loc("uLightViewProj"), lightViewProj);
        Vec3 toLight = frame.hasLight ? -math::Normalized(frame.light.direction) : kUp;
        Vec3 lightColor = frame.hasLight ? Rgb(frame.light.color) * frame.light.intensity : Vec3(0.0f);
        gl::Uniform3f(m_Mesh.Loc("uToLight"), toLight.x, toLight.y, toLight.z);
        gl::Uniform3f(m_Mesh.Loc("uLightColor"), lightColor.x, lightColor.y, lightColor.z);
        gl::Uniform3f(m_Mesh.Loc("uAmbient"), env.ambient.x, env.ambient.y, env.ambient.z);
        gl::Uniform1f(m_Mesh.Loc("uShadowOn"), shadows ? 1.0f : 0.0f);
        gl::Uniform2f(m_Mesh.Loc("uShadowTexel"), 1.0f / m_ShadowSize, 1.0f / m_ShadowSize);
        gl::Uniform3f(m_Mesh.Loc("uCameraPos"), cam.position.x, cam.position.y, cam.position.z);
        gl::Uniform4f(m_Mesh.Loc("uFog"), env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f, 0.0f);
        gl::Uniform3f(m_Mesh.Loc("uFogColor"), env.fogColor.x, env.fogColor.y, env.fogColor.z);
        gl::Uniform1i(m_Mesh.Loc("uTexture"), 0);
        gl::Uniform1i(m_Mesh.Loc("uShadowMap"), 1);
        gl::ActiveTexture(GL_TEXTURE1);
        gl::BindTexture(GL_TEXTURE_2D, m_ShadowTex);
        DrawBatches(batches, firsts, false, m_Mesh, false);
        // See-through materials last, over what is solid, without hiding each other.
        gl::Enable(GL_BLEND);
        gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl::DepthMask(GL_FALSE);
        DrawBatches(batches, firsts, false, m_Mesh, true);
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_CULL_FACE);
        gl::ActiveTexture(GL_TEXTURE1);
        gl::BindTexture(GL_TEXTURE_2D, 0);
        gl::ActiveTexture(GL_TEXTURE0);
    }
    DrawCanvas(frame.ui, width, height);
    gl::BindVertexArray(0);
}

void GlRenderBackend::DrawCanvas(const UiDrawList& ui, int width, int height) {
    if (ui.Empty()) return;
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(m_Canvas.id);
    gl::Uniform2f(m_Canvas.Loc("uScreen"), static_cast<float>(width), static_cast<float>(height));
    gl::Uniform1i(m_Canvas.Loc("uTexture"), 0);
    gl::BindVertexArray(m_CanvasVao);
    gl::BindBuffer(GL_ARRAY_BUFFER, m_CanvasVbo);
    gl::BufferData(GL_ARRAY_BUFFER, ui.Vertices().size() * sizeof(UiVertex), ui.Vertices().data(),
                   GL_STREAM_DRAW);
    gl::ActiveTexture(GL_TEXTURE0);
    for (const UiCommand& c : ui.Commands()) {
        gl::BindTexture(GL_TEXTURE_2D, TextureFor(c.texture));
        gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(c.first), static_cast<GLsizei>(c.count));
        ++m_Stats.drawCalls;
        ++m_Stats.canvasDrawCalls;
    }
    gl::Disable(GL_BLEND);
}

bool GlRenderBackend::ReadFrame(ImageData& out) {
    if (m_LastWidth <= 0 || m_LastHeight <= 0) return false;
    out.width = m_LastWidth;
    out.height = m_LastHeight;
    std::vector<uint8_t> raw(static_cast<size_t>(out.width) * out.height * 4);
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    // GL rows start at the bottom; pictures start at the top.
    out.pixels.resize(raw.size());
    size_t row = static_cast<size_t>(out.width) * 4;
    for (int y = 0; y < out.height; ++y)
        std::memcpy(&out.pixels[y * row], &raw[(out.height - 1 - y) * row], row);
    for (size_t i = 3; i < out.pixels.size(); i += 4) out.pixels[i] = 255;
    return gl::GetError() == GL_NO_ERROR;
}
