#pragma once
// Every short sound of the game, by identifier. The prefix names the group:
// "L_" level and objects, "P_" player movement, "E_" the character's voice,
// "R_" the enemies, "G_" user interface.
#include <string>
#include <vector>

struct GameSounds {
    static inline const std::string Null = "L_Null";
    static inline const std::string WaterSplash = "L_WaterSplash";
    static inline const std::string BounceOnEnemy = "L_BounceOnEnemy";
    static inline const std::string WagonTrailsLoop = "L_WagonTrailsLoop";
    static inline const std::string Coin = "L_Coin";
    static inline const std::string LevelFinish = "L_LevelFinish";
    static inline const std::string SwingForward = "L_SwingForward";
    static inline const std::string WoodBreak = "L_WoodBreak";
    static inline const std::string Trampoline1 = "L_Trampoline1";
    static inline const std::string Trampoline2 = "L_Trampoline2";

    static inline const std::string PlayerJump = "P_Jump";
    static inline const std::string PlayerLand = "P_Land";
    static inline const std::string PlayerStep = "P_Step";

    static inline const std::string Player_Agree = "E_Agree";
    static inline const std::string Player_AngryGrouch = "E_AngryGrouch";
    static inline const std::string Player_Disagree = "E_Disagree";
    static inline const std::string Player_FallLanded = "E_FallLanded";
    static inline const std::string Player_Fear = "E_Fear";
    static inline const std::string Player_FlyTakeOff = "E_FlyTakeOff";
    static inline const std::string Player_Hello = "E_Hello";
    static inline const std::string Player_JoyLaugh = "E_JoyLaugh";
    static inline const std::string Player_JumpThrow = "E_JumpThrow";
    // The field name has lost its final "g"; the identifier has it.
    static inline const std::string Player_Singin = "E_Singing";
    static inline const std::string Player_Sorrow = "E_Sorrow";
    static inline const std::string Player_Win = "E_Win";

    static inline const std::string RacoonIdle = "R_RacoonIdle";
    static inline const std::string RacoonSpoted = "R_RacoonSpoted";
    static inline const std::string RacoonAttack = "R_RacoonAttack";
    static inline const std::string RacoonDamage = "R_RacoonDamage";

    static inline const std::string GUIButtonClick = "G_ButtonClick";

    // All thirty, in the order above (for checks of sound tables).
    static const std::vector<std::string>& All();
};
