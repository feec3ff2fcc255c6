#pragma once
// Where mixed sound goes. A backend pulls frames from the renderer: SDL's
// device from its own thread, the silent backend from the main thread as game
// time passes (so headless runs and tests still see voices progress).
#include <string>

class AudioRenderer;

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Sets the renderer's output rate and starts pulling; false and a reason on failure.
    virtual bool Open(AudioRenderer& renderer, std::string& error) = 0;
    virtual void Close() = 0;
    // Main thread, once a frame, with the frame's game-time step.
    virtual void Advance(float gameDeltaTime) = 0;
    virtual const char* Name() const = 0;
    // True when the backend renders on its own thread in real time.
    virtual bool IsRealtime() const = 0;
};
