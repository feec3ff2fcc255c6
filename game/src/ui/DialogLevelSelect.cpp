/*
 * Builds the level selection panel at start and then runs it. Each level with a slot gets a button
 * copied from the open or the locked template, and only open levels can be tapped. Pages slide
 * sideways by moving the shared strip between positions worked out from m_CurrentPage. Choosing a
 * level leaves through the fader, while closing the panel brings the HUD back. The child
 * references must be found before the buttons are made and bound, since both steps read them.
 */
#include "game/ui/DialogLevelSelect.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/MusicManager.h"
#include "game/flow/BackButtonManager.h"
#include "game/flow/Fader.h"
#include "game/flow/LevelManager.h"
#include "game/progress/ProgressManager.h"
#include "game/tweens/TweenAnchorPosition.h"
#include "game/ui/DialogHud.h"
#include "game/ui/UIHelpers.h"

HH_COMPONENT(DialogLevelSelect)
    .Field("m_Dialog", &DialogLevelSelect::m_Dialog)
    .Field("m_PageCount", &DialogLevelSelect::m_PageCount);

namespace {
// A null parent gives null, so a lookup can be passed straight on without a test in between.
GameObject* ChildOf(GameObject* g, const std::string& path) {
    if (!g) return nullptr;
    Transform* t = g->transform.Find(path);
    return t ? t->gameObject() : nullptr;
}

template <class Fn>
void OnClick(GameObject* g, DialogLevelSelect* owner, Fn fn) {
    if (!g) return;
    Button* b = g->GetComponent<Button>();
    if (!b) {
        Log::Warning("Button " + g->name + " has nothing to click", g);
        return;
    }
    // The listener keeps a Ref instead of the raw owner and checks it on each click, so a button
    // that outlives the dialog does nothing.
    Ref<DialogLevelSelect> ref = owner;
    b->onClick.AddListener([ref, fn] {
        if (DialogLevelSelect* d = ref.Get()) fn(*d);
    });
}
}  // namespace

DialogLevelSelect::PagePointer::PagePointer(GameObject* g) {
    if (!g) return;
    m_Transform = &g->transform;
    m_Image = g->GetComponent<Image>();
    m_Button = g->GetComponent<Button>();
}

DialogLevelSelect* DialogLevelSelect::GetInstance() { return GetInstanceOf(m_Instance); }

void DialogLevelSelect::OnStart() {
    m_Instance = this;
    GameObject* panel = m_Dialog.Get();
    if (!panel) {
        Log::Error("DialogLevelSelect has no panel (m_Dialog)", this);
        return;
    }
    // A missing child is logged and stays null instead of ending the set-up: CreateButtons,
    // PagePointer and OnClick all accept a null object.
    auto look = [&](const char* path) {
        GameObject* g = ChildOf(panel, path);
        if (!g) Log::Warning(std::string("Level selection has no child ") + path, this);
        return g;
    };
    m_ActiveLevel = look("Level_Active");
    m_LockedLevel = look("Level_Locked");
    m_Parent = look("Levels/Parent");
    m_CloseButton = look("Close");
    m_NextButton = look("NextPage");
    m_PrevButton = look("PrevPage");

    CreateButtons();
    m_NextPointer = PagePointer(m_NextButton);
    m_PrevPointer = PagePointer(m_PrevButton);
    UIHelpers::SetUpButtonScales(m_NextButton, 0.85f, 1.0f);
    UIHelpers::SetUpButtonScales(m_PrevButton, 0.85f, 1.0f);
    UIHelpers::SetUpButtonScales(m_CloseButton, 0.85f, 1.0f);
    OnClick(m_NextButton.Get(), this, [](DialogLevelSelect& d) { d.NextPage(); });
    OnClick(m_PrevButton.Get(), this, [](DialogLevelSelect& d) { d.PrevPage(); });
    OnClick(m_CloseButton.Get(), this, [](DialogLevelSelect& d) { d.BackToWorldSelect(); });
}

void DialogLevelSelect::CreateButtons() {
    GameObject* strip = m_Parent.Get();
    if (!strip) return;
    for (int i = 1; i <= kLevelCount; ++i) {
        const bool locked = ProgressManager::IsLevelLocked(i);
        GameObject* original = locked ? m_LockedLevel.Get() : m_ActiveLevel.Get();
        Transform* slot = strip->transform.Find("Pos" + std::to_string(i));
        // A missing template or slot costs this one level its button; the loop goes on and the
        // other levels still get theirs.
        if (!original || !slot) {
            Log::Error("Level selection cannot make the button of level " + std::to_string(i) +
                           (original ? " (no slot Pos" + std::to_string(i) + ")" : " (no button template)"),
                       this);
            continue;
        }
        GameObject* button = Engine::Get().Instantiate(original, slot);
        if (!button) continue;
        button->SetActive(true);
        UIHelpers::SetUpButtonScales(button, 0.85f, 1.0f);
        button->name = "Level" + std::to_string(i);
        if (GameObject* number = ChildOf(button, "Number"))
            if (Text* t = number->GetComponent<Text>()) t->text = std::to_string(i);
        // The copy may carry the template's own offset; zero puts it on the anchor of its slot.
        if (RectTransform* rt = button->GetComponent<RectTransform>()) rt->anchoredPosition = Vec2(0.0f);
        if (locked) continue;

        const int s = ProgressManager::GetStarCount(i);
        // Both pictures of a star are set, so exactly one of each pair shows whatever the template
        // had on. With s = 2, Star1Active, Star2Active and Star3Empty are on and the other three
        // are off.
        const struct {
            const char* name;
            bool on;
        } stars[] = {{"Star1Active", s > 0}, {"Star2Active", s > 1}, {"Star3Active", s > 2},
                     {"Star1Empty", s <= 0}, {"Star2Empty", s < 2},  {"Star3Empty", s < 3}};
        for (const auto& star : stars)
            if (GameObject* g = ChildOf(button, star.name)) g->SetActive(star.on);
        OnClick(button, this, [i](DialogLevelSelect& d) { d.LoadLevel(i); });
    }
}

// Relies on the names given in CreateButtons: level 3 is found as "Pos3/Level3". The result is
// null when that level's button could not be made.
GameObject* DialogLevelSelect::LevelButton(int i) const {
    GameObject* strip = m_Parent.Get();
    if (!strip) return nullptr;
    Transform* t = strip->transform.Find("Pos" + std::to_string(i) + "/Level" + std::to_string(i));
    return t ? t->gameObject() : nullptr;
}

void DialogLevelSelect::OpenDialog() {
    Ref<DialogLevelSelect> self = this;
    UIHelpers::OpenDialog(this, m_Dialog, [self] {
        if (DialogLevelSelect* d = self.Get()) d->BackToWorldSelect();
    });
}

void DialogLevelSelect::CloseDialog() { UIHelpers::CloseDialog(this, m_Dialog); }

void DialogLevelSelect::BackToWorldSelect() {
    CloseDialog();
    if (DialogHud* hud = DialogHud::GetInstance()) hud->ShowUI(true, true);
}

void DialogLevelSelect::NextPage() {
    UIHelpers::PlayClickSound();
    SetPage(m_CurrentPage + 1);
}

void DialogLevelSelect::PrevPage() {
    UIHelpers::PlayClickSound();
    SetPage(m_CurrentPage - 1);
}

void DialogLevelSelect::SetPage(int value) {
    // Must be read before m_CurrentPage changes. The slide starts from the resting place of the
    // old page, not from wherever a running slide has got to.
    const int startX = PagePosition(m_CurrentPage);
    // Stepping past either end keeps the page, so start and end are equal and the strip stays put.
    // The inner max keeps a negative m_PageCount from putting the upper bound below the lower one,
    // which std::clamp does not allow.
    m_CurrentPage = std::clamp(value, 0, std::max(m_PageCount, 0));
    const int endX = PagePosition(m_CurrentPage);
    TweenAnchorPosition::Begin(m_Parent, kPageSlide, Vec3(static_cast<float>(startX), 0.0f, 0.0f),
                               Vec3(static_cast<float>(endX), 0.0f, 0.0f), 0.0f, Tweener::Method::EaseOut);
}

void DialogLevelSelect::LoadLevel(int id) {
    // The dialog's back key entry goes before the fade begins, so that it is not left behind while
    // the level loads.
    if (BackButtonManager* back = BackButtonManager::GetInstance()) back->Unregister(this);
    UIHelpers::PlayClickSound();
    if (MusicManager* music = MusicManager::GetInstance()) music->SilentLoop();
    // Captures the id by value and nothing of the dialog, because the fader may call it after
    // LoadLevel has returned.
    auto load = [id] {
        LevelManager* levels = LevelManager::GetInstance();
        if (!levels) {
            // The menu opened on its own (a development run): go straight there.
            Log::Warning("No LevelManager: loading the scene directly");
            SceneManager::LoadScene(id == 1 ? "Intro" : "Level" + std::to_string(id));
            return;
        }
        if (id == 1)
            levels->LoadIntro();
        else
            levels->LoadScene(id);
    };
    if (Fader* fader = Fader::GetInstance())
        fader->FadeIn(load);
    else
        load();
}
