#pragma once
// What the keyboard and gamepad press: the keys and gamepad axes behind each
// named axis, the keys and gamepad buttons behind each named button, the back
// key and the full-screen key. Content data (content/data/InputMap.json),
// read once by each engine's input system.
//
// Key names are SDL's key names in lower case ("left", "space", "left shift",
// "keypad 1"); gamepad names are SDL's game-controller names ("leftx",
// "lefty", "a", "b", "back").
#include <optional>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"

class AssetStore;

struct InputAxisBinding {
    std::string name;
    std::vector<std::string> positiveKeys;
    std::vector<std::string> negativeKeys;
    std::string gamepadAxis;       // empty: no stick drives it
    bool gamepadInverted = false;  // pads count down as positive
};

struct InputButtonBinding {
    std::string name;
    std::vector<std::string> keys;
    std::vector<std::string> gamepadButtons;
};

struct InputMap {
    std::vector<InputAxisBinding> axes;
    std::vector<InputButtonBinding> buttons;
    // Keys and gamepad buttons that count as the back key; the game hears
    // them all as the key "escape" (Input::kBackKey).
    InputButtonBinding back;
    std::vector<std::string> fullscreenKeys;
    float gamepadDeadZone = 0.2f;  // share of a stick's travel that reads as 0

    static constexpr const char* kFile = "data/InputMap.json";

    // The map the game ships with, also used when the file cannot be read.
    static const InputMap& Defaults();
    // A map from its JSON form; on a fault nullopt, with error naming the
    // member ("axes.Horizontal.positive[1] must be ...").
    static std::optional<InputMap> FromJson(const Json& j, std::string& error);
    // kFile through the content store. A file that is broken logs one error
    // and gives the defaults; a content folder without one gives them too.
    static InputMap Load(AssetStore& content);

    const InputAxisBinding* FindAxis(const std::string& name) const;
    const InputButtonBinding* FindButton(const std::string& name) const;

    // The gamepad names a map may use (SDL's).
    static const std::vector<std::string>& GamepadAxisNames();
    static const std::vector<std::string>& GamepadButtonNames();
};
