#pragma once
// Draws the frame's particles over the world: one instanced draw of
// camera-facing squares per group of the draw list, tested against the
// world's depth but not writing it. Self-contained (its own program and
// buffers), so the mesh batching knows nothing of it.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/ParticleDrawList.h"
#include "engine/render/RenderFrame.h"
#include "render/GlApi.h"

class ParticlePass {
public:
    // Compiles a program from shader bodies (the backend adds the #version
    // line); 0 with the reason in error.
    using CompileFn = std::function<GLuint(const char* vertex, const char* fragment, std::string* error)>;
    // The texture of a TextureStore key (the backend's cache).
    using TextureFn = std::function<GLuint(const std::string& key)>;

    bool Init(const CompileFn& compile, std::string* error);
    // Frees the GL objects; needs the context that made them.
    void Release();
    // Returns the draw calls issued (one per non-empty group).
    int Draw(const ParticleDrawList& list, const CameraView& camera, const Mat4& viewProj,
             const TextureFn& texture);

private:
    struct Instance {
        float centerSize[4];
        float color[4];
        float rotation;
    };
    GLuint m_Program = 0;
    GLint m_ViewProj = -1, m_Right = -1, m_Up = -1, m_Texture = -1;
    GLuint m_Vao = 0, m_Corners = 0, m_Indices = 0, m_InstanceBuffer = 0;
    std::vector<Instance> m_Scratch;
};
