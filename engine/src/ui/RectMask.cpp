/*
 * Registers the RectMask component with its one reflected field, padding.
 */
#include "engine/ui/RectMask.h"

#include "engine/core/Reflection.h"

HH_COMPONENT(RectMask).Field("padding", &RectMask::padding);
