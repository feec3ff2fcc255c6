#pragma once
// The display as components see it. Sizes are drawable pixels (on
// high-density screens larger than the window's own units).
struct Screen {
    static constexpr int kNeverSleep = -1;
    static constexpr int kSystemSetting = -2;

    static inline int width = 1280;
    static inline int height = 720;
    static inline float pixelDensity = 1.0f;  // drawable pixels per window unit
    static inline float dpi = 96.0f;
    static inline bool fullScreen = false;

    static float Aspect() { return height > 0 ? static_cast<float>(width) / height : 1.0f; }

    // Frames per second the game paces itself to when windowed; 0 or less
    // leaves it to the display's vertical sync.
    static int TargetFrameRate() { return s_TargetFrameRate; }
    static void SetTargetFrameRate(int fps) { s_TargetFrameRate = fps; }
    // kNeverSleep keeps the screen awake; kSystemSetting lets it dim.
    static int SleepTimeout() { return s_SleepTimeout; }
    static void SetSleepTimeout(int timeout);

    // Called by the renderer when the window changes (and by tests).
    static void SetSize(int w, int h, float density = 1.0f);

private:
    static inline int s_TargetFrameRate = 60;
    static inline int s_SleepTimeout = kSystemSetting;
};
