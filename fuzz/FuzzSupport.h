#pragma once
// Shared by the fuzz targets: scratch folders in memory, a content folder
// made of the game's own, and headless engines on them.
#include <memory>
#include <string>
#include <string_view>

class Engine;

namespace fuzz {
// A folder of its own for this process (under /dev/shm when there is one, so
// the settings store's syncs cost nothing); emptied on each call.
std::string ScratchDir(const std::string& name);
// The game's templates, data and sounds, the test fixtures' templates, and an
// empty scenes/ for the input under test. Made once per process.
const std::string& ContentDir();
void WriteFile(const std::string& path, std::string_view bytes);
// A headless engine with the standard systems on ContentDir(), with a data
// folder of its own; log lines are kept, not echoed.
std::unique_ptr<Engine> MakeEngine();
}  // namespace fuzz
