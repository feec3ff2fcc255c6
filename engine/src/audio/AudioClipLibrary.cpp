#include "engine/audio/AudioClipLibrary.h"

#include <map>

#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace {
struct Entry {
    std::shared_ptr<const AudioClip> clip;
    std::string error;
};
std::map<std::string, Entry>& Cache() {
    static std::map<std::string, Entry> cache;
    return cache;
}
const Entry& Fetch(const std::string& name, bool& fresh) {
    const std::string path = AudioClipLibrary::PathOf(name);
    auto it = Cache().find(path);
    fresh = it == Cache().end();
    if (!fresh) return it->second;
    Entry e;
    try {
        e.clip = AudioClip::LoadWav(path, name);
    } catch (const AudioError& err) {
        e.error = err.what();
    }
    return Cache().emplace(path, std::move(e)).first->second;
}
}  // namespace

std::string AudioClipLibrary::PathOf(const std::string& name) {
    std::string relative = "audio/" + name;
    if (relative.size() < 4 || relative.compare(relative.size() - 4, 4, ".wav") != 0) relative += ".wav";
    return Assets::Path(relative);
}

std::shared_ptr<const AudioClip> AudioClipLibrary::Load(const std::string& name) {
    if (name.empty()) return nullptr;
    bool fresh = false;
    const Entry& e = Fetch(name, fresh);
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

void AudioClipLibrary::Clear() { Cache().clear(); }
