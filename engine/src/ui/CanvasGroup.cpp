/*
 * Registers CanvasGroup with reflection, giving four of its members the names under which they are
 * reached.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/Reflection.h"

HH_COMPONENT(CanvasGroup)
    .Field("alpha", &CanvasGroup::alpha)
    .Field("interactable", &CanvasGroup::interactable)
    .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
    .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
