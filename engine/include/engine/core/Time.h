#pragma once
// Frame timing of the running engine. Inside a physics step deltaTime reads
// the fixed step. The clock belongs to the engine; Time is the facade the
// game reads it through.
struct Clock {
    double time = 0.0;          // game time, scaled
    float deltaTime = 0.0f;     // scaled frame time (fixed step inside physics)
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    double unscaledTime = 0.0;
    float unscaledDeltaTime = 0.0f;
    double fixedTime = 0.0;     // game time at the current physics step
    long long frameCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static double time() { return Current().time; }
    static float deltaTime() { return Current().deltaTime; }
    static float fixedDeltaTime() { return Current().fixedDeltaTime; }
    static float timeScale() { return Current().timeScale; }
    // Scales game time from the next frame on; negative values count as 0.
    static void SetTimeScale(float scale) { Current().timeScale = scale > 0.0f ? scale : 0.0f; }
    static double unscaledTime() { return Current().unscaledTime; }
    static float unscaledDeltaTime() { return Current().unscaledDeltaTime; }
    static double fixedTime() { return Current().fixedTime; }
    static long long frameCount() { return Current().frameCount; }
    static bool inFixedStep() { return Current().inFixedStep; }

    // The running engine's clock (a resting one when none runs). Only the
    // engine writes it; tests that call a step hook by hand may too.
    static Clock& Current();
};
