#pragma once
// The OpenGL backend (GL 3.3 core or GLES 3.0, chosen by the context).
#include <map>
#include <string>
#include <vector>

#include "engine/render/InstanceBatcher.h"
#include "engine/render/RenderBackend.h"
#include "render/GlApi.h"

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
        std::map<std::string, GLint> locations;
        GLint Loc(const std::string& name);
    };
    struct GpuMesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct InstanceData {
        float model[16];
        float normal[9];
    };

    bool Compile(Program& p, const char* vs, const char* fs, std::string* error);
    const GpuMesh* MeshFor(const std::string& name);
    GLuint TextureFor(const std::string& key);
    void BindInstances(size_t firstInstance);
    void DrawBatches(const std::vector<InstanceBatch>& batches, const std::vector<size_t>& firsts,
                     bool shadowPass, Program& p, bool transparent);
    Mat4 LightMatrix(const RenderFrame& frame) const;
    void DrawCanvas(const UiDrawList& ui, int width, int height);

    bool m_Gles;
    Program m_Mesh, m_Shadow, m_Sky, m_Canvas;
    std::map<std::string, GpuMesh> m_Meshes;
    std::map<std::string, GLuint> m_Textures;
    GLuint m_White = 0;
    GLuint m_InstanceBuffer = 0;
    std::vector<InstanceData> m_InstanceScratch;
    GLuint m_EmptyVao = 0;
    GLuint m_CanvasVao = 0, m_CanvasVbo = 0;
    GLuint m_ShadowFbo = 0, m_ShadowTex = 0;
    int m_ShadowSize = 2048;
    int m_LastWidth = 0, m_LastHeight = 0;
};
