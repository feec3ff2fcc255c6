#pragma once
// The desktop's full-screen advertisement: a card on the canvas over
// everything, with the stand-in's picture, a countdown of the seconds left,
// and a big round close button that is there from the first frame to the
// last. The card takes every touch, so nothing under it is pressed.
#include "engine/core/Object.h"
#include "engine/services/AdPresenter.h"

class CardButton;
class GameObject;
class Text;

class AdCard : public AdPresenter {
public:
    static constexpr int kSortOrder = 30000;

    ~AdCard() override;
    void Open(AdKind kind, float seconds) override;
    void Update(float remainingSeconds) override;
    bool CloseRequested() const override { return m_CloseRequested; }
    void Close() override;
    bool IsOpen() const override { return static_cast<bool>(m_Root); }

    GameObject* Root() const { return m_Root.Get(); }
    CardButton* CloseButton() const { return m_Close.Get(); }
    Text* Countdown() const { return m_Countdown.Get(); }

private:
    Ref<GameObject> m_Root;
    Ref<CardButton> m_Close;
    Ref<Text> m_Countdown;
    bool m_CloseRequested = false;
};
