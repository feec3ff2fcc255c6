/*
 * Shows a card with five numbered stars and a close button, built with the cardui helpers on a
 * canvas of its own. A tap only records its outcome in m_StarsGiven and m_Finished; the card stays
 * up until Close is called. Open removes an earlier card first, so it may be called again.
 */
#include "engine/services/ReviewCard.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/CardButton.h"
#include "engine/services/CardUi.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace cardui;

ReviewCard::~ReviewCard() {
    // Destroy needs the engine, which may already be gone when this object dies.
    if (Engine::Exists()) Close();
}

void ReviewCard::Open() {
    Close();
    m_Finished = false;
    m_StarsGiven = 0;
    GameObject* root = MakeCardCanvas("ReviewCard", kSortOrder);
    AddImage(root, "Shade", Vec2(0.0f), Vec2(1.0f), Vec2(0.0f), Vec2(0.0f), Color(0.05f, 0.06f, 0.16f, 0.7f));
    Image* panel = AddImage(root, "Panel", Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(1100.0f, 560.0f), kWhite);
    GameObject* p = panel->gameObject();
    AddText(p, "Title", "Enjoying Hat Heist?", 64.0f, kInk, Vec2(0.0f, 0.68f), Vec2(1.0f, 0.95f));
    AddText(p, "Subtitle", "Tap a star to rate it in the store", 40.0f, Color(0.35f, 0.37f, 0.5f, 1.0f),
            Vec2(0.0f, 0.55f), Vec2(1.0f, 0.7f));
    for (int i = 0; i < 5; ++i) {
        // The offsets run from -380 to 380 in steps of 190, which centres the row and leaves 30
        // between discs of 160.
        CardButton* star =
            AddRoundButton(p, "Star" + std::to_string(i + 1), Vec2(0.5f, 0.3f), Vec2((i - 2) * 190.0f, 0.0f),
                           160.0f, Color(1.0f, 0.82f, 0.2f, 1.0f), std::to_string(i + 1), kInk);
        // The handlers hold a plain this, so the card must not outlive this object; the destructor
        // closes it.
        star->onClick = [this, i] {
            m_StarsGiven = i + 1;
            m_Finished = true;
        };
        m_Stars[i] = star;
    }
    CardButton* close = AddRoundButton(p, "Close", Vec2(1.0f, 1.0f), Vec2(-20.0f, -20.0f), kCloseButtonSize,
                                       kWhite, "\xc3\x97", kInk);
    // Leaves m_StarsGiven at 0, which tells a dismissal from a rating.
    close->onClick = [this] { m_Finished = true; };
    m_Close = close;
    m_Root = root;
}

void ReviewCard::Close() {
    if (GameObject* root = m_Root.Get()) Destroy(root);
    m_Root.Reset();
    m_Close.Reset();
    for (auto& s : m_Stars) s.Reset();
}
