#include "engine/render/RenderBackend.h"

void HeadlessRenderBackend::Draw(const RenderFrame& frame, int, int) {
    // Nothing is drawn, but the counts are what the GL backend issues (with a
    // shadow target), so batching and culling can be checked without a display.
    m_Stats = RenderStats{};
    if (frame.hasCamera) {
        if (frame.hasShadows)
            for (const BatchDraw& b : frame.shadowBatches) {
                ++m_Stats.shadowBatches;
                m_Stats.shadowInstances += static_cast<int>(b.count);
            }
        for (const BatchDraw& b : frame.batches) {
            ++m_Stats.meshBatches;
            m_Stats.instances += static_cast<int>(b.count);
        }
        m_Stats.drawCalls = m_Stats.shadowBatches + 1 + m_Stats.meshBatches;  // 1: the sky
    }
    m_Stats.canvasDrawCalls = static_cast<int>(frame.ui.Commands().size());
    if (frame.hasCamera)
        for (std::size_t b = 0; b < frame.particles.BatchCount(); ++b)
            if (std::size_t n = frame.particles.BatchAt(b).instances.size()) {
                ++m_Stats.particleDrawCalls;
                m_Stats.particles += static_cast<int>(n);
            }
    m_Stats.drawCalls += m_Stats.particleDrawCalls + m_Stats.canvasDrawCalls;
}
