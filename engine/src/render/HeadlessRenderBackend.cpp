#include "engine/render/InstanceBatcher.h"
#include "engine/render/RenderBackend.h"

void HeadlessRenderBackend::Draw(const RenderFrame& frame, int, int) {
    // Nothing is drawn, but the counts are what the GL backend would issue
    // for the main pass, so batching can be checked without a display.
    m_Stats = RenderStats{};
    if (frame.hasCamera) {
        auto batches = InstanceBatcher::Build(frame.meshes);
        m_Stats.meshBatches = static_cast<int>(batches.size());
        for (const auto& b : batches) m_Stats.instances += static_cast<int>(b.models.size());
    }
    m_Stats.canvasDrawCalls = static_cast<int>(frame.ui.Commands().size());
    m_Stats.drawCalls = m_Stats.meshBatches + m_Stats.canvasDrawCalls;
}
