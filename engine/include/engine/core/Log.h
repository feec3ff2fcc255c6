#pragma once
// Plain log lines (info / warning / error) with an optional context object.
// Lines go to standard error; tests capture them with LogCapture.
#include <functional>
#include <string>
#include <vector>

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
    std::string context;  // name of the context object, if any
};

class Log {
public:
    static void Info(const std::string& text, const Object* context = nullptr);
    static void Warning(const std::string& text, const Object* context = nullptr);
    static void Error(const std::string& text, const Object* context = nullptr);
    static void Write(LogLevel level, const std::string& text, const Object* context = nullptr);

    static int ErrorCount();
    static int WarningCount();
    static void ResetCounts();
    // Mutes the standard-error echo (tests that expect many errors).
    static void SetEcho(bool echo);
};

// Collects every line logged while it exists (stackable, innermost last).
// The first few problems of a list for one log line ("a; b; c; and 4 more"):
// enough to find the rest in what was kept aside.
std::string FirstProblems(const std::vector<std::string>& problems, std::size_t shown = 3);

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return m_Entries; }
    bool Contains(const std::string& text) const;
    bool Contains(LogLevel level, const std::string& text) const;
    int Count(LogLevel level) const;
    std::vector<std::string> Texts() const;
    void Clear() { m_Entries.clear(); }

private:
    friend class Log;
    std::vector<LogEntry> m_Entries;
};
