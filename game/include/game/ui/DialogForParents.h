#pragma once
// The information for parents, opened by the menu's information button: what
// the game keeps and sends, its advertisements and its review prompt, in
// plain words. A slide dialog over the menu: opened, it hides the menu's
// buttons and the wallet (the button that opens it does that); closed by
// its "Close" button or the back key, it brings them back.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;

class DialogForParents : public Component {
public:
    static inline Ref<DialogForParents> m_Instance;

    Ref<GameObject> m_Dialog;
    Ref<GameObject> m_CloseButton;

    static DialogForParents* GetInstance();

    void OpenForParents();
    void CloseDialog();

    void OnStart() override;
};
