#pragma once
// Input as the game sees it.
//
// Virtual axes and buttons are named ("Horizontal", "Vertical", "Jump"). Two
// layers feed them: the on-screen controls set the virtual layer; devices
// (keyboard, gamepad) and input scripts set the device layer. An axis reads
// the virtual value when it is non-zero, else the device value; a button is
// down when either layer holds it.
//
// "Went down this frame": a button pressed at any point of frame N reads
// GetButtonDown true for the rest of frame N (and only then); a press queued
// by a device or script is applied when frame N's input is polled.
//
// The state belongs to the running engine's InputSystem; Input is the facade
// over it. With no engine (or one without an input system) nothing is held:
// reads give zero and writes are dropped.
//
// Axis values and pointer positions are finite numbers: a NaN or infinity
// handed to an axis reads as 0, and a pointer event at a non-finite position
// keeps the pointer where it was (a press at no real place is dropped).
#include <string>
#include <vector>

#include "engine/core/Math.h"

struct PointerEvent {
    enum class Type { Down, Drag, Up };
    Type type;
    int id;         // finger or mouse button; every finger is its own pointer
    Vec2 position;  // pixels, origin at the top-left of the window
};

struct InputMap;
class InputState;

class Input {
public:
    // Mouse buttons are -1 (left), -2 (right), -3 (middle); fingers count up
    // from 0 (a phone tracks ten at most).
    static constexpr int kMinPointerId = -3;
    static constexpr int kMaxPointerId = 63;
    // The back key, whatever device key or button the input map puts on it.
    static constexpr const char* kBackKey = "escape";

    // Virtual layer (on-screen controls).
    static void SetAxis(const std::string& name, float value);
    static void SetButtonDown(const std::string& name);
    static void SetButtonUp(const std::string& name);

    // Device layer (keyboard, gamepad, scripts).
    static void SetDeviceAxis(const std::string& name, float value);
    static void SetDeviceButton(const std::string& name, bool down);
    static void PressDeviceButton(const std::string& name);  // down this frame, up the next

    static float GetAxis(const std::string& name);
    static float GetVirtualAxis(const std::string& name);
    static float GetDeviceAxis(const std::string& name);
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);
    static bool AxisExists(const std::string& name);

    // Keys by lower-case name ("escape", "space", "left", "a", "f11").
    static void KeyDown(const std::string& key);
    static void KeyUp(const std::string& key);
    static bool GetKey(const std::string& key);
    static bool GetKeyDown(const std::string& key);
    // Engine input axes from the keyboard, by the input map's keys:
    // "Horizontal" (right/d minus left/a by default) and "Vertical" (up/w
    // minus down/s), each -1, 0 or 1.
    static float GetKeyboardAxis(const std::string& name);

    // Pointer events, queued by devices and delivered with the next poll.
    static void PushPointer(const PointerEvent& e);
    static const std::vector<PointerEvent>& PointerEvents();  // this frame's
    static bool PointerHeld(int id);
    static Vec2 PointerPosition(int id);

    // Axis value of a full key press or a fully pushed gamepad stick: the
    // on-screen stick's radius in reference units, so every device steers alike.
    static void SetStickDeflection(float value);
    static float StickDeflection();

    // The running engine's input map (the built-in one without an engine).
    static const InputMap& Map();

    // Everything devices put in, as a script ("<frame> <action> <args>").
    static void StartRecording();
    static std::vector<std::string> StopRecording();
    static bool Recording();

    // The running engine's input state, or null.
    static InputState* Current();
};
