#include "engine/services/AdCard.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/services/CardButton.h"
#include "engine/services/CardUi.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace cardui;

AdCard::~AdCard() {
    if (Engine::Exists()) Close();
}

void AdCard::Open(AdKind kind, float seconds) {
    Close();
    m_CloseRequested = false;
    GameObject* root = MakeCardCanvas("AdCard", kSortOrder);
    // The shade covers the whole screen and takes every touch.
    AddImage(root, "Shade", Vec2(0.0f), Vec2(1.0f), Vec2(0.0f), Vec2(0.0f), Color(0.05f, 0.06f, 0.16f, 1.0f));
    // The stand-in's "advertisement": a bright board with soft shapes.
    Image* board = AddImage(
        root, "Board", Vec2(0.5f), Vec2(0.5f), Vec2(0.0f), Vec2(1200.0f, 700.0f),
        kind == AdKind::Rewarded ? Color(0.33f, 0.74f, 0.98f, 1.0f) : Color(0.55f, 0.85f, 0.4f, 1.0f));
    board->raycastTarget = false;
    GameObject* b = board->gameObject();
    AddImage(b, "Sun", Vec2(0.5f), Vec2(0.5f), Vec2(-360.0f, 10.0f), Vec2(240.0f),
             Color(1.0f, 0.86f, 0.3f, 1.0f), "builtin:circle")
        ->raycastTarget = false;
    AddImage(b, "Hill", Vec2(0.5f), Vec2(0.5f), Vec2(300.0f, -90.0f), Vec2(500.0f),
             Color(0.3f, 0.66f, 0.3f, 1.0f), "builtin:circle")
        ->raycastTarget = false;
    AddText(b, "Label", "Stand-in advertisement", 64.0f, kWhite, Vec2(0.0f, 0.7f), Vec2(1.0f, 1.0f));
    // The countdown, top left, in a round badge.
    Image* badge = AddImage(root, "Countdown", Vec2(0.0f, 1.0f), Vec2(0.0f, 1.0f), Vec2(130.0f, -130.0f),
                            Vec2(150.0f), kWhite, "builtin:circle");
    badge->raycastTarget = false;
    Text* count = AddText(badge->gameObject(), "Seconds", "", 84.0f, kInk);
    // The close button, top right, drawn last so nothing covers it.
    CardButton* close =
        AddRoundButton(root, "Close", Vec2(1.0f, 1.0f), Vec2(-130.0f, -130.0f), kCloseButtonSize, kWhite,
                       "\xc3\x97", kInk);  // U+00D7, the multiplication sign
    close->onClick = [this] { m_CloseRequested = true; };
    m_Root = root;
    m_Close = close;
    m_Countdown = count;
    Update(seconds);
}

void AdCard::Update(float remainingSeconds) {
    Text* count = m_Countdown.Get();
    if (!count) return;
    int whole = static_cast<int>(std::ceil(std::max(remainingSeconds, 0.0f) - 1e-4f));
    std::string text = std::to_string(whole);
    if (count->text != text) count->text = text;
    // Watched to the end: the badge goes; the close button stays.
    GameObject* badge = count->gameObject()->transform.parent()->gameObject();
    if (badge->activeSelf() != (whole > 0)) badge->SetActive(whole > 0);
}

void AdCard::Close() {
    if (GameObject* root = m_Root.Get()) Destroy(root);
    m_Root.Reset();
    m_Close.Reset();
    m_Countdown.Reset();
}
