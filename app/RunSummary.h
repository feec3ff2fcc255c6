#pragma once
#include <string>

class Engine;
struct AutopilotReport;

// Writes the JSON report of a run (--summary). With a coin counter in the
// scene it holds the level's score (coins counted and collected, stars,
// raccoons counted and defeated); with the autopilot on, how far it got.
bool WriteRunSummary(const std::string& path, Engine& engine, long long frames,
                     const AutopilotReport* autopilot = nullptr);
