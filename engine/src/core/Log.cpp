/*
 * Sends log messages to stderr, to counters and to the LogCapture objects that currently exist.
 * Info, Warning and Error all end in Write, which does this under one mutex. A capture registers
 * itself when built, collects entries while it lives, and can then be searched.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace {
std::mutex g_Mutex;  // services may log from their worker threads
std::vector<LogCapture*> g_Captures;
int g_Errors = 0;
int g_Warnings = 0;
bool g_Echo = true;

// Finds the name to show for a context object: its own name for a GameObject, the owner's for a
// Component or Transform. No context, or a component without an owner, gives an empty string, and
// Write then leaves out the brackets.
std::string ContextName(const Object* o) {
    if (!o) return {};
    if (auto* go = dynamic_cast<const GameObject*>(o)) return go->name;
    if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject() ? c->gameObject()->name : "";
    if (auto* t = dynamic_cast<const Transform*>(o)) return t->gameObject()->name;
    return {};
}
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}
}  // namespace

void Log::Info(const std::string& text, const Object* context) { Write(LogLevel::Info, text, context); }
void Log::Warning(const std::string& text, const Object* context) { Write(LogLevel::Warning, text, context); }
void Log::Error(const std::string& text, const Object* context) { Write(LogLevel::Error, text, context); }

void Log::Write(LogLevel level, const std::string& text, const Object* context) {
    // Copies the name as text, so entries hold no pointer to an object that may be destroyed
    // later.
    std::string ctx = ContextName(context);
    // A std::mutex cannot be locked twice by one thread, so nothing below may log.
    std::lock_guard lock(g_Mutex);
    if (level == LogLevel::Error) ++g_Errors;
    if (level == LogLevel::Warning) ++g_Warnings;
    // Captures can overlap: an inner one does not hide messages from an outer one.
    for (LogCapture* c : g_Captures) c->m_Entries.push_back({level, text, ctx});
    if (g_Echo) {
        if (ctx.empty())
            std::fprintf(stderr, "[%s] %s\n", LevelName(level), text.c_str());
        else
            std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(level), text.c_str(), ctx.c_str());
    }
}

int Log::ErrorCount() {
    std::lock_guard lock(g_Mutex);
    return g_Errors;
}
int Log::WarningCount() {
    std::lock_guard lock(g_Mutex);
    return g_Warnings;
}
// Touches just the two counters; entries already held by captures stay.
void Log::ResetCounts() {
    std::lock_guard lock(g_Mutex);
    g_Errors = g_Warnings = 0;
}
// Silences stderr only; counting and capturing go on.
void Log::SetEcho(bool echo) {
    std::lock_guard lock(g_Mutex);
    g_Echo = echo;
}

LogCapture::LogCapture() {
    std::lock_guard lock(g_Mutex);
    // The list keeps this address, so a capture must stay in place until its destructor removes
    // it.
    g_Captures.push_back(this);
}
LogCapture::~LogCapture() {
    std::lock_guard lock(g_Mutex);
    std::erase(g_Captures, this);
}
// Compares the whole text: "missing file" does not match an entry "missing file a.json".
bool LogCapture::Contains(const std::string& text) const {
    return std::any_of(m_Entries.begin(), m_Entries.end(), [&](const LogEntry& e) { return e.text == text; });
}
bool LogCapture::Contains(LogLevel level, const std::string& text) const {
    return std::any_of(m_Entries.begin(), m_Entries.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text == text; });
}
int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(
        std::count_if(m_Entries.begin(), m_Entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}
std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    for (auto& e : m_Entries) out.push_back(e.text);
    return out;
}

// Joins the first problems into one line and counts the rest: a, b and c with shown 2 give "a; b;
// and 1 more". An empty list gives an empty string.
std::string FirstProblems(const std::vector<std::string>& problems, std::size_t shown) {
    std::string s;
    for (std::size_t i = 0; i < problems.size() && i < shown; ++i) s += (i ? "; " : "") + problems[i];
    if (problems.size() > shown) s += "; and " + std::to_string(problems.size() - shown) + " more";
    return s;
}
