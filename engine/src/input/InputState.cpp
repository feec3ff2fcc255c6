/*
 * Holds the state of axes, buttons, keys and pointers, and works out which of them changed in the
 * current frame. Virtual input takes effect at once, while device input waits in m_Queue until
 * BeginFrame() passes it to Deliver(). A button is held while either source holds it, and its
 * edges are kept as frame numbers that the getters compare with m_Frame. While recording,
 * delivered changes are written as lines that InputScript::Parse() can read back.
 */
#include "engine/input/InputState.h"

#include <cmath>
#include <cstdio>

#include "engine/input/InputScript.h"

namespace {
std::string Num(float v) {
    // Nine significant digits are enough to bring any float back exactly when the text is parsed
    // again, so a replay gets the recorded values.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(v));
    return buf;
}
// What reaches an axis is a real number: a NaN or infinity from a device, a
// script or a control would spread through every position it touches.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }
bool Finite(Vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
}  // namespace

// Must run before the caller sets its held flag, or the button would already look held and no edge
// would be stamped. If the other source holds it, the press is no new edge.
void InputState::Press(ButtonState& b) const {
    if (!b.virtualHeld && !b.deviceHeld) b.downFrame = CurrentFrame();
}
// The mirror of Press(): it must run after the flag is cleared. While the other source still holds
// the button, no release is stamped.
void InputState::MaybeRelease(ButtonState& b) const {
    if (!b.virtualHeld && !b.deviceHeld) b.upFrame = CurrentFrame();
}

void InputState::Record(const std::string& line) {
    // The frame comes first, as Parse() expects, for example "12 hold Jump".
    if (m_Recording) m_Record.push_back(std::to_string(m_Frame) + " " + line);
}

void InputState::SetAxis(const std::string& name, float value) { m_VirtualAxes[name] = Finite(value); }

void InputState::SetButtonDown(const std::string& name) {
    auto& b = m_Buttons[name];
    Press(b);
    b.virtualHeld = true;
}
void InputState::SetButtonUp(const std::string& name) {
    auto& b = m_Buttons[name];
    // Without this return, a repeated call on a button that nobody holds would stamp a release
    // that never happened.
    if (!b.virtualHeld) return;
    b.virtualHeld = false;
    MaybeRelease(b);
}

void InputState::SetDeviceAxis(const std::string& name, float value) {
    m_Queue.push_back({Queued::DeviceAxis, name, Finite(value), {}});
}
void InputState::SetDeviceButton(const std::string& name, bool down) {
    // The state travels in the queue's float, 1 for down and 0 for up, and Deliver() tests it
    // against zero.
    m_Queue.push_back({Queued::DeviceButton, name, down ? 1.0f : 0.0f, {}});
}
void InputState::PressDeviceButton(const std::string& name) {
    m_Queue.push_back({Queued::DevicePress, name, 1.0f, {}});
}
void InputState::KeyDown(const std::string& key) { m_Queue.push_back({Queued::KeyDown, key, 1.0f, {}}); }
void InputState::KeyUp(const std::string& key) { m_Queue.push_back({Queued::KeyUp, key, 0.0f, {}}); }
void InputState::PushPointer(const PointerEvent& e) { m_Queue.push_back({Queued::Pointer, {}, 0.0f, e}); }

float InputState::GetVirtualAxis(const std::string& name) const {
    auto it = m_VirtualAxes.find(name);
    return it == m_VirtualAxes.end() ? 0.0f : it->second;
}
float InputState::GetDeviceAxis(const std::string& name) const {
    auto it = m_DeviceAxes.find(name);
    return it == m_DeviceAxes.end() ? 0.0f : it->second;
}
bool InputState::AxisExists(const std::string& name) const {
    return m_VirtualAxes.count(name) > 0 || m_DeviceAxes.count(name) > 0;
}
bool InputState::GetButton(const std::string& name) const {
    auto it = m_Buttons.find(name);
    return it != m_Buttons.end() && (it->second.virtualHeld || it->second.deviceHeld);
}
bool InputState::GetButtonDown(const std::string& name) const {
    auto it = m_Buttons.find(name);
    // Compared with the stamp from Press(), so the answer needs no flag cleared between frames and
    // does not depend on the button still being held.
    return it != m_Buttons.end() && it->second.downFrame == m_Frame;
}
bool InputState::GetButtonUp(const std::string& name) const {
    auto it = m_Buttons.find(name);
    return it != m_Buttons.end() && it->second.upFrame == m_Frame;
}
bool InputState::GetKey(const std::string& key) const { return m_KeysHeld.count(key) > 0; }
bool InputState::GetKeyDown(const std::string& key) const {
    auto it = m_KeyDownFrame.find(key);
    return it != m_KeyDownFrame.end() && it->second == m_Frame;
}
Vec2 InputState::PointerPosition(int id) const {
    auto it = m_PointersHeld.find(id);
    return it == m_PointersHeld.end() ? Vec2(0.0f) : it->second;
}

void InputState::SetStickDeflection(float value) {
    // Zero, negative and non-finite values are ignored, and the previous deflection stays.
    if (std::isfinite(value) && value > 0.0f) m_Deflection = value;
}

void InputState::BeginFrame(long long frame) {
    // Set before anything else, because the stamps and recorded lines made below belong to the new
    // frame.
    m_Frame = frame;
    m_InFrame = true;
    m_Pointers.clear();
    // One-frame presses end before the queue is delivered. That way a new press of the same
    // button, waiting in the queue, finds it released and counts as a fresh edge.
    for (auto& [name, b] : m_Buttons)
        if (b.releaseNextFrame) {
            b.releaseNextFrame = false;
            b.deviceHeld = false;
            MaybeRelease(b);
            // On replay the "press" line has already arranged this release, so the "release" line
            // finds the button up and changes nothing.
            if (m_Recording) Record("release " + InputScript::EncodeName(name));
        }
    // Swapped, not moved: both lists keep their room, so a steady frame of
    // input allocates nothing.
    m_Delivering.clear();
    std::swap(m_Queue, m_Delivering);
    for (const QueuedInput& q : m_Delivering) Deliver(q);
}

void InputState::Deliver(const QueuedInput& q) {
    // Lines for the recording are only made while recording.
    const bool rec = m_Recording;
    auto name = [&q] { return InputScript::EncodeName(q.name); };
    switch (q.kind) {
        case Queued::DeviceAxis: {
            float& axis = m_DeviceAxes[q.name];
            // Only changes are written, so a stick held steady adds no lines. An axis seen for the
            // first time starts at 0.
            if (rec && axis != q.value) Record("axis " + name() + " " + Num(q.value));
            axis = q.value;
            break;
        }
        case Queued::DeviceButton: {
            auto& b = m_Buttons[q.name];
            bool down = q.value != 0.0f;
            // Devices may report the same state repeatedly; stopping here keeps that from making
            // new edges or lines.
            if (down == b.deviceHeld) break;
            if (rec) Record((down ? "hold " : "release ") + name());
            if (down) Press(b);
            b.deviceHeld = down;
            if (!down) MaybeRelease(b);
            break;
        }
        case Queued::DevicePress: {
            auto& b = m_Buttons[q.name];
            if (rec) Record("press " + name());
            Press(b);
            b.deviceHeld = true;
            // The button stays down for the rest of this frame, and the next BeginFrame() lets it
            // go.
            b.releaseNextFrame = true;
            break;
        }
        case Queued::KeyDown:
            // Key repeat sends further downs while the key is held; only the first one sets the
            // frame that GetKeyDown() compares.
            if (!m_KeysHeld.count(q.name)) {
                if (rec) Record("key " + name());
                m_KeyDownFrame[q.name] = m_Frame;
            }
            m_KeysHeld.insert(q.name);
            break;
        case Queued::KeyUp:
            // erase() gives 0 for a key that was not held, so a stray key-up leaves no line.
            if (m_KeysHeld.erase(q.name) && rec) Record("keyup " + name());
            break;
        case Queued::Pointer: {
            PointerEvent e = q.pointer;
            // Ids a script could not name again are not real pointers.
            if (e.id < Input::kMinPointerId || e.id > Input::kMaxPointerId) break;
            auto held = m_PointersHeld.find(e.id);
            if (!Finite(e.position)) {
                // A move to nowhere keeps the pointer where it was; a press
                // at no place is no press.
                if (held == m_PointersHeld.end()) break;
                e.position = held->second;
            }
            const char* t = e.type == PointerEvent::Type::Down   ? "down"
                            : e.type == PointerEvent::Type::Drag ? "drag"
                                                                 : "up";
            if (rec)
                Record(std::string("pointer ") + t + " " + Num(e.position.x) + " " + Num(e.position.y) +
                       (e.id != 0 ? " " + std::to_string(e.id) : ""));
            // Down and drag both store the position, so a drag without a down also makes the
            // pointer held. An up removes the pointer but is still added to the frame's events,
            // with its position, so readers can see where it ended.
            if (e.type == PointerEvent::Type::Up)
                m_PointersHeld.erase(e.id);
            else
                m_PointersHeld[e.id] = e.position;
            m_Pointers.push_back(e);
            break;
        }
    }
}

void InputState::StartRecording() {
    m_Recording = true;
    m_Record.clear();
}

std::vector<std::string> InputState::StopRecording() {
    m_Recording = false;
    // Hands the lines over without copying. StartRecording() clears m_Record before it is filled
    // again.
    return std::move(m_Record);
}
