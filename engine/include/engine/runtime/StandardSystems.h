#pragma once
// The engine as the game runs it: every system, listed once in frame order.
// Within each step of the frame loop the systems run in this order:
//   Platform  window events become input (before anything reads input)
//   Input     scripts and device state become this frame's axes and buttons
//   Canvas    this frame's pointer events reach the UI elements under them
//   Physics   fixed steps, trigger and collision callbacks, interpolation
//   Animation after the frame hooks and routines, before the late frame:
//             poses follow this frame's parameters, late-frame work sees them
//   Camera    late frame: virtual cameras, then the brains (final poses only)
//   Audio     after the game's late-frame work, so this frame's changes are heard
//   Particles after the frame hooks, the routines and animation (AfterFrame):
//             every emitter advances by the frame's game time, so this frame's
//             effects show in this frame's picture, on this frame's poses
//   DebugDraw with gizmos only: clears at the frame's start, drawn with the world
//   Render    draws the world, its particles, then the canvas over it
#include <string>

#include "engine/core/EngineSystem.h"

struct StandardConfig {
    bool headless = true;  // no window, no sound card
    int width = 1280;      // window size (or the pretend screen when headless)
    int height = 720;
    bool fullscreen = false;
    bool vsync = true;
    std::string title = "Hat Heist";
    bool gizmos = false;  // keep and draw debug lines, spheres and labels
    std::string screenshotPath;      // PNG of this frame (-1: the last one drawn)
    long long screenshotFrame = -1;
};

SystemList StandardSystems(const StandardConfig& config = {});
