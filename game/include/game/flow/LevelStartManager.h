#pragma once
// What a level does when it opens, once before its first frame: reports
// "LevelStart_" and the level number, fades the music loop in and, when the
// remote configuration allows an advertisement on this level, starts
// loading the level's interstitial (the level-complete dialog shows it).
// Every level scene holds one (content/templates/LevelFlow.json). When the
// level scene unloads it takes any back-key entry it owns out of the table.
#include <string>

#include "engine/core/Component.h"

class LevelStartManager : public Component {
public:
    // The analytics event and the level name for the configuration, for level n.
    static std::string StartEvent(int n) { return "LevelStart_" + std::to_string(n); }
    static std::string LevelName(int n) { return "Level" + std::to_string(n); }

    void OnStart() override;
    void OnDestroy() override;
};
