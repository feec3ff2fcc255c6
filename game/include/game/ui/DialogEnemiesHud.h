#pragma once
// The level's enemy counter. At its first frame it counts the enemies in
// play: every enabled EnemyAI on an active object of the loaded scenes. From
// then on the set only shrinks, as those enemies die and report here; an
// enemy that came into play later (spawned, switched on, or with its EnemyAI
// off at that frame) is not in it, and its death changes nothing. The
// level-complete dialog reads GetDefeatedEnemiesCount().
//
// The counting needs nothing on screen. In the level HUD it also shows a
// raccoon face with "defeated/counted" beside it (m_Label), and hides its
// panel (m_Dialog) when the level has no enemies to count.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class EnemyAI;
class GameObject;
class Text;

class DialogEnemiesHud : public Component {
public:
    // Found on first use; the counter never registers itself.
    static inline Ref<DialogEnemiesHud> m_Instance;
    std::vector<Ref<EnemyAI>> m_Enemies;
    int m_InitialEnemiesCount = 0;
    Ref<GameObject> m_Dialog;
    Ref<Text> m_Label;

    static DialogEnemiesHud* GetInstance();

    // Called by an enemy when it dies.
    void EnemyDefeated(EnemyAI* e);
    int GetDefeatedEnemiesCount() const;
    int GetLevelEnemiesCount() const { return m_InitialEnemiesCount; }
    // 1 - left / counted, in single precision; 1 when nothing was counted
    // (nothing is left to defeat).
    float GetDefeatedEnemiesPercent() const;

    void OnStart() override;

private:
    void Show();
};
