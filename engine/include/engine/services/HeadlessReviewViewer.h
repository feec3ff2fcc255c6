#pragma once
// The review dialog of a run without a screen: the viewer leaves it after a
// set time, or never (tests that watch a slow flow).
#include "engine/services/ReviewPresenter.h"

class HeadlessReviewViewer : public ReviewPresenter {
public:
    explicit HeadlessReviewViewer(float seconds = 1.0f) : m_Seconds(seconds) {}
    // Below 0: the viewer never leaves.
    void SetSeconds(float seconds) { m_Seconds = seconds; }
    void Finish() { m_Finished = m_Open; }

    void Open() override {
        m_Open = true;
        m_Finished = false;
        m_Elapsed = 0.0f;
    }
    void Update(float dt) override {
        if (!m_Open) return;
        m_Elapsed += dt;
        if (m_Seconds >= 0.0f && m_Elapsed >= m_Seconds) m_Finished = true;
    }
    bool Finished() const override { return m_Finished; }
    void Close() override { m_Open = m_Finished = false; }
    bool IsOpen() const override { return m_Open; }

private:
    float m_Seconds;
    float m_Elapsed = 0.0f;
    bool m_Open = false;
    bool m_Finished = false;
};
