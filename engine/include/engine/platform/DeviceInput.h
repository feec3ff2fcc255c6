#pragma once
// Turns SDL events into the engine's input: keys, the back key, the virtual
// "Horizontal", "Vertical" and "Jump" from keyboard and gamepad, and mouse and
// touch as pointer events. Event-driven only (SDL's keyboard state array does
// not see injected events).
#include <SDL2/SDL_events.h>

#include <map>
#include <set>
#include <string>

class Window;

class DeviceInput {
public:
    DeviceInput();
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    // Axis value of a full key press or a fully pushed stick: the on-screen
    // stick's radius in reference units, so every device steers alike.
    static void SetStickDeflection(float value) { s_Deflection = value; }
    static float StickDeflection() { return s_Deflection; }

    // Drains SDL's queue; false once the window was asked to close.
    bool Poll(Window* window);
    // One event (tests feed events here directly).
    void Handle(const SDL_Event& e, Window* window);

private:
    void UpdateAxes();
    int FingerId(SDL_FingerID finger, bool create);
    static std::string KeyName(SDL_Keycode key);

    std::set<std::string> m_HeldKeys;
    std::map<SDL_FingerID, int> m_Fingers;
    std::map<int, void*> m_Pads;  // instance id -> SDL_GameController
    float m_PadX = 0.0f, m_PadY = 0.0f;
    bool m_PadJump = false, m_KeyJump = false;
    bool m_Quit = false;
    bool m_OwnsPads = false;
    static inline float s_Deflection = 100.0f;
};
