// The game's name and version, shown by `hatheist --version`.
const char* GameName() { return "Hat Heist"; }
const char* GameVersion() { return "0.1.0"; }
