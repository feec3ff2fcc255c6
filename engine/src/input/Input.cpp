#include "engine/input/Input.h"

#include <cstdio>
#include <set>
#include <sstream>

namespace {
struct ButtonState {
    bool virtualHeld = false;
    bool deviceHeld = false;
    long long downFrame = -1;
    long long upFrame = -1;
    bool releaseNextFrame = false;
};

enum class Queued { DeviceAxis, DeviceButton, DevicePress, KeyDown, KeyUp, Pointer };
struct QueuedInput {
    Queued kind;
    std::string name;
    float value = 0.0f;
    PointerEvent pointer{};
};

struct State {
    long long frame = 0;
    bool inFrame = false;  // between a frame's poll and its end
    std::unordered_map<std::string, float> virtualAxes;
    std::unordered_map<std::string, float> deviceAxes;
    std::unordered_map<std::string, ButtonState> buttons;
    std::set<std::string> keysHeld;
    std::unordered_map<std::string, long long> keyDownFrame;
    std::vector<QueuedInput> queue;
    std::vector<PointerEvent> pointers;
    std::unordered_map<int, Vec2> pointersHeld;
    Vec2 screen{1280.0f, 720.0f};
    bool recording = false;
    std::vector<std::string> record;
};
State& S() {
    static State s;
    return s;
}

void Record(const std::string& line) {
    if (S().recording) S().record.push_back(std::to_string(S().frame) + " " + line);
}
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}

// Changes made between frames count for the next one.
long long CurrentFrame() { return S().inFrame ? S().frame : S().frame + 1; }
void Press(ButtonState& b) {
    if (!b.virtualHeld && !b.deviceHeld) b.downFrame = CurrentFrame();
}
void MaybeRelease(ButtonState& b) {
    if (!b.virtualHeld && !b.deviceHeld) b.upFrame = CurrentFrame();
}
}  // namespace

void Input::SetAxis(const std::string& name, float value) { S().virtualAxes[name] = value; }

void Input::SetButtonDown(const std::string& name) {
    auto& b = S().buttons[name];
    Press(b);
    b.virtualHeld = true;
}
void Input::SetButtonUp(const std::string& name) {
    auto& b = S().buttons[name];
    if (!b.virtualHeld) return;
    b.virtualHeld = false;
    MaybeRelease(b);
}

void Input::SetDeviceAxis(const std::string& name, float value) {
    S().queue.push_back({Queued::DeviceAxis, name, value, {}});
}
void Input::SetDeviceButton(const std::string& name, bool down) {
    S().queue.push_back({Queued::DeviceButton, name, down ? 1.0f : 0.0f, {}});
}
void Input::PressDeviceButton(const std::string& name) { S().queue.push_back({Queued::DevicePress, name, 1.0f, {}}); }

float Input::GetVirtualAxis(const std::string& name) {
    auto it = S().virtualAxes.find(name);
    return it == S().virtualAxes.end() ? 0.0f : it->second;
}
float Input::GetDeviceAxis(const std::string& name) {
    auto it = S().deviceAxes.find(name);
    return it == S().deviceAxes.end() ? 0.0f : it->second;
}
float Input::GetAxis(const std::string& name) {
    float v = GetVirtualAxis(name);
    return v != 0.0f ? v : GetDeviceAxis(name);
}
bool Input::AxisExists(const std::string& name) {
    return S().virtualAxes.count(name) > 0 || S().deviceAxes.count(name) > 0;
}
bool Input::GetButton(const std::string& name) {
    auto it = S().buttons.find(name);
    return it != S().buttons.end() && (it->second.virtualHeld || it->second.deviceHeld);
}
bool Input::GetButtonDown(const std::string& name) {
    auto it = S().buttons.find(name);
    return it != S().buttons.end() && it->second.downFrame == S().frame;
}
bool Input::GetButtonUp(const std::string& name) {
    auto it = S().buttons.find(name);
    return it != S().buttons.end() && it->second.upFrame == S().frame;
}

void Input::KeyDown(const std::string& key) { S().queue.push_back({Queued::KeyDown, key, 1.0f, {}}); }
void Input::KeyUp(const std::string& key) { S().queue.push_back({Queued::KeyUp, key, 0.0f, {}}); }
bool Input::GetKey(const std::string& key) { return S().keysHeld.count(key) > 0; }
bool Input::GetKeyDown(const std::string& key) {
    auto it = S().keyDownFrame.find(key);
    return it != S().keyDownFrame.end() && it->second == S().frame;
}
float Input::GetKeyboardAxis(const std::string& name) {
    auto held = [](const char* k) { return Input::GetKey(k) ? 1.0f : 0.0f; };
    if (name == "Horizontal")
        return math::Clamp(std::max(held("right"), held("d")) - std::max(held("left"), held("a")), -1.0f, 1.0f);
    if (name == "Vertical")
        return math::Clamp(std::max(held("up"), held("w")) - std::max(held("down"), held("s")), -1.0f, 1.0f);
    return 0.0f;
}

void Input::PushPointer(const PointerEvent& e) { S().queue.push_back({Queued::Pointer, {}, 0.0f, e}); }
const std::vector<PointerEvent>& Input::PointerEvents() { return S().pointers; }
bool Input::PointerHeld(int id) { return S().pointersHeld.count(id) > 0; }
Vec2 Input::PointerPosition(int id) {
    auto it = S().pointersHeld.find(id);
    return it == S().pointersHeld.end() ? Vec2(0.0f) : it->second;
}

void Input::SetScreenSize(int width, int height) { S().screen = Vec2(width, height); }
Vec2 Input::ScreenSize() { return S().screen; }

void Input::BeginFrame(long long frame) {
    State& s = S();
    s.frame = frame;
    s.inFrame = true;
    s.pointers.clear();
    for (auto& [name, b] : s.buttons)
        if (b.releaseNextFrame) {
            b.releaseNextFrame = false;
            b.deviceHeld = false;
            MaybeRelease(b);
            Record("release " + name);
        }
    auto queue = std::move(s.queue);
    s.queue.clear();
    for (auto& q : queue) {
        switch (q.kind) {
            case Queued::DeviceAxis:
                if (s.deviceAxes[q.name] != q.value) Record("axis " + q.name + " " + Num(q.value));
                s.deviceAxes[q.name] = q.value;
                break;
            case Queued::DeviceButton: {
                auto& b = s.buttons[q.name];
                bool down = q.value != 0.0f;
                if (down == b.deviceHeld) break;
                Record((down ? "hold " : "release ") + q.name);
                if (down) Press(b);
                b.deviceHeld = down;
                if (!down) MaybeRelease(b);
                break;
            }
            case Queued::DevicePress: {
                auto& b = s.buttons[q.name];
                Record("press " + q.name);
                Press(b);
                b.deviceHeld = true;
                b.releaseNextFrame = true;
                break;
            }
            case Queued::KeyDown:
                if (!s.keysHeld.count(q.name)) {
                    Record("key " + q.name);
                    s.keyDownFrame[q.name] = frame;
                }
                s.keysHeld.insert(q.name);
                break;
            case Queued::KeyUp:
                if (s.keysHeld.erase(q.name)) Record("keyup " + q.name);
                break;
            case Queued::Pointer: {
                const PointerEvent& e = q.pointer;
                const char* t = e.type == PointerEvent::Type::Down ? "down"
                                : e.type == PointerEvent::Type::Drag ? "drag"
                                                                     : "up";
                Record(std::string("pointer ") + t + " " + Num(e.position.x) + " " + Num(e.position.y) +
                       (e.id != 0 ? " " + std::to_string(e.id) : ""));
                if (e.type == PointerEvent::Type::Up)
                    s.pointersHeld.erase(e.id);
                else
                    s.pointersHeld[e.id] = e.position;
                s.pointers.push_back(e);
                break;
            }
        }
    }
}

void Input::EndFrame() { S().inFrame = false; }

void Input::Reset() {
    bool rec = S().recording;
    S() = State{};
    S().recording = rec;
}

void Input::StartRecording() {
    S().recording = true;
    S().record.clear();
}
std::vector<std::string> Input::StopRecording() {
    S().recording = false;
    return std::move(S().record);
}
bool Input::Recording() { return S().recording; }
