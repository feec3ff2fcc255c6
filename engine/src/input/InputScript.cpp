/*
 * Reads timed input from text and replays it into an InputState. Parse() checks each line of
 * frame, action and arguments and sorts the result by frame; Apply() then walks that list with
 * m_Next and hands on what is due. The events go through the device-side calls, which queue them,
 * so Apply() has to run before InputState::BeginFrame() for them to count in that frame.
 * EncodeName() and DecodeName() let a name that holds blanks or '#' travel as one word.
 */
#include "engine/input/InputScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/Assets.h"
#include "engine/input/InputState.h"

namespace {
// Words are split on ASCII blanks only, whatever the locale.
bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A carriage return counts as a blank, so text with CRLF line ends gives the same words as text
// with plain newlines.
std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && Blank(line[i])) ++i;
        std::size_t start = i;
        while (i < line.size() && !Blank(line[i])) ++i;
        // Trailing blanks leave start equal to i; without this test they would add an empty word.
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

// A finite number that fits a float. NaN, infinities and values beyond a
// float's range are refused here: passed on, one of them turns every position
// it reaches into NaN.
bool ParseFinite(const std::string& s, float& out) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    // std::from_chars does not accept a leading plus sign, so one is stepped over here.
    if (first != last && *first == '+') ++first;
    double d = 0.0;
    auto [end, ec] = std::from_chars(first, last, d);
    // end != last refuses leftovers, as in "1.5x". The size test matters because 1e39 is a fine
    // double but lies beyond the largest float, about 3.4e38.
    if (ec != std::errc() || end != last || !std::isfinite(d) ||
        std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return false;
    out = static_cast<float>(d);
    return true;
}

// The whole word must be used up: "12.5" stops at the point and fails. By then out already holds
// 12, so callers must not use it after a false result.
template <class T>
bool ParseWhole(const std::string& s, T& out) {
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (first != last && *first == '+') ++first;
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && first != last;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string InputScript::EncodeName(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    // Taken as unsigned so that the shift and mask give indexes from 0 to 15. Bytes of 0x80 and
    // above pass unchanged, which keeps UTF-8 names readable. A blank is 0x20, so "a b" becomes
    // "a%20b".
    for (unsigned char c : name) {
        // Blanks would split the word, '#' would start a comment, '%' starts an escape.
        if (c <= 0x20 || c == 0x7f || c == '#' || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::optional<std::string> InputScript::DecodeName(const std::string& word) {
    std::string out;
    out.reserve(word.size());
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        // Two digits must follow the sign: for "%2", i is 0 and the size is 2, so the word is
        // refused.
        if (i + 2 >= word.size()) return std::nullopt;
        int hi = HexDigit(word[i + 1]), lo = HexDigit(word[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // For "%2F" this is 2 * 16 + 15 = 47, the slash. Adding 2 to i, together with the loop's
        // own step, passes all three characters.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

std::optional<InputScript> InputScript::Parse(const std::string& text, std::string& error) {
    InputScript script;
    std::size_t pos = 0;
    int number = 0;
    // A last line without a newline is still read: end becomes the text's size, and pos then moves
    // one past it, which ends the loop.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the text.
        ++number;
        // The comment is cut before the words are split or decoded, so a '#' inside a name has to
        // be written as %23.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::vector<std::string> parts = Words(line);
        if (parts.empty()) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        };
        InputScriptLine l;
        if (!ParseWhole(parts[0], l.frame) || l.frame < 0) return fail("the frame must be a whole number");
        if (parts.size() < 2) return fail("missing action");
        l.action = parts[1];
        l.args.assign(parts.begin() + 2, parts.end());
        const std::string& a = l.action;
        // Sets l.name only when decoding succeeds; a false result leaves the error text to the
        // caller.
        auto name = [&](const std::string& word) {
            auto decoded = DecodeName(word);
            if (decoded) l.name = *decoded;
            return decoded.has_value();
        };
        const char* badName = "a '%' in a name must be followed by two hex digits";
        if (a == "axis") {
            if (l.args.size() != 2) return fail("axis <name> <value>");
            if (!name(l.args[0])) return fail(badName);
            if (!ParseFinite(l.args[1], l.value))
                return fail("axis value '" + l.args[1] + "' is not a finite number");
        } else if (a == "press" || a == "hold" || a == "release" || a == "key" || a == "keyup") {
            if (l.args.size() != 1) return fail(a + " takes one name");
            if (!name(l.args[0])) return fail(badName);
        } else if (a == "pointer") {
            if (l.args.size() < 3 || l.args.size() > 4 ||
                (l.args[0] != "down" && l.args[0] != "drag" && l.args[0] != "up"))
                return fail("pointer down|drag|up <x> <y> [id]");
            PointerEvent& e = l.pointer;
            e.type = l.args[0] == "down"   ? PointerEvent::Type::Down
                     : l.args[0] == "drag" ? PointerEvent::Type::Drag
                                           : PointerEvent::Type::Up;
            if (!ParseFinite(l.args[1], e.position.x))
                return fail("pointer x '" + l.args[1] + "' is not a finite number");
            if (!ParseFinite(l.args[2], e.position.y))
                return fail("pointer y '" + l.args[2] + "' is not a finite number");
            // The id is optional and means pointer 0 when left out, which matches recordings,
            // where id 0 is not written.
            e.id = 0;
            if (l.args.size() == 4 &&
                (!ParseWhole(l.args[3], e.id) || e.id < Input::kMinPointerId || e.id > Input::kMaxPointerId))
                return fail("pointer id '" + l.args[3] + "' is not a whole number from " +
                            std::to_string(Input::kMinPointerId) + " to " +
                            std::to_string(Input::kMaxPointerId));
        } else {
            return fail("unknown action '" + a + "'");
        }
        script.m_Lines.push_back(std::move(l));
    }
    // Apply() stops at the first line that is not yet due, so it needs rising frames. The sort is
    // stable because order within a frame counts: a "key" followed by a "keyup" must not change
    // places.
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

// Lines due before the given frame are delivered too, so a jump in the frame count makes them late
// but does not lose them. m_Next only moves forward: each line is used once, and an earlier frame
// number replays nothing.
void InputScript::Apply(long long frame, InputState& input) {
    while (m_Next < m_Lines.size() && m_Lines[m_Next].frame <= frame) {
        const InputScriptLine& l = m_Lines[m_Next++];
        if (l.action == "axis") {
            input.SetDeviceAxis(l.name, l.value);
        } else if (l.action == "press") {
            input.PressDeviceButton(l.name);
        } else if (l.action == "hold") {
            input.SetDeviceButton(l.name, true);
        } else if (l.action == "release") {
            input.SetDeviceButton(l.name, false);
        } else if (l.action == "key") {
            input.KeyDown(l.name);
        } else if (l.action == "keyup") {
            input.KeyUp(l.name);
        } else if (l.action == "pointer") {
            input.PushPointer(l.pointer);
        }
    }
}
