#pragma once
// Turns SDL events into the engine's input: keys, the back key, the named
// axes and buttons of the input map from keyboard and gamepad, and mouse and
// touch as pointer events. Event-driven only (SDL's keyboard state array does
// not see injected events).
//
// Keys reach the game by SDL's key name in lower case ("left shift"); keys
// and gamepad buttons the map puts on the back key reach it as the back key.
#include <SDL2/SDL_events.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/Math.h"

class Window;
struct InputMap;

class DeviceInput {
public:
    DeviceInput();
    ~DeviceInput();
    DeviceInput(const DeviceInput&) = delete;
    DeviceInput& operator=(const DeviceInput&) = delete;

    // Drains SDL's queue; false once the window was asked to close.
    bool Poll(Window* window);
    // One event (tests feed events here directly).
    void Handle(const SDL_Event& e, Window* window);

    // The name a key reaches the game by ("" for keys SDL cannot name).
    static std::string KeyName(SDL_Keycode key);

private:
    void HandleKey(const std::string& name, bool down, Window* window);
    void HandleFinger(const SDL_Event& e);
    void UpdateAxes();
    void UpdateButtons();
    int FingerId(SDL_FingerID finger, bool create);
    void ClearPads();

    std::set<std::string> m_HeldKeys;           // by name, the back keys included
    std::set<std::string> m_HeldPadButtons;     // SDL's names ("a", "back")
    std::map<std::string, float> m_PadAxes;     // SDL's names ("leftx"), dead zone applied
    std::map<std::string, bool> m_ButtonsSent;  // what the device layer was last told
    bool m_BackSent = false;
    std::map<SDL_FingerID, int> m_Fingers;
    std::map<SDL_FingerID, Vec2> m_FingerPositions;  // last real position, pixels
    std::map<int, void*> m_Pads;                     // instance id -> SDL_GameController
    bool m_Quit = false;
    bool m_OwnsPads = false;
};
