#pragma once
// A debug driver for the advertisement flow until the fail dialog asks for
// it: it opens a level (no full-screen advertisement shows outside one),
// waits, then asks the ads manager for the rewarded advertisement as the
// fail dialog will, and logs which way it went; once that has ended it asks
// again, m_Times in all. Lives in the debug scene "ServicesCheck".
#include <string>

#include "engine/core/Component.h"

class ServicesCheck : public Component {
public:
    std::string m_Level = "Level1";
    float m_Delay = 1.0f;  // seconds of game time in the level before asking
    std::string m_Placement = "RewardAfterFail";
    int m_Times = 1;

    void OnCreate() override;
    void OnStart() override;

private:
    Routine Run();
    bool m_Ended = false;
};
