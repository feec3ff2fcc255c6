/*
 * Gives static access to the input state of the running engine. The state is looked up afresh
 * through Current() on each access, so nothing here keeps a pointer that could outlive the engine.
 * Without an engine or an InputSystem, writes are dropped and reads give a fallback value, so
 * callers need no check of their own. Map() likewise falls back to the built-in map.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/InputMap.h"
#include "engine/input/InputState.h"
#include "engine/input/InputSystem.h"

InputState* Input::Current() {
    // Exists() is asked first so that Get() is not reached without an engine. The pointer returned
    // below refers to state that belongs to the system, so it must not be kept beyond the system's
    // life.
    if (!Engine::Exists()) return nullptr;
    auto* system = Engine::Get().GetSystem<InputSystem>();
    return system ? &system->State() : nullptr;
}

namespace {
template <class Fn>
void Write(Fn&& fn) {
    if (InputState* s = Input::Current()) fn(*s);
}
// Callers name T themselves, because a fallback such as {} has no type to deduce it from. When
// there is no state, fn is not run and the fallback is returned.
template <class T, class Fn>
T Read(Fn&& fn, T none) {
    InputState* s = Input::Current();
    return s ? fn(*s) : none;
}
}  // namespace

void Input::SetAxis(const std::string& name, float value) {
    Write([&](InputState& s) { s.SetAxis(name, value); });
}
void Input::SetButtonDown(const std::string& name) {
    Write([&](InputState& s) { s.SetButtonDown(name); });
}
void Input::SetButtonUp(const std::string& name) {
    Write([&](InputState& s) { s.SetButtonUp(name); });
}

void Input::SetDeviceAxis(const std::string& name, float value) {
    Write([&](InputState& s) { s.SetDeviceAxis(name, value); });
}
void Input::SetDeviceButton(const std::string& name, bool down) {
    Write([&](InputState& s) { s.SetDeviceButton(name, down); });
}
void Input::PressDeviceButton(const std::string& name) {
    Write([&](InputState& s) { s.PressDeviceButton(name); });
}

float Input::GetVirtualAxis(const std::string& name) {
    return Read<float>([&](InputState& s) { return s.GetVirtualAxis(name); }, 0.0f);
}
float Input::GetDeviceAxis(const std::string& name) {
    return Read<float>([&](InputState& s) { return s.GetDeviceAxis(name); }, 0.0f);
}
float Input::GetAxis(const std::string& name) {
    float v = GetVirtualAxis(name);
    // A virtual value wins unless it is zero, and the two are not added: virtual 0.5 with device
    // -1 gives 0.5, while virtual 0 with device -1 gives -1.
    return v != 0.0f ? v : GetDeviceAxis(name);
}
bool Input::AxisExists(const std::string& name) {
    return Read<bool>([&](InputState& s) { return s.AxisExists(name); }, false);
}
bool Input::GetButton(const std::string& name) {
    return Read<bool>([&](InputState& s) { return s.GetButton(name); }, false);
}
bool Input::GetButtonDown(const std::string& name) {
    return Read<bool>([&](InputState& s) { return s.GetButtonDown(name); }, false);
}
bool Input::GetButtonUp(const std::string& name) {
    return Read<bool>([&](InputState& s) { return s.GetButtonUp(name); }, false);
}

void Input::KeyDown(const std::string& key) {
    Write([&](InputState& s) { s.KeyDown(key); });
}
void Input::KeyUp(const std::string& key) {
    Write([&](InputState& s) { s.KeyUp(key); });
}
bool Input::GetKey(const std::string& key) {
    return Read<bool>([&](InputState& s) { return s.GetKey(key); }, false);
}
bool Input::GetKeyDown(const std::string& key) {
    return Read<bool>([&](InputState& s) { return s.GetKeyDown(key); }, false);
}

float Input::GetKeyboardAxis(const std::string& name) {
    const InputAxisBinding* axis = Map().FindAxis(name);
    if (!axis) return 0.0f;
    auto any = [](const std::vector<std::string>& keys) {
        return std::any_of(keys.begin(), keys.end(), [](const std::string& k) { return GetKey(k); }) ? 1.0f
                                                                                                     : 0.0f;
    };
    // Each side counts once however many of its keys are held: with the built-in Horizontal axis,
    // right and d together give 1 - 0 = 1, and right with left gives 1 - 1 = 0.
    return any(axis->positiveKeys) - any(axis->negativeKeys);
}

void Input::PushPointer(const PointerEvent& e) {
    Write([&](InputState& s) { s.PushPointer(e); });
}
const std::vector<PointerEvent>& Input::PointerEvents() {
    // The result is a reference, so the empty list has to outlive the call; that is why it is
    // static.
    static const std::vector<PointerEvent> none;
    InputState* s = Current();
    return s ? s->PointerEvents() : none;
}
bool Input::PointerHeld(int id) {
    return Read<bool>([&](InputState& s) { return s.PointerHeld(id); }, false);
}
Vec2 Input::PointerPosition(int id) {
    return Read<Vec2>([&](InputState& s) { return s.PointerPosition(id); }, Vec2(0.0f));
}

void Input::SetStickDeflection(float value) {
    Write([&](InputState& s) { s.SetStickDeflection(value); });
}
float Input::StickDeflection() {
    return Read<float>([](InputState& s) { return s.StickDeflection(); }, InputState::kDefaultStickDeflection);
}

const InputMap& Input::Map() {
    // Both the engine and the system may be absent, and either case ends at the built-in map, so
    // callers always get a map to search.
    if (Engine::Exists())
        if (auto* system = Engine::Get().GetSystem<InputSystem>()) return system->Map();
    return InputMap::Defaults();
}

void Input::StartRecording() {
    Write([](InputState& s) { s.StartRecording(); });
}
std::vector<std::string> Input::StopRecording() {
    return Read<std::vector<std::string>>([](InputState& s) { return s.StopRecording(); }, {});
}
bool Input::Recording() {
    return Read<bool>([](InputState& s) { return s.Recording(); }, false);
}
