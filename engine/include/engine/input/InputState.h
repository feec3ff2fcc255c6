#pragma once
// One engine's input: the virtual and device layers of axes and buttons,
// keys, this frame's pointer events, the queue devices and scripts fill
// between polls, and the recording. Owned by the engine's InputSystem; game
// code reaches it through the Input facade.
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/input/Input.h"

class InputState {
public:
    // Virtual layer (on-screen controls).
    void SetAxis(const std::string& name, float value);
    void SetButtonDown(const std::string& name);
    void SetButtonUp(const std::string& name);

    // Device layer, queued until the next poll.
    void SetDeviceAxis(const std::string& name, float value);
    void SetDeviceButton(const std::string& name, bool down);
    void PressDeviceButton(const std::string& name);
    void KeyDown(const std::string& key);
    void KeyUp(const std::string& key);
    void PushPointer(const PointerEvent& e);

    float GetVirtualAxis(const std::string& name) const;
    float GetDeviceAxis(const std::string& name) const;
    bool AxisExists(const std::string& name) const;
    bool GetButton(const std::string& name) const;
    bool GetButtonDown(const std::string& name) const;
    bool GetButtonUp(const std::string& name) const;
    bool GetKey(const std::string& key) const;
    bool GetKeyDown(const std::string& key) const;
    const std::vector<PointerEvent>& PointerEvents() const { return m_Pointers; }
    bool PointerHeld(int id) const { return m_PointersHeld.count(id) > 0; }
    Vec2 PointerPosition(int id) const;

    static constexpr float kDefaultStickDeflection = 100.0f;
    void SetStickDeflection(float value);
    float StickDeflection() const { return m_Deflection; }

    void BeginFrame(long long frame);
    void EndFrame() { m_InFrame = false; }

    void StartRecording();
    std::vector<std::string> StopRecording();
    bool Recording() const { return m_Recording; }

private:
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

    long long CurrentFrame() const { return m_InFrame ? m_Frame : m_Frame + 1; }
    void Press(ButtonState& b) const;
    void MaybeRelease(ButtonState& b) const;
    void Record(const std::string& line);
    void Deliver(const QueuedInput& q);

    long long m_Frame = 0;
    bool m_InFrame = false;  // between a frame's poll and its end
    std::unordered_map<std::string, float> m_VirtualAxes;
    std::unordered_map<std::string, float> m_DeviceAxes;
    std::unordered_map<std::string, ButtonState> m_Buttons;
    std::set<std::string> m_KeysHeld;
    std::unordered_map<std::string, long long> m_KeyDownFrame;
    std::vector<QueuedInput> m_Queue, m_Delivering;
    std::vector<PointerEvent> m_Pointers;
    std::unordered_map<int, Vec2> m_PointersHeld;
    float m_Deflection = kDefaultStickDeflection;
    bool m_Recording = false;
    std::vector<std::string> m_Record;
};
