/*
 * Turns SDL events into the engine's input. Poll empties the queue into Handle, which keeps the
 * held keys, held pad buttons and pad axis values. After a change to these, UpdateButtons and
 * UpdateAxes work out the mapped controls from them and the input map, so one control can have
 * several sources. Pointer events skip the map and go to Input directly, in pixels, with fingers
 * first given small ids.
 */
#include "engine/platform/DeviceInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/input/InputMap.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

namespace {
constexpr int kMouseLeft = -1;  // mouse buttons are -1, -2, -3; fingers count from 0
// Lies far from both the negative mouse ids and the finger ids, so it cannot be taken for a
// pointer.
constexpr int kNoFinger = INT_MIN;

// Any button other than right and middle counts as the left one.
int MouseId(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_RIGHT:
            return -2;
        case SDL_BUTTON_MIDDLE:
            return -3;
        default:
            return kMouseLeft;
    }
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

template <class Set>
bool AnyHeld(const std::vector<std::string>& names, const Set& held) {
    // An empty list is never held, so a binding without keys or pad buttons stays quiet.
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return held.count(n) > 0; });
}
}  // namespace

DeviceInput::DeviceInput() {
    // Only a subsystem started here is shut down in the destructor; one that was already running
    // belongs to someone else.
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) m_OwnsPads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

DeviceInput::~DeviceInput() {
    // Pads are closed while the subsystem is still up.
    for (auto& [id, pad] : m_Pads) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (m_OwnsPads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// SDL's "Left Shift" becomes "left shift", so names in the input map must be lower case to match.
// The unsigned char matters because tolower is undefined for negative values. A key without a name
// gives an empty string, which Handle skips.
std::string DeviceInput::KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    return name;
}

// Returns false once a quit has been seen, and on every later call, but still handles the rest of
// the queue.
bool DeviceInput::Poll(Window* window) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, window);
    return !m_Quit;
}

// With ids 0, 1 and 2 down, lifting finger 1 frees its id for the next touch. Only a press may
// create an id; other events must find one.
int DeviceInput::FingerId(SDL_FingerID finger, bool create) {
    auto it = m_Fingers.find(finger);
    if (it != m_Fingers.end()) return it->second;
    if (!create) return kNoFinger;
    // Smallest id not in use, so ids stay small and are reused like a phone's.
    for (int id = 0; id <= Input::kMaxPointerId; ++id) {
        bool used =
            std::any_of(m_Fingers.begin(), m_Fingers.end(), [&](const auto& f) { return f.second == id; });
        if (!used) {
            m_Fingers[finger] = id;
            return id;
        }
    }
    return kNoFinger;  // more fingers than any screen tracks
}

void DeviceInput::HandleKey(const std::string& name, bool down, Window* window) {
    const InputMap& map = Input::Map();
    // Read before the set changes, so that a press or release is told from a repeat of the same
    // state.
    bool wasHeld = m_HeldKeys.count(name) > 0;
    if (down)
        m_HeldKeys.insert(name);
    else
        m_HeldKeys.erase(name);
    // Keys on the back key reach the game only as the back key.
    if (!Contains(map.back.keys, name) && down != wasHeld) {
        if (down)
            Input::KeyDown(name);
        else
            Input::KeyUp(name);
    }
    if (down && !wasHeld && window && Contains(map.fullscreenKeys, name)) {
        window->ToggleFullscreen();
        // Asks the window for its state after the toggle instead of assuming that it worked.
        Screen::fullScreen = window->IsFullscreen();
    }
    // Both run after the set has changed, since they work from what it holds now.
    UpdateButtons();
    UpdateAxes();
}

void DeviceInput::HandleFinger(const SDL_Event& e) {
    if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;  // the mouse events carry it
    const bool isDown = e.type == SDL_FINGERDOWN;
    const bool finite = std::isfinite(e.tfinger.x) && std::isfinite(e.tfinger.y);
    if (isDown && !finite) return;  // a touch at no real place is no touch
    // A move or lift with no known id yields kNoFinger, as does a press when every id is taken.
    int id = FingerId(e.tfinger.fingerId, isDown);
    if (id == kNoFinger) return;  // moved or lifted without a down we saw
    // A driver's NaN or infinity must not reach the stick: such a move keeps
    // the finger where it last was.
    Vec2 p = finite ? Vec2(e.tfinger.x * Screen::width, e.tfinger.y * Screen::height)
                    : m_FingerPositions[e.tfinger.fingerId];
    m_FingerPositions[e.tfinger.fingerId] = p;
    PointerEvent::Type type = isDown                   ? PointerEvent::Type::Down
                              : e.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                                       : PointerEvent::Type::Drag;
    Input::PushPointer({type, id, p});
    // The id is freed only after the event is pushed, so the lift still carries it.
    if (type == PointerEvent::Type::Up) {
        m_Fingers.erase(e.tfinger.fingerId);
        m_FingerPositions.erase(e.tfinger.fingerId);
    }
}

void DeviceInput::Handle(const SDL_Event& e, Window* window) {
    // SDL gives mouse positions in window units and the game works in pixels: x 100 at density 2
    // is pixel 200. Without an open window the last known density serves.
    float density = window && window->IsOpen() ? window->PixelDensity() : Screen::pixelDensity;
    switch (e.type) {
        case SDL_QUIT:
            m_Quit = true;
            break;
        case SDL_WINDOWEVENT:
            if (window && window->IsOpen() &&
                (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 e.window.event == SDL_WINDOWEVENT_RESIZED)) {
                int w = 0, h = 0;
                window->DrawableSize(w, h);
                // Uses the drawable size, in pixels, which on a dense display is larger than the
                // window size.
                Screen::SetSize(w, h, window->PixelDensity());
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.repeat) break;  // held keys are one press
            std::string name = KeyName(e.key.keysym.sym);
            if (!name.empty()) HandleKey(name, down, window);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry it
            Input::PushPointer(
                {e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Type::Down : PointerEvent::Type::Up,
                 MouseId(e.button.button), Vec2(e.button.x, e.button.y) * density});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // The state is a mask of held buttons: each of the three gets its own drag, and a
            // plain hover sends none.
            for (Uint8 b : {Uint8(SDL_BUTTON_LEFT), Uint8(SDL_BUTTON_RIGHT), Uint8(SDL_BUTTON_MIDDLE)})
                if (e.motion.state & SDL_BUTTON(b))
                    Input::PushPointer(
                        {PointerEvent::Type::Drag, MouseId(b), Vec2(e.motion.x, e.motion.y) * density});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            HandleFinger(e);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            // When a pad is added, which is a device index; when it is removed, which is an
            // instance id. The map is keyed by instance id so that the removal finds its pad.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                m_Pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = m_Pads.find(e.cdevice.which);
            if (it != m_Pads.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                m_Pads.erase(it);
            }
            // The held buttons and axis values do not say which pad they came from, so all are let
            // go. Otherwise a button held while its pad was unplugged would stay down.
            ClearPads();
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const char* name =
                SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(e.caxis.axis));
            if (!name) break;
            // The raw range is -32768 to 32767, so the lowest value lands just below -1 and is
            // clamped.
            float v = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
            // Becomes exactly 0, which UpdateAxes relies on to tell a resting stick from a pushed
            // one.
            if (std::fabs(v) < Input::Map().gamepadDeadZone) v = 0.0f;
            m_PadAxes[name] = v;
            UpdateAxes();
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const char* name =
                SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
            if (!name) break;
            if (e.type == SDL_CONTROLLERBUTTONDOWN)
                m_HeldPadButtons.insert(name);
            else
                m_HeldPadButtons.erase(name);
            UpdateButtons();
            break;
        }
        default:
            break;
    }
}

void DeviceInput::ClearPads() {
    m_PadAxes.clear();
    m_HeldPadButtons.clear();
    UpdateButtons();
    UpdateAxes();
}

void DeviceInput::UpdateButtons() {
    const InputMap& map = Input::Map();
    for (const InputButtonBinding& b : map.buttons) {
        bool held = AnyHeld(b.keys, m_HeldKeys) || AnyHeld(b.gamepadButtons, m_HeldPadButtons);
        // A new entry starts as false, so a button not held at first sends nothing, and later only
        // changes are sent.
        bool& sent = m_ButtonsSent[b.name];
        if (held != sent) Input::SetDeviceButton(b.name, held);
        sent = held;
    }
    bool back = AnyHeld(map.back.keys, m_HeldKeys) || AnyHeld(map.back.gamepadButtons, m_HeldPadButtons);
    // The back key has its own state: with two of its keys down, lifting one sends nothing.
    if (back != m_BackSent) {
        if (back)
            Input::KeyDown(Input::kBackKey);
        else
            Input::KeyUp(Input::kBackKey);
    }
    m_BackSent = back;
}

void DeviceInput::UpdateAxes() {
    const InputMap& map = Input::Map();
    auto pad = [&](const InputAxisBinding& a) {
        // An axis with no pad binding, or one whose pad axis has not reported yet, reads as 0.
        auto it = a.gamepadAxis.empty() ? m_PadAxes.end() : m_PadAxes.find(a.gamepadAxis);
        float v = it == m_PadAxes.end() ? 0.0f : it->second;
        return a.gamepadInverted ? -v : v;
    };
    // A stick that is pushed wins over the keys.
    bool padPushed =
        std::any_of(map.axes.begin(), map.axes.end(), [&](const auto& a) { return pad(a) != 0.0f; });
    // padPushed covers all axes together: a stick pushed along one of them silences the keys on
    // the others too, so the two sources do not mix.
    const float full = Input::StickDeflection();
    for (const InputAxisBinding& a : map.axes) {
        // Opposite keys held together cancel out: 1 - 1 is 0.
        float keys = (AnyHeld(a.positiveKeys, m_HeldKeys) ? 1.0f : 0.0f) -
                     (AnyHeld(a.negativeKeys, m_HeldKeys) ? 1.0f : 0.0f);
        Input::SetDeviceAxis(a.name, (padPushed ? pad(a) : keys) * full);
    }
}
