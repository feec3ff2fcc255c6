#pragma once
// A button on a full-screen service card (an advertisement's close button,
// the review card's stars): a press released over it runs its action.
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

class CardButton : public Component, public PointerHandler {
public:
    std::function<void()> onClick;
    int Clicks() const { return m_Clicks; }

    void OnPointerClick(const PointerEventData&) override;

private:
    int m_Clicks = 0;
};
