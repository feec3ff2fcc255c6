#pragma once
// The run the browser is playing (the web build's frame loop lives in main.cpp).
class Engine;
struct AutopilotReport;

Engine* WebRunEngine();     // null before the run starts
long long WebRunFrame();    // frames played so far
const AutopilotReport* WebRunAutopilot();  // null without --autopilot
