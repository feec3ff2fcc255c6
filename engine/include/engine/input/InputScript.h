#pragma once
// Input scripts drive a run, headless or not: a text file of lines
//   <frame> <action> <args>
// frame counts from 1 (the run's first frame); actions:
//   axis <name> <value>          device axis, holds from that frame on
//   press <button>               down this frame, up the next
//   hold <button> / release <button>
//   key <name> / keyup <name>    a key goes down / up (escape is the back key)
//   pointer down|drag|up <x> <y> [id]   pixels, origin top-left; id -3..63
// '#' starts a comment; blank lines are ignored. Numbers are finite. In a
// name, '%' and two hex digits stand for one byte, so names holding a space,
// '#' or '%' can be written ("key left%20shift", "key %23").
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

class InputState;

struct InputScriptLine {
    long long frame = 0;
    std::string action;
    std::vector<std::string> args;  // as written
    // Read from the args: the axis, button or key name (escapes undone), the
    // axis value, the pointer event.
    std::string name;
    float value = 0.0f;
    PointerEvent pointer{PointerEvent::Type::Down, 0, Vec2(0.0f)};
};

class InputScript {
public:
    // Parses a script; on a bad line, error names the line and nothing is returned.
    static std::optional<InputScript> Parse(const std::string& text, std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    // A name as one word of a script, and back (nullopt for a broken escape).
    static std::string EncodeName(const std::string& name);
    static std::optional<std::string> DecodeName(const std::string& word);

    // Queues every line due by this frame into the device layer.
    void Apply(long long frame, InputState& input);
    bool Finished() const { return m_Next >= m_Lines.size(); }
    const std::vector<InputScriptLine>& Lines() const { return m_Lines; }

private:
    std::vector<InputScriptLine> m_Lines;
    std::size_t m_Next = 0;
};
