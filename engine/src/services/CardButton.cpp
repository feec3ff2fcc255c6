/*
 * Counts each click on the button, then runs the callback if one is set.
 */
#include "engine/services/CardButton.h"

#include "engine/core/Reflection.h"

HH_COMPONENT(CardButton);

void CardButton::OnPointerClick(const PointerEventData&) {
    ++m_Clicks;
    if (onClick) onClick();
}
