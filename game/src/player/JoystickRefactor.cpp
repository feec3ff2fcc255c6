/*
 * Registers the JoystickRefactor component with reflection and lists no fields for it.
 */
#include "game/player/JoystickRefactor.h"

#include "engine/core/Reflection.h"

HH_COMPONENT(JoystickRefactor);
