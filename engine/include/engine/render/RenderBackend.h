#pragma once
// Where a frame goes: OpenGL (GL 3.3 core or GLES 3.0) or nowhere (headless,
// for tests and servers; it still counts what it would draw).
#include <memory>

#include "engine/render/ImageData.h"
#include "engine/render/RenderFrame.h"

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual void Draw(const RenderFrame& frame, int width, int height) = 0;
    // The picture of the last frame drawn; false where there is none.
    virtual bool ReadFrame(ImageData& out) = 0;
    const RenderStats& Stats() const { return m_Stats; }

protected:
    RenderStats m_Stats;
};

class HeadlessRenderBackend : public RenderBackend {
public:
    void Draw(const RenderFrame& frame, int width, int height) override;
    bool ReadFrame(ImageData&) override { return false; }
};

// Needs a current GL context; null (logged) if shaders or entry points fail.
std::unique_ptr<RenderBackend> CreateGlRenderBackend(bool gles);
