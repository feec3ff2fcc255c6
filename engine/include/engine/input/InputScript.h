#pragma once
// Input scripts drive a run, headless or not: a text file of lines
//   <frame> <action> <args>
// frame counts from 1 (the run's first frame); actions:
//   axis <name> <value>          device axis, holds from that frame on
//   press <button>               down this frame, up the next
//   hold <button> / release <button>
//   key <name> / keyup <name>    a key goes down / up (escape is the back key)
//   pointer down|drag|up <x> <y> [id]   pixels, origin top-left
// '#' starts a comment; blank lines are ignored.
#include <optional>
#include <string>
#include <vector>

struct InputScriptLine {
    long long frame = 0;
    std::string action;
    std::vector<std::string> args;
};

class InputScript {
public:
    // Parses a script; on a bad line, error names the line and nothing is returned.
    static std::optional<InputScript> Parse(const std::string& text, std::string& error);
    static std::optional<InputScript> Load(const std::string& path, std::string& error);

    // Queues every line due by this frame into the device layer.
    void Apply(long long frame);
    bool Finished() const { return m_Next >= m_Lines.size(); }
    const std::vector<InputScriptLine>& Lines() const { return m_Lines; }

private:
    std::vector<InputScriptLine> m_Lines;
    std::size_t m_Next = 0;
};
