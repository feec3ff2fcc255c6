#pragma once
// The desktop's review dialog: a card on the canvas asking for stars, with
// five big star buttons and a close button. A star or the close button ends
// the flow (the platform tells no more than that).
#include "engine/core/Object.h"
#include "engine/services/ReviewPresenter.h"

class CardButton;
class GameObject;

class ReviewCard : public ReviewPresenter {
public:
    static constexpr int kSortOrder = 29000;

    ~ReviewCard() override;
    void Open() override;
    void Update(float) override {}
    bool Finished() const override { return m_Finished; }
    void Close() override;
    bool IsOpen() const override { return static_cast<bool>(m_Root); }

    GameObject* Root() const { return m_Root.Get(); }
    CardButton* CloseButton() const { return m_Close.Get(); }
    CardButton* Star(int i) const { return i >= 0 && i < 5 ? m_Stars[i].Get() : nullptr; }
    int StarsGiven() const { return m_StarsGiven; }

private:
    Ref<GameObject> m_Root;
    Ref<CardButton> m_Close;
    Ref<CardButton> m_Stars[5];
    bool m_Finished = false;
    int m_StarsGiven = 0;
};
