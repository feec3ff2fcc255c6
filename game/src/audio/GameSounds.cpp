/*
 * Lists the sound identifiers in one vector, built on the first call and shared by reference after
 * that. Sound tables are checked against it, so an identifier left out draws a warning when a
 * table uses it.
 */
#include "game/audio/GameSounds.h"

const std::vector<std::string>& GameSounds::All() {
    static const std::vector<std::string> all = {
        Null, WaterSplash, BounceOnEnemy, WagonTrailsLoop, Coin, LevelFinish, SwingForward, WoodBreak, Trampoline1,
        Trampoline2, PlayerJump, PlayerLand, PlayerStep, Player_Agree, Player_AngryGrouch, Player_Disagree,
        Player_FallLanded, Player_Fear, Player_FlyTakeOff, Player_Hello, Player_JoyLaugh, Player_JumpThrow,
        Player_Singin, Player_Sorrow, Player_Win, RacoonIdle, RacoonSpoted, RacoonAttack, RacoonDamage, GUIButtonClick};
    return all;
}
