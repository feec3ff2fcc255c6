#include "game/ui/DialogLevelHud.h"

#include <string>

#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelManager.h"

HH_COMPONENT(DialogLevelHud).Field("m_Text", &DialogLevelHud::m_Text);

void DialogLevelHud::OnStart() {
    // The number is class-wide: the level manager lives in the start-up
    // scene, and a level opened directly has set it from its name.
    if (Text* t = m_Text.Get()) t->text = "Level " + std::to_string(LevelManager::m_LevelIndex.Get());
}
