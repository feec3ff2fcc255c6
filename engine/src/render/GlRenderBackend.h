/*
 * Declares the backend that turns a RenderFrame into OpenGL calls and can hand the picture back as
 * ImageData. Handles start at zero and the mesh and texture maps start empty. Meshes and textures
 * are looked up by name, while instance buffers are kept by pass and batch id, so they outlive a
 * single Draw.
 */
#pragma once
// The OpenGL backend (GL 3.3 core or GLES 3.0, chosen by the context).
#include <map>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "render/GlApi.h"
#include "render/ParticlePass.h"

class GlRenderBackend : public RenderBackend {
public:
    explicit GlRenderBackend(bool gles) : m_Gles(gles) {}
    ~GlRenderBackend() override;
    bool Init(std::string* error);
    void Draw(const RenderFrame& frame, int width, int height) override;
    bool ReadFrame(ImageData& out) override;

private:
    struct Program {
        GLuint id = 0;
        // GL answers -1 for a name that is not an active uniform, and setting location -1 is
        // silently ignored.
        GLint Loc(const char* name) const { return gl::GetUniformLocation(id, name); }
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    // The instances of one batch in one pass, kept on the GPU between frames.
    struct InstanceBuffer {
        GLuint id = 0;
        uint32_t capacity = 0;  // instances
    };
    // The values double as indices into m_Instances, so they must stay 0 and 1.
    enum Pass { kMainPass = 0, kShadowPass = 1 };

    bool Compile(Program& p, const char* vs, const char* fs, std::string* error);
    void FindUniforms();
    const GpuMesh* MeshFor(const std::string& name);
    GLuint TextureFor(const std::string& key);
    void Upload(Pass pass, const std::vector<BatchDraw>& batches);
    void DrawBatches(Pass pass, const std::vector<BatchDraw>& batches, bool transparent);
    void DrawCanvas(const UiDrawList& ui, int width, int height);

    bool m_Gles;
    Program m_Mesh, m_Shadow, m_Sky, m_Canvas;
    // Uniform locations, found once.
    struct {
        // These start at 0, which is a valid location and not GL's -1 for absent, so they mean
        // nothing until they have been looked up.
        GLint viewProj, lightViewProj, toLight, lightColor, ambient, shadowOn, shadowTexel, cameraPos, fog,
            fogColor, texture, shadowMap, unlit;
    } m_MeshU{};
    struct {
        GLint lightViewProj;
    } m_ShadowU{};
    struct {
        GLint invViewProj, top, horizon, bottom;
    } m_SkyU{};
    struct {
        GLint screen, texture;
    } m_CanvasU{};
    ParticlePass m_Particles;
    std::map<std::string, GpuMesh> m_Meshes;
    std::map<std::string, GLuint> m_Textures;
    GLuint m_White = 0;
    // InstanceBatcher uses a batch's position in its list as the id, so the same id means the same
    // mesh and texture from frame to frame.
    std::vector<InstanceBuffer> m_Instances[2];  // by pass, then batch id
    // A core profile context needs a vertex array bound for a draw, even when the shader reads no
    // attributes.
    GLuint m_EmptyVao = 0;
    GLuint m_CanvasVao = 0, m_CanvasVbo = 0;
    size_t m_CanvasCapacity = 0;  // vertices
    GLuint m_ShadowFbo = 0, m_ShadowTex = 0;
    int m_LastWidth = 0, m_LastHeight = 0;
    std::vector<uint8_t> m_ReadScratch;
};
