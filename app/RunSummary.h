#pragma once
#include <string>

class Engine;

// Writes the JSON report of a run (--summary).
bool WriteRunSummary(const std::string& path, Engine& engine, long long frames);
