/*
 * Wires up a gallery of UI controls and records what happens to them. OnStart attaches listeners
 * to the buttons, the paged scroll view and the event trigger; from then on everything runs from
 * those callbacks. Most of them report through Note, which both stores the line in m_Events and
 * logs it, while clicks are also tallied by object name for Clicks to look up.
 */
#include "engine/ui/UiGallery.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

HH_COMPONENT(UiGallery)
    .Field("m_Levels", &UiGallery::m_Levels)
    .Field("m_NextPage", &UiGallery::m_NextPage)
    .Field("m_PrevPage", &UiGallery::m_PrevPage)
    .Field("m_MusicSwitch", &UiGallery::m_MusicSwitch)
    .Field("m_MusicOff", &UiGallery::m_MusicOff)
    .Field("m_SoundSwitch", &UiGallery::m_SoundSwitch)
    .Field("m_SoundOff", &UiGallery::m_SoundOff)
    .Field("m_Trigger", &UiGallery::m_Trigger)
    .Field("m_ClickCount", &UiGallery::m_ClickCount);

namespace {
constexpr std::array<const char*, 8> kKindNames = {"PointerDown", "PointerUp", "PointerClick", "PointerEnter",
                                                   "PointerExit", "BeginDrag", "Drag",         "EndDrag"};
}

void UiGallery::Note(const std::string& what) {
    m_Events.push_back(what);
    Log::Info("UiGallery: " + what);
}

void UiGallery::OnStart() {
    for (Button* b : gameObject()->GetComponentsInChildren<Button>(true)) {
        GameObject* go = b->gameObject();
        std::string name = go->name;
        // The name is copied at start, so a later rename doesn't move the tally, and buttons
        // sharing a name share one count. The listener keeps a bare `this`, so the gallery must
        // outlive any click it can still receive.
        b->onClick.AddListener([this, name] {
            ++m_Clicks[name];
            ++m_Total;
            Note("click " + name);
            if (Text* t = m_ClickCount.Get()) t->text = std::to_string(m_Total);
        });
    }
    // The references are looked up again inside each listener, so a target that is gone by then is
    // skipped.
    if (Button* next = m_NextPage.Get())
        next->onClick.AddListener([this] {
            if (ScrollView* s = m_Levels.Get()) s->NextPage();
        });
    if (Button* prev = m_PrevPage.Get())
        prev->onClick.AddListener([this] {
            if (ScrollView* s = m_Levels.Get()) s->PrevPage();
        });
    if (Button* music = m_MusicSwitch.Get())
        music->onClick.AddListener([this] {
            m_MusicOn = !m_MusicOn;
            // The "off" object is the opposite of the switch: a click that turns m_MusicOn from
            // true to false activates it.
            if (GameObject* off = m_MusicOff.Get()) off->SetActive(!m_MusicOn);
        });
    if (Button* sound = m_SoundSwitch.Get())
        sound->onClick.AddListener([this] {
            m_SoundOn = !m_SoundOn;
            if (GameObject* off = m_SoundOff.Get()) off->SetActive(!m_SoundOn);
        });
    if (ScrollView* s = m_Levels.Get())
        s->onPageChanged.AddListener([this](int page) { Note("page " + std::to_string(page)); });
    if (EventTrigger* t = m_Trigger.Get())
        for (std::size_t k = 0; k < kKindNames.size(); ++k) {
            // The index is cast to the enum, so kKindNames must list the kinds in
            // EventTriggerType's order.
            auto kind = static_cast<EventTriggerType>(k);
            std::string name = kKindNames[k];
            // Drags come every frame; the log keeps their start and end.
            if (kind == EventTriggerType::Drag) {
                t->Add(kind, [this](const PointerEventData&) { ++m_Drags; });
                continue;
            }
            t->Add(kind, [this, name](const PointerEventData& e) {
                Note(name + " " + std::to_string(e.pointerId));
            });
        }
}

int UiGallery::Clicks(const std::string& name) const {
    // Looked up with find, as operator[] would insert an entry and can't be used in a const
    // method; a name never clicked gives 0.
    auto it = m_Clicks.find(name);
    return it == m_Clicks.end() ? 0 : it->second;
}
