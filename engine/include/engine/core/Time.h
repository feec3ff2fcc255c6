#pragma once
// Frame timing. Inside a physics step deltaTime reads the fixed step.
struct Time {
    static inline double time = 0.0;           // game time, scaled
    static inline float deltaTime = 0.0f;      // scaled frame time (fixed step inside physics)
    static inline float fixedDeltaTime = 0.02f;
    static inline float timeScale = 1.0f;
    static inline double unscaledTime = 0.0;
    static inline float unscaledDeltaTime = 0.0f;
    static inline double fixedTime = 0.0;      // game time at the current physics step
    static inline long long frameCount = 0;
    static inline bool inFixedStep = false;

    static void Reset() {
        time = 0.0;
        deltaTime = 0.0f;
        fixedDeltaTime = 0.02f;
        timeScale = 1.0f;
        unscaledTime = 0.0;
        unscaledDeltaTime = 0.0f;
        fixedTime = 0.0;
        frameCount = 0;
        inFixedStep = false;
    }
};
