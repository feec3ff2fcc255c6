#include "game/ui/FPSDisplay.h"

#include "engine/core/Reflection.h"
#include "engine/platform/Screen.h"

HH_COMPONENT(FPSDisplay);

void FPSDisplay::OnStart() {
    Screen::SetTargetFrameRate(60);
    // The platform gives one density for both axes.
    m_XSize = Screen::dpi;
    m_YSize = Screen::dpi;
}
