#pragma once
// The widget gallery's own behaviour (the "UiGallery" scene, for screenshots
// and tests): every button below it counts its clicks and logs them, the
// page buttons turn the level strip's pages, the two switches show and hide
// their off marks, and the pointer-event trigger logs every event it gets.
// Tests read what happened here, after driving the scene with pointer input
// as a child would.
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Button;
class EventTrigger;
class ScrollView;
class Text;

class UiGallery : public Component {
public:
    Ref<ScrollView> m_Levels;  // the paged strip of level buttons
    Ref<Button> m_NextPage;
    Ref<Button> m_PrevPage;
    Ref<Button> m_MusicSwitch;
    Ref<GameObject> m_MusicOff;  // the off mark over the music switch
    Ref<Button> m_SoundSwitch;
    Ref<GameObject> m_SoundOff;
    Ref<EventTrigger> m_Trigger;  // logs every kind of pointer event
    Ref<Text> m_ClickCount;       // shows the number of clicks so far

    void OnStart() override;

    // Clicks of the button on the object of that name.
    int Clicks(const std::string& name) const;
    int TotalClicks() const { return m_Total; }
    // Drag events the trigger got (they come every frame, so they are
    // counted rather than logged).
    int TriggerDrags() const { return m_Drags; }
    // "click Play", "page 1", "PointerDown 0" (kind and pointer), in order.
    const std::vector<std::string>& Events() const { return m_Events; }
    bool MusicOn() const { return m_MusicOn; }
    bool SoundOn() const { return m_SoundOn; }

private:
    void Note(const std::string& what);
    std::map<std::string, int> m_Clicks;
    std::vector<std::string> m_Events;
    int m_Total = 0;
    int m_Drags = 0;
    bool m_MusicOn = true;
    bool m_SoundOn = true;
};
