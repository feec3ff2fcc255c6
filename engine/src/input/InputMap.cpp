/*
 * Turns a JSON document into axis and button bindings, and supplies built-in bindings when that
 * fails. Load() fetches the document and passes it to FromJson(), which runs Read() over it. The
 * helpers beneath Read() check and copy one piece each and report a fault by throwing MapError
 * through Fail(). FromJson() turns that into an error text, so a single fault rejects the whole
 * map and no half-read map gets out. Key and gamepad names are lowered on the way in, so their
 * case in the file does not matter.
 */
#include "engine/input/InputMap.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace {
// A fault in the file: the member path and what is wrong with it.
struct MapError {
    std::string text;
};

// Does not return, so the checks below need no else branch after it. An empty path stands for the
// document itself. MapError is caught in FromJson(), so the readers have to run beneath it.
[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw MapError{(path.empty() ? std::string("the map") : path) + " " + what};
}

std::string Lower(std::string s) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values
    // other than EOF, and a plain char can be negative for bytes outside ASCII.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// Refuses unknown members, so a misspelt one is reported instead of being ignored: "postive" in
// the axis Horizontal fails as axes.Horizontal.postive. Members starting with "_" pass whatever
// they hold.
void CheckMembers(const Json& j, const std::string& path, std::initializer_list<const char*> allowed) {
    if (!j.is_object()) Fail(path, "must be an object");
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key().starts_with("_")) continue;  // comments
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; }))
            Fail(path.empty() ? it.key() : path + "." + it.key(), "is not a member the input map knows");
    }
}

std::vector<std::string> KeyList(const Json& j, const std::string& path) {
    if (!j.is_array()) Fail(path, "must be a list of key names");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < j.size(); ++i) {
        // is_string() has to come first, since get<std::string>() throws on other types. The index
        // goes into the path, so a bad second key is reported as axes.Horizontal.positive[1].
        if (!j[i].is_string() || j[i].get<std::string>().empty())
            Fail(path + "[" + std::to_string(i) + "]", "must be a key name (a text that is not empty)");
        out.push_back(Lower(j[i].get<std::string>()));
    }
    return out;
}

std::string GamepadName(const Json& j, const std::string& path, const std::vector<std::string>& known,
                        const char* what) {
    if (!j.is_string()) Fail(path, std::string("must be the name of a gamepad ") + what);
    std::string name = Lower(j.get<std::string>());
    // The lowered form is compared, so "LeftX" finds "leftx", while the message quotes the
    // spelling used in the file.
    if (std::find(known.begin(), known.end(), name) == known.end())
        Fail(path, std::string("names no gamepad ") + what + " ('" + j.get<std::string>() + "')");
    return name;
}

std::vector<std::string> GamepadButtonList(const Json& j, const std::string& path) {
    if (!j.is_array()) Fail(path, "must be a list of gamepad button names");
    std::vector<std::string> out;
    for (std::size_t i = 0; i < j.size(); ++i)
        out.push_back(GamepadName(j[i], path + "[" + std::to_string(i) + "]", InputMap::GamepadButtonNames(),
                                  "button"));
    return out;
}

InputButtonBinding ReadButton(const Json& j, const std::string& path, const std::string& name) {
    CheckMembers(j, path, {"keys", "gamepadButtons"});
    InputButtonBinding b;
    b.name = name;
    // contains() guards the lookup, because operator[] on a const Json must not be given a missing
    // key.
    if (j.contains("keys")) b.keys = KeyList(j["keys"], path + ".keys");
    if (j.contains("gamepadButtons"))
        b.gamepadButtons = GamepadButtonList(j["gamepadButtons"], path + ".gamepadButtons");
    return b;
}

InputMap Read(const Json& j) {
    CheckMembers(j, "", {"axes", "buttons", "back", "fullscreen", "gamepadDeadZone"});
    // Starts from a plain InputMap and not from Defaults(), so nothing is merged: a file that
    // lists only axes does not gain the built-in Jump button.
    InputMap map;
    if (j.contains("axes")) {
        const Json& axes = j["axes"];
        if (!axes.is_object()) Fail("axes", "must be an object of named axes");
        for (auto it = axes.begin(); it != axes.end(); ++it) {
            // Axis names are free, so CheckMembers() is not run over them and the comment members
            // have to be skipped here as well.
            if (it.key().starts_with("_")) continue;
            std::string path = "axes." + it.key();
            const Json& a = it.value();
            CheckMembers(a, path, {"positive", "negative", "gamepadAxis", "gamepadInverted"});
            InputAxisBinding axis;
            axis.name = it.key();
            if (a.contains("positive")) axis.positiveKeys = KeyList(a["positive"], path + ".positive");
            if (a.contains("negative")) axis.negativeKeys = KeyList(a["negative"], path + ".negative");
            if (a.contains("gamepadAxis"))
                axis.gamepadAxis = GamepadName(a["gamepadAxis"], path + ".gamepadAxis",
                                               InputMap::GamepadAxisNames(), "axis");
            if (a.contains("gamepadInverted")) {
                if (!a["gamepadInverted"].is_boolean())
                    Fail(path + ".gamepadInverted", "must be true or false");
                axis.gamepadInverted = a["gamepadInverted"].get<bool>();
            }
            map.axes.push_back(std::move(axis));
        }
    }
    if (j.contains("buttons")) {
        const Json& buttons = j["buttons"];
        if (!buttons.is_object()) Fail("buttons", "must be an object of named buttons");
        for (auto it = buttons.begin(); it != buttons.end(); ++it) {
            if (it.key().starts_with("_")) continue;
            map.buttons.push_back(ReadButton(it.value(), "buttons." + it.key(), it.key()));
        }
    }
    if (j.contains("back")) map.back = ReadButton(j["back"], "back", "escape");
    // Set outside the condition, so the name is there even when the file has no "back" member.
    map.back.name = "escape";
    if (j.contains("fullscreen")) {
        CheckMembers(j["fullscreen"], "fullscreen", {"keys"});
        if (j["fullscreen"].contains("keys"))
            map.fullscreenKeys = KeyList(j["fullscreen"]["keys"], "fullscreen.keys");
    }
    if (j.contains("gamepadDeadZone")) {
        const Json& d = j["gamepadDeadZone"];
        // is_number() guards get<double>(), which throws on other types. The lower end is included
        // and the upper is not: 0 passes, 1 is refused.
        if (!d.is_number() || !std::isfinite(d.get<double>()) || d.get<double>() < 0.0 ||
            d.get<double>() >= 1.0)
            Fail("gamepadDeadZone", "must be a number from 0 up to (not including) 1");
        map.gamepadDeadZone = d.get<float>();
    }
    return map;
}
}  // namespace

const InputMap& InputMap::Defaults() {
    // Built once, on the first call, so the reference stays good for later callers. These entries
    // do not pass through Lower() or GamepadName(), so key and gamepad names have to be written
    // here in lower case, and gamepad names must be ones from the lists below.
    static const InputMap defaults = [] {
        InputMap m;
        m.axes.push_back({"Horizontal", {"right", "d"}, {"left", "a"}, "leftx", false});
        m.axes.push_back({"Vertical", {"up", "w"}, {"down", "s"}, "lefty", true});
        m.buttons.push_back({"Jump", {"space"}, {"a"}});
        m.back = {"escape", {"escape", "ac back"}, {"b", "back"}};
        m.fullscreenKeys = {"f11"};
        m.gamepadDeadZone = 0.2f;
        return m;
    }();
    return defaults;
}

// Writes error only on failure. The second handler covers what the JSON library throws itself, so
// neither kind of fault reaches the caller as an exception.
std::optional<InputMap> InputMap::FromJson(const Json& j, std::string& error) {
    try {
        return Read(j);
    } catch (const MapError& e) {
        error = e.text;
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
    }
    return std::nullopt;
}

InputMap InputMap::Load(AssetStore& content) {
    // A content folder without a map (a test's, a tool's) plays with the built-in one.
    if (!content.Exists(kFile)) return Defaults();
    std::string error;
    const Json* doc = content.LoadJson(kFile, error);
    if (doc) {
        // Moved out of the optional, which saves copying the lists. A document that parses but
        // breaks a rule falls through to the same log line and fallback as one that could not be
        // loaded.
        if (auto map = FromJson(*doc, error)) return std::move(*map);
        error = std::string(kFile) + ": " + error;
    }
    Log::Error("Input map not read (" + error + "); using the built-in input map");
    return Defaults();
}

// Exact, case-sensitive match, and the first entry wins. The pointer leads into axes, so it must
// not be used after entries are added or removed.
const InputAxisBinding* InputMap::FindAxis(const std::string& name) const {
    for (const InputAxisBinding& a : axes)
        if (a.name == name) return &a;
    return nullptr;
}

const InputButtonBinding* InputMap::FindButton(const std::string& name) const {
    for (const InputButtonBinding& b : buttons)
        if (b.name == name) return &b;
    return nullptr;
}

// Entries must stay in lower case: GamepadName() lowers the file's text before comparing, so one
// with a capital could never match.
const std::vector<std::string>& InputMap::GamepadAxisNames() {
    static const std::vector<std::string> names = {"leftx",  "lefty",       "rightx",
                                                   "righty", "lefttrigger", "righttrigger"};
    return names;
}

const std::vector<std::string>& InputMap::GamepadButtonNames() {
    static const std::vector<std::string> names = {"a",
                                                   "b",
                                                   "x",
                                                   "y",
                                                   "back",
                                                   "guide",
                                                   "start",
                                                   "leftstick",
                                                   "rightstick",
                                                   "leftshoulder",
                                                   "rightshoulder",
                                                   "dpup",
                                                   "dpdown",
                                                   "dpleft",
                                                   "dpright",
                                                   "misc1",
                                                   "paddle1",
                                                   "paddle2",
                                                   "paddle3",
                                                   "paddle4",
                                                   "touchpad"};
    return names;
}
