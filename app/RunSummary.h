#pragma once
#include <string>

class Engine;

// The JSON report of a run (--summary), as text.
std::string RunSummaryText(Engine& engine, long long frames);
// Writes it to `path`.
bool WriteRunSummary(const std::string& path, Engine& engine, long long frames);
