/*
 * Hands out clips and controllers by path and keeps each result, good or bad, so a document is
 * parsed once and a failure logged once. A document registered in code wins over the file of the
 * same path. Controllers are given the same clip cache to read from. Assets are shared pointers,
 * so a player keeps the one it holds when the cache drops it.
 */
#include "engine/anim/AnimationLibrary.h"

#include <map>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/RunLocal.h"

namespace {
template <class T>
struct Entry {
    // Null when reading failed; error then says why.
    std::shared_ptr<const T> asset;
    std::string error;
    bool logged = false;
};

struct Store {
    std::map<std::string, Json> given;  // "clip:" or "controller:" + path
    std::map<std::string, Entry<AnimationClip>> clips;
    std::map<std::string, Entry<AnimatorController>> controllers;
};

RunLocal<Store> s_Store;

// The path "menu/pop" is read from "anim/menu/pop.json".
std::string FileOf(const std::string& path) { return "anim/" + path + ".json"; }

// The document for a path: one given in code, else the file.
const Json* Document(const std::string& kind, const std::string& path, std::string& error) {
    Store& store = s_Store;
    if (auto it = store.given.find(kind + path); it != store.given.end()) return &it->second;
    return Assets::LoadJson(FileOf(path), error);
}

// A failed read is stored too and not tried again until the entry is dropped. The reference stays
// good while other clips are added, as map entries do not move.
Entry<AnimationClip>& ClipEntry(const std::string& path) {
    Store& store = s_Store;
    if (auto it = store.clips.find(path); it != store.clips.end()) return it->second;
    Entry<AnimationClip> e;
    if (const Json* doc = Document("clip:", path, e.error))
        e.asset = AnimationClip::FromJson(*doc, FileOf(path), e.error);
    return store.clips.emplace(path, std::move(e)).first->second;
}

// Passed to the controller reader, which gets the reason as text. The entry's logged flag stays
// unset, so a direct request for the same clip can still report it.
std::shared_ptr<const AnimationClip> LoadClipQuietly(const std::string& path, std::string& error) {
    Entry<AnimationClip>& e = ClipEntry(path);
    if (!e.asset) error = e.error;
    return e.asset;
}

template <class T>
std::shared_ptr<const T> Report(Entry<T>& e, const Object* context) {
    // Logged against the first object that asks. Dropping the entry, by registering or Clear, lets
    // a new failure be logged again.
    if (!e.asset && !e.logged) {
        e.logged = true;
        Log::Error(e.error, context);
    }
    return e.asset;
}
}  // namespace

std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(const std::string& path, const Object* context) {
    return Report(ClipEntry(path), context);
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(const std::string& path,
                                                                       const Object* context) {
    Store& store = s_Store;
    auto it = store.controllers.find(path);
    if (it == store.controllers.end()) {
        Entry<AnimatorController> e;
        if (const Json* doc = Document("controller:", path, e.error))
            e.asset = AnimatorController::FromJson(*doc, FileOf(path), &LoadClipQuietly, e.error);
        // Stored only after reading is done, and stored on failure too, so a broken controller is
        // not read for each animator that names it.
        it = store.controllers.emplace(path, std::move(e)).first;
    }
    return Report(it->second, context);
}

void AnimationLibrary::RegisterClip(const std::string& path, const Json& doc) {
    Store& store = s_Store;
    store.given["clip:" + path] = doc;
    // Forgets the old result, so the next request reads the new document. Objects that already
    // hold the old clip keep it.
    store.clips.erase(path);
    store.controllers.clear();  // they hold the clips they were read with
}

void AnimationLibrary::RegisterController(const std::string& path, const Json& doc) {
    Store& store = s_Store;
    store.given["controller:" + path] = doc;
    store.controllers.erase(path);
}

// Registered documents stay, so the next request still prefers them to the files.
void AnimationLibrary::Clear() {
    Store& store = s_Store;
    store.clips.clear();
    store.controllers.clear();
}
