#pragma once
// The viewer of a run without a screen: it watches every advertisement to
// the end and closes it then, or, as told, closes it at once (a child who
// taps the close button straight away) or never (tests that close by hand).
#include "engine/services/AdPresenter.h"

enum class AdViewerHabit { WatchToEnd, CloseAtOnce, Never };

class HeadlessAdViewer : public AdPresenter {
public:
    explicit HeadlessAdViewer(AdViewerHabit habit = AdViewerHabit::WatchToEnd) : m_Habit(habit) {}
    void SetHabit(AdViewerHabit habit) { m_Habit = habit; }
    // Asks to close now, whatever the habit (tests).
    void RequestClose() { m_CloseRequested = m_Open; }

    void Open(AdKind kind, float seconds) override;
    void Update(float remainingSeconds) override;
    bool CloseRequested() const override { return m_CloseRequested; }
    void Close() override;
    bool IsOpen() const override { return m_Open; }

private:
    AdViewerHabit m_Habit;
    bool m_Open = false;
    bool m_CloseRequested = false;
};
