#pragma once
// The menu's level selection: one button for each of the ten levels, in
// slots "Pos1" to "Pos10" on a strip ("Levels/Parent") that slides sideways
// by pages. An open level's button is a copy of "Level_Active" showing its
// number and its stored stars, and starts the level; a locked one is a copy
// of "Level_Locked" that only shows its number and shrinks when pressed.
// Level 1 starts with the intro. The buttons are made once, when the menu
// starts, from the progress of that moment.
//
// Pages run from 0 to m_PageCount; page p puts the strip at (p x -875) / 2
// (whole units, towards zero): 0, -437, -875 for the default three pages.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Button;
class GameObject;
class Image;
class Transform;

class DialogLevelSelect : public Component {
public:
    // What the dialog keeps of a page button.
    struct PagePointer {
        Ref<Transform> m_Transform;
        Ref<Image> m_Image;
        Ref<Button> m_Button;
        explicit PagePointer(GameObject* g = nullptr);
    };

    static constexpr int kLevelCount = 10;
    static constexpr int kPageStep = -875;  // strip x for two pages; halved per page
    static constexpr float kPageSlide = 0.3f;

    static inline Ref<DialogLevelSelect> m_Instance;

    Ref<GameObject> m_Dialog;
    Ref<GameObject> m_ActiveLevel;
    Ref<GameObject> m_LockedLevel;
    Ref<GameObject> m_Parent;
    Ref<GameObject> m_CloseButton;
    Ref<GameObject> m_NextButton;
    Ref<GameObject> m_PrevButton;
    PagePointer m_NextPointer;
    PagePointer m_PrevPointer;
    int m_PageCount = 2;  // the highest page index
    int m_CurrentPage = 0;

    static DialogLevelSelect* GetInstance();
    // The strip's x for a page.
    static int PagePosition(int page) { return page * kPageStep / 2; }

    void OpenDialog();
    void CloseDialog();
    // The close button and the back key: closes and brings the menu back.
    void BackToWorldSelect();
    void NextPage();
    void PrevPage();
    void SetPage(int value);
    void LoadLevel(int id);
    void CreateButtons();

    // The button made for level i (1 to 10), once the buttons exist.
    GameObject* LevelButton(int i) const;

    void OnStart() override;
};
