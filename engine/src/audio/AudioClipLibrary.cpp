/*
 * Finds clips by name in the audio content folder and keeps each result, so a file is decoded once
 * until Clear. Load and LoadOrThrow share the cache through Fetch and differ in how they report a
 * failure: a log line and null, or an AudioError.
 */
#include "engine/audio/AudioClipLibrary.h"

#include <cstring>
#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace {
// Holds the clip on success, or a null clip and the reason on failure.
struct Entry {
    std::shared_ptr<const AudioClip> clip;
    std::string error;
};
std::map<std::string, Entry>& Cache() {
    static std::map<std::string, Entry> cache;
    return cache;
}
bool HasEnding(const std::string& name, const char* ending) {
    const std::size_t n = std::strlen(ending);
    return name.size() >= n && name.compare(name.size() - n, n, ending) == 0;
}

// Failures are cached as well, so a missing file is not looked for on every call. fresh tells the
// caller whether this call made the entry. The returned reference survives later insertions, as
// std::map does not move its nodes, but not Clear.
const Entry& Fetch(const std::string& name, bool& fresh) {
    // Keyed by the folder too, so a run with another content folder never
    // sees clips of the last one.
    const std::string key = Assets::Path("audio/" + name);
    auto it = Cache().find(key);
    fresh = it == Cache().end();
    if (!fresh) return it->second;
    Entry e;
    try {
        const std::string path = AudioClipLibrary::PathOf(name);
        if (path.empty())
            throw AudioError(key + ": no sound file" +
                             (HasEnding(name, ".wav") || HasEnding(name, ".ogg")
                                  ? std::string()
                                  : " (" + name + ".wav or " + name + ".ogg)"));
        e.clip = AudioClip::Load(path, name);
    } catch (const AudioError& err) {
        e.error = err.what();
    }
    return Cache().emplace(key, std::move(e)).first->second;
}
}  // namespace

std::string AudioClipLibrary::PathOf(const std::string& name) {
    const std::string relative = "audio/" + name;
    if (HasEnding(name, ".wav") || HasEnding(name, ".ogg"))
        return Assets::Exists(relative) ? Assets::Path(relative) : std::string();
    // Without an ending, .wav wins when both files exist.
    for (const char* ending : {".wav", ".ogg"})
        if (Assets::Exists(relative + ending)) return Assets::Path(relative + ending);
    return {};
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Load(const std::string& name) {
    if (name.empty()) return nullptr;
    bool fresh = false;
    const Entry& e = Fetch(name, fresh);
    // Only a fresh failure is logged, so asking every frame does not flood the log.
    if (!e.clip && fresh) Log::Error("Audio clip \"" + name + "\" not loaded: " + e.error);
    return e.clip;
}

std::shared_ptr<const AudioClip> AudioClipLibrary::LoadOrThrow(const std::string& name) {
    if (name.empty()) throw AudioError("empty audio clip name");
    bool fresh = false;
    const Entry& e = Fetch(name, fresh);
    if (!e.clip) throw AudioError(e.error);
    return e.clip;
}

// Clips already handed out live on through their shared_ptr.
void AudioClipLibrary::Clear() { Cache().clear(); }
