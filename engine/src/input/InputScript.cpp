#include "engine/input/InputScript.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Assets.h"
#include "engine/input/Input.h"

namespace {
bool ParseFloat(const std::string& s, float& out) {
    try {
        std::size_t used = 0;
        out = std::stof(s, &used);
        return used == s.size();
    } catch (...) {
        return false;
    }
}
}  // namespace

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
    InputScript script;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::vector<std::string> parts;
        for (std::string w; words >> w;) parts.push_back(w);
        if (parts.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        InputScriptLine l;
        try {
            std::size_t used = 0;
            l.frame = std::stoll(parts[0], &used);
            if (used != parts[0].size() || l.frame < 0) return fail("the frame must be a whole number");
        } catch (...) {
            return fail("the frame must be a whole number");
        }
        if (parts.size() < 2) return fail("missing action");
        l.action = parts[1];
        l.args.assign(parts.begin() + 2, parts.end());
        float f;
        const std::string& a = l.action;
        if (a == "axis") {
            if (l.args.size() != 2 || !ParseFloat(l.args[1], f)) return fail("axis <name> <value>");
        } else if (a == "press" || a == "hold" || a == "release" || a == "key" || a == "keyup") {
            if (l.args.size() != 1) return fail(a + " takes one name");
        } else if (a == "pointer") {
            if (l.args.size() < 3 || l.args.size() > 4 ||
                (l.args[0] != "down" && l.args[0] != "drag" && l.args[0] != "up") || !ParseFloat(l.args[1], f) ||
                !ParseFloat(l.args[2], f))
                return fail("pointer down|drag|up <x> <y> [id]");
        } else {
            return fail("unknown action '" + a + "'");
        }
        script.m_Lines.push_back(std::move(l));
    }
    std::stable_sort(script.m_Lines.begin(), script.m_Lines.end(),
                     [](const InputScriptLine& x, const InputScriptLine& y) { return x.frame < y.frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::string& path, std::string& error) {
    auto text = ReadTextFile(path);
    if (!text) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    auto s = Parse(*text, error);
    if (!s) error = path + ": " + error;
    return s;
}

void InputScript::Apply(long long frame) {
    while (m_Next < m_Lines.size() && m_Lines[m_Next].frame <= frame) {
        const InputScriptLine& l = m_Lines[m_Next++];
        if (l.action == "axis") {
            Input::SetDeviceAxis(l.args[0], std::stof(l.args[1]));
        } else if (l.action == "press") {
            Input::PressDeviceButton(l.args[0]);
        } else if (l.action == "hold") {
            Input::SetDeviceButton(l.args[0], true);
        } else if (l.action == "release") {
            Input::SetDeviceButton(l.args[0], false);
        } else if (l.action == "key") {
            Input::KeyDown(l.args[0]);
        } else if (l.action == "keyup") {
            Input::KeyUp(l.args[0]);
        } else if (l.action == "pointer") {
            PointerEvent e;
            e.type = l.args[0] == "down" ? PointerEvent::Type::Down
                     : l.args[0] == "drag" ? PointerEvent::Type::Drag
                                           : PointerEvent::Type::Up;
            e.position = Vec2(std::stof(l.args[1]), std::stof(l.args[2]));
            e.id = l.args.size() > 3 ? std::stoi(l.args[3]) : 0;
            Input::PushPointer(e);
        }
    }
}
