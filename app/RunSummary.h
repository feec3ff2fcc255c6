#pragma once
#include <string>

class Engine;
struct AutopilotReport;

// The JSON report of a run (--summary), as text. With a coin counter in the
// scene it holds the level's score (coins counted and collected, stars,
// raccoons counted and defeated); with the autopilot on, how far it got.
std::string RunSummaryText(Engine& engine, long long frames, const AutopilotReport* autopilot = nullptr);
// Writes it to `path`.
bool WriteRunSummary(const std::string& path, Engine& engine, long long frames,
                     const AutopilotReport* autopilot = nullptr);
