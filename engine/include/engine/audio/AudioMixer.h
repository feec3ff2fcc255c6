#pragma once
// Mixer groups in a tree under "Master", each with a volume in decibels.
// Some groups expose their volume under a parameter name that game code sets
// at run time (SetFloat / GetFloat). The mixing thread only reads the
// resolved linear gains, which are atomics, so the main thread never blocks it.
#include <array>
#include <atomic>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

class AudioMixer {
public:
    static constexpr int kMaxGroups = 32;
    static constexpr float kMinDb = -80.0f;
    static constexpr float kMaxDb = 0.0f;

    // Starts with the "Master" group only (index 0).
    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Adds a group under `parent`; returns its index. Throws std::invalid_argument
    // for a duplicate name, a missing parent, a duplicate parameter or a full mixer.
    int AddGroup(const std::string& name, const std::string& parent = "Master",
                 const std::string& exposedParameter = "", float startDb = 0.0f);
    // The game's layout: Master with Loop, Stinger, 30, Effects and Ambient,
    // each exposing "Volume-<name>".
    void AddDefaultGroups();
    // {"groups":[{"name":..,"parent":..,"parameter":..,"volume":dB}, ...]} ; throws on bad data.
    void AddGroups(const nlohmann::json& layout);

    int FindGroup(const std::string& name) const;
    int GroupCount() const { return static_cast<int>(m_Groups.size()); }
    const std::string& GroupName(int index) const { return m_Groups[static_cast<std::size_t>(index)].name; }

    // Exposed parameters, in decibels, clamped to -80..0; false if not exposed.
    bool SetFloat(const std::string& parameter, float db);
    bool GetFloat(const std::string& parameter, float& db) const;
    bool HasParameter(const std::string& parameter) const { return FindParameter(parameter) >= 0; }
    std::vector<std::string> ParameterNames() const;

    void SetGroupDb(int index, float db);
    float GroupDb(int index) const { return m_Groups[static_cast<std::size_t>(index)].db; }
    // Linear gain of the group times every ancestor; safe from any thread.
    float EffectiveGain(int index) const {
        return index >= 0 && index < kMaxGroups
                   ? m_Effective[static_cast<std::size_t>(index)].load(std::memory_order_relaxed)
                   : 0.0f;
    }

    // -80 dB and below is silence.
    static float DbToGain(float db);
    static float GainToDb(float gain);

private:
    struct Group {
        std::string name;
        int parent = -1;
        std::string parameter;
        float db = 0.0f;
    };
    int FindParameter(const std::string& parameter) const;
    void Resolve();

    std::vector<Group> m_Groups;
    std::array<std::atomic<float>, kMaxGroups> m_Effective{};
};
