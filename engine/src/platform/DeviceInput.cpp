#include "engine/platform/DeviceInput.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Window.h"

namespace {
constexpr float kDeadZone = 0.2f;
constexpr int kMouseLeft = -1;  // mouse buttons are -1, -2, -3; fingers count from 0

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
}  // namespace

DeviceInput::DeviceInput() {
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) m_OwnsPads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

DeviceInput::~DeviceInput() {
    for (auto& [id, pad] : m_Pads) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    if (m_OwnsPads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string DeviceInput::KeyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (key == SDLK_AC_BACK) name = "escape";  // the phone's back key is our back key
    return name;
}

bool DeviceInput::Poll(Window* window) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, window);
    return !m_Quit;
}

int DeviceInput::FingerId(SDL_FingerID finger, bool create) {
    auto it = m_Fingers.find(finger);
    if (it != m_Fingers.end()) return it->second;
    if (!create) return -100;
    // Smallest id not in use, so ids stay small and are reused like a phone's.
    int id = 0;
    for (bool used = true; used; ++id) {
        used = false;
        for (auto& [f, i] : m_Fingers) used = used || i == id;
        if (!used) break;
    }
    m_Fingers[finger] = id;
    return id;
}

void DeviceInput::Handle(const SDL_Event& e, Window* window) {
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
                Screen::SetSize(w, h, window->PixelDensity());
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            std::string name = KeyName(e.key.keysym.sym);
            if (name.empty()) break;
            if (down && e.key.repeat) break;  // held keys are one press
            if (down) {
                Input::KeyDown(name);
                m_HeldKeys.insert(name);
                if (name == "f11" && window) {
                    window->ToggleFullscreen();
                    Screen::fullScreen = window->IsFullscreen();
                }
            } else {
                Input::KeyUp(name);
                m_HeldKeys.erase(name);
            }
            if (name == "space") {
                m_KeyJump = down;
                Input::SetDeviceButton("Jump", m_KeyJump || m_PadJump);
            }
            UpdateAxes();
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
            for (Uint8 b : {Uint8(SDL_BUTTON_LEFT), Uint8(SDL_BUTTON_RIGHT), Uint8(SDL_BUTTON_MIDDLE)})
                if (e.motion.state & SDL_BUTTON(b))
                    Input::PushPointer(
                        {PointerEvent::Type::Drag, MouseId(b), Vec2(e.motion.x, e.motion.y) * density});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse events carry it
            int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id == -100) break;  // moved or lifted without a down we saw
            Vec2 p(e.tfinger.x * Screen::width, e.tfinger.y * Screen::height);
            PointerEvent::Type type = e.type == SDL_FINGERDOWN ? PointerEvent::Type::Down
                                      : e.type == SDL_FINGERUP ? PointerEvent::Type::Up
                                                               : PointerEvent::Type::Drag;
            Input::PushPointer({type, id, p});
            if (type == PointerEvent::Type::Up) m_Fingers.erase(e.tfinger.fingerId);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
                m_Pads[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
            break;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto it = m_Pads.find(e.cdevice.which);
            if (it != m_Pads.end()) {
                SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
                m_Pads.erase(it);
            }
            m_PadX = m_PadY = 0.0f;
            m_PadJump = false;
            Input::SetDeviceButton("Jump", m_KeyJump);
            UpdateAxes();
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            float v = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
            if (std::fabs(v) < kDeadZone) v = 0.0f;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) m_PadX = v;
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) m_PadY = -v;  // pads count down as positive
            UpdateAxes();
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A) {
                m_PadJump = e.type == SDL_CONTROLLERBUTTONDOWN;
                Input::SetDeviceButton("Jump", m_KeyJump || m_PadJump);
            } else if (e.cbutton.button == SDL_CONTROLLER_BUTTON_B ||
                       e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN)
                    Input::KeyDown("escape");
                else
                    Input::KeyUp("escape");
            }
            break;
        default:
            break;
    }
}

void DeviceInput::UpdateAxes() {
    auto held = [&](const char* a, const char* b) { return m_HeldKeys.count(a) || m_HeldKeys.count(b); };
    float kx = (held("right", "d") ? 1.0f : 0.0f) - (held("left", "a") ? 1.0f : 0.0f);
    float ky = (held("up", "w") ? 1.0f : 0.0f) - (held("down", "s") ? 1.0f : 0.0f);
    // A stick that is pushed wins over the keys.
    bool pad = m_PadX != 0.0f || m_PadY != 0.0f;
    Input::SetDeviceAxis("Horizontal", (pad ? m_PadX : kx) * s_Deflection);
    Input::SetDeviceAxis("Vertical", (pad ? m_PadY : ky) * s_Deflection);
}
