#pragma once
// The fail sequence of a level, and the enemy that last hurt the player.
// When the player dies (ShowFailDialog): the music loop fades out and the
// screen fades to black; once black, the fail stinger plays, the last
// attacker is taken out of the level (even if something else landed the
// final blow), "LevelFail" is added over the level, the on-screen buttons
// and the game camera go off, and "LevelFail_" with the level number is
// reported. The black cover stays: the fail dialog draws above it. The
// sequence does not touch the time scale.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class EnemyAI;

class LevelFailManager : public Component {
public:
    static inline Ref<LevelFailManager> m_Instance;
    Ref<EnemyAI> m_LastAttacker;

    static LevelFailManager* GetInstance();
    static std::string FailEvent(int n) { return "LevelFail_" + std::to_string(n); }

    void SetLastAttacker(EnemyAI* e);
    // Destroys the last attacker's whole object if it is still there; the
    // record itself stays.
    void DestroyLastAttacker();
    void ShowFailDialog();

private:
    void AfterCover();
};
