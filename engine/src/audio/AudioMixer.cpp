/*
 * Keeps a tree of volume groups and turns their decibel settings into linear gains. Groups are
 * appended below a parent that already exists, and each added group or changed level recomputes
 * the whole table of effective gains. Those gains sit in atomics, so a renderer on another thread
 * can read them without a lock, while names, parents and decibels are plain data.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

AudioMixer::AudioMixer() {
    for (auto& g : m_Effective) g.store(0.0f);
    m_Groups.reserve(kMaxGroups);
    // Master is index 0 and the only root: AddGroup rejects an unknown parent, so it can never
    // store -1.
    m_Groups.push_back({"Master", -1, "", 0.0f});
    Resolve();
}

int AudioMixer::AddGroup(const std::string& name, const std::string& parent,
                         const std::string& exposedParameter, float startDb) {
    if (name.empty()) throw std::invalid_argument("mixer group without a name");
    if (FindGroup(name) >= 0) throw std::invalid_argument("mixer group \"" + name + "\" defined twice");
    int parentIndex = FindGroup(parent);
    if (parentIndex < 0)
        throw std::invalid_argument("mixer group \"" + name + "\" has unknown parent \"" + parent + "\"");
    if (!exposedParameter.empty() && FindParameter(exposedParameter) >= 0)
        throw std::invalid_argument("mixer parameter \"" + exposedParameter + "\" exposed twice");
    if (GroupCount() >= kMaxGroups)
        throw std::invalid_argument("mixer holds at most " + std::to_string(kMaxGroups) + " groups");
    // All checks come before this line, so a throw leaves the mixer as it was.
    m_Groups.push_back({name, parentIndex, exposedParameter, std::clamp(startDb, kMinDb, kMaxDb)});
    Resolve();
    return GroupCount() - 1;
}

void AudioMixer::AddDefaultGroups() {
    // Music starts silent: the music manager fades it in.
    AddGroup("Loop", "Master", "Volume-Loop", kMinDb);
    AddGroup("Stinger", "Master", "Volume-Stinger", kMinDb);
    AddGroup("30", "Master", "Volume-30", kMinDb);
    AddGroup("Effects", "Master", "Volume-Effects", 0.0f);
    // 20 * log10(0.35) is about -9.1 dB.
    AddGroup("Ambient", "Master", "Volume-Ambient", GainToDb(0.35f));
}

void AudioMixer::AddGroups(const nlohmann::json& layout) {
    if (!layout.is_object() || !layout.contains("groups") || !layout["groups"].is_array())
        throw std::invalid_argument("mixer layout needs a \"groups\" array");
    // Groups are added as they are read, so a parent must be listed before its children, and a
    // throw halfway leaves the earlier groups in place.
    for (const auto& g : layout["groups"]) {
        if (!g.is_object() || !g.contains("name") || !g["name"].is_string())
            throw std::invalid_argument("mixer layout: every group needs a \"name\" text");
        std::string name = g["name"];
        // A missing key gives the fallback; a key that is there with another type, null included,
        // throws.
        auto text = [&](const char* key, const std::string& fallback) {
            if (!g.contains(key)) return fallback;
            if (!g[key].is_string())
                throw std::invalid_argument("mixer group \"" + name + "\": \"" + key + "\" must be a text");
            return g[key].get<std::string>();
        };
        std::string parent = text("parent", "Master");
        std::string parameter = text("parameter", "");
        float db = 0.0f;
        if (g.contains("volume")) {
            if (!g["volume"].is_number())
                throw std::invalid_argument("mixer group \"" + name + "\": \"volume\" must be a number");
            // Beyond a float's range the conversion itself is undefined.
            double v = g["volume"].get<double>();
            if (!std::isfinite(v) || std::fabs(v) > 1e6)
                throw std::invalid_argument("mixer group \"" + name + "\": \"volume\" out of range");
            // The limit above only guards this cast; AddGroup clamps the value to kMinDb..kMaxDb.
            db = static_cast<float>(v);
        }
        AddGroup(name, parent, parameter, db);
    }
}

int AudioMixer::FindGroup(const std::string& name) const {
    for (std::size_t i = 0; i < m_Groups.size(); ++i)
        if (m_Groups[i].name == name) return static_cast<int>(i);
    return -1;
}

int AudioMixer::FindParameter(const std::string& parameter) const {
    // Unexposed groups hold an empty parameter, so an empty search would otherwise find Master.
    if (parameter.empty()) return -1;
    for (std::size_t i = 0; i < m_Groups.size(); ++i)
        if (m_Groups[i].parameter == parameter) return static_cast<int>(i);
    return -1;
}

bool AudioMixer::SetFloat(const std::string& parameter, float db) {
    int index = FindParameter(parameter);
    if (index < 0) return false;
    SetGroupDb(index, db);
    return true;
}

bool AudioMixer::GetFloat(const std::string& parameter, float& db) const {
    int index = FindParameter(parameter);
    if (index < 0) return false;
    db = m_Groups[static_cast<std::size_t>(index)].db;
    return true;
}

std::vector<std::string> AudioMixer::ParameterNames() const {
    std::vector<std::string> names;
    for (const auto& g : m_Groups)
        if (!g.parameter.empty()) names.push_back(g.parameter);
    return names;
}

void AudioMixer::SetGroupDb(int index, float db) {
    if (index < 0 || index >= GroupCount()) return;
    // std::clamp lets a NaN through, as comparisons with it are false, so it is turned into
    // silence first.
    if (std::isnan(db)) db = kMinDb;
    m_Groups[static_cast<std::size_t>(index)].db = std::clamp(db, kMinDb, kMaxDb);
    Resolve();
}

void AudioMixer::Resolve() {
    // Parents always come before their children, so one pass suffices.
    std::array<float, kMaxGroups> gains{};
    for (std::size_t i = 0; i < m_Groups.size(); ++i) {
        float g = DbToGain(m_Groups[i].db);
        // Gains multiply down the tree: -6 dB under a parent whose effective gain is 0.5 gives
        // about 0.25.
        if (m_Groups[i].parent >= 0) g *= gains[static_cast<std::size_t>(m_Groups[i].parent)];
        gains[i] = g;
        m_Effective[i].store(g, std::memory_order_relaxed);
    }
}

float AudioMixer::DbToGain(float db) {
    // The lowest level means fully off, not just a very small gain.
    if (db <= kMinDb) return 0.0f;
    return std::pow(10.0f, db / 20.0f);
}

float AudioMixer::GainToDb(float gain) {
    // Keeps zero and negative gains away from log10.
    if (gain <= 0.0001f) return kMinDb;
    return std::clamp(20.0f * std::log10(gain), kMinDb, kMaxDb);
}
