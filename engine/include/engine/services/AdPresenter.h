#pragma once
// Puts a full-screen advertisement in front of the viewer and tells the
// stand-in when the viewer wants out. Main thread only. The desktop's is a
// card on the canvas (AdCard); a headless run has a viewer of its own
// (HeadlessAdViewer).
#include "engine/services/AdsSdk.h"

class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    virtual void Open(AdKind kind, float seconds) = 0;
    // Every frame while open: the seconds left to watch (0 once watched to the end).
    virtual void Update(float remainingSeconds) = 0;
    virtual bool CloseRequested() const = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
};
