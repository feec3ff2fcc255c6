/*
 * Shows how many of the level's enemies are defeated, as in "3/8". OnStart counts them once;
 * EnemyDefeated takes one off the list, and the defeated number is the first count less those
 * still listed.
 */
#include "game/ui/DialogEnemiesHud.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Text.h"
#include "game/enemies/EnemyAI.h"

HH_COMPONENT(DialogEnemiesHud)
    .Field("m_Dialog", &DialogEnemiesHud::m_Dialog)
    .Field("m_Label", &DialogEnemiesHud::m_Label);

DialogEnemiesHud* DialogEnemiesHud::GetInstance() { return GetInstanceOf(m_Instance); }

void DialogEnemiesHud::OnStart() {
    m_Enemies.clear();
    // Enemies switched off at this moment stay out of the total, and their later defeat changes
    // nothing.
    for (EnemyAI* e : FindObjectsOfType<EnemyAI>())
        if (e->enabled()) m_Enemies.push_back(e);
    m_InitialEnemiesCount = static_cast<int>(m_Enemies.size());
    if (GameObject* panel = m_Dialog.Get()) panel->SetActive(m_InitialEnemiesCount > 0);
    Show();
}

void DialogEnemiesHud::EnemyDefeated(EnemyAI* e) {
    // By identity: the enemy may be on its way out.
    auto it = std::find_if(m_Enemies.begin(), m_Enemies.end(),
                           [e](const Ref<EnemyAI>& r) { return r.RawIdentity() == e; });
    // An enemy that is not listed, or is reported a second time, is ignored, so no defeat counts
    // twice.
    if (it == m_Enemies.end()) return;
    m_Enemies.erase(it);
    Show();
}

int DialogEnemiesHud::GetDefeatedEnemiesCount() const {
    return m_InitialEnemiesCount - static_cast<int>(m_Enemies.size());
}

float DialogEnemiesHud::GetDefeatedEnemiesPercent() const {
    // 0 / 0 would be a share that is not a number.
    if (m_InitialEnemiesCount <= 0) return 1.0f;
    // With 8 counted and 2 left, this is 1 - 2/8 = 0.75.
    return 1.0f - static_cast<float>(m_Enemies.size()) / static_cast<float>(m_InitialEnemiesCount);
}

void DialogEnemiesHud::Show() {
    if (Text* label = m_Label.Get())
        label->text = std::to_string(GetDefeatedEnemiesCount()) + "/" + std::to_string(m_InitialEnemiesCount);
}
