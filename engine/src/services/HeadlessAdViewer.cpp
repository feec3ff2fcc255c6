/*
 * Stands in for an ad viewer without a screen: it asks to be closed at once or when no time
 * remains, as its habit says.
 */
#include "engine/services/HeadlessAdViewer.h"

void HeadlessAdViewer::Open(AdKind, float) {
    m_Open = true;
    m_CloseRequested = m_Habit == AdViewerHabit::CloseAtOnce;
}

void HeadlessAdViewer::Update(float remainingSeconds) {
    if (m_Open && m_Habit == AdViewerHabit::WatchToEnd && remainingSeconds <= 0.0f) m_CloseRequested = true;
}

void HeadlessAdViewer::Close() {
    m_Open = false;
    m_CloseRequested = false;
}
