#pragma once
// The level-fail dialog, in the scene "LevelFail" that the fail flow adds
// over the level (whose screen cover stays black underneath). It offers a
// restart (also the back key) and a continue after a rewarded
// advertisement, or the cross-promotion video in its place. Only a reward
// earned to the end continues: the fail scene's own cover (m_LevelFailFader)
// fades in, the fail scene goes, the player comes back to life where it fell
// with half its hit points, the on-screen buttons return, the level's cover
// fades out, the game camera comes back on and the music loop fades in. A
// continue resets nothing else. An advertisement that cannot be shown or is
// closed early only logs, and the dialog stays with both buttons working.
//
// A restart reloads the level with time running at 1, whatever the pause
// dialog underneath left it at.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class Button;
class Fader;

class DialogRestartGame : public Component {
public:
    Ref<Fader> m_LevelFailFader;
    Ref<Button> m_RestartButton;
    Ref<Button> m_ContinueButton;

    void RestartLevel();
    void ContinuePlay();
    void AdFinished();
    void ContinueLevel();

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    static void LogEvent(const std::string& prefix);
    void Unregister();
    // Fades the fail scene's cover in, then runs `after` (at once without one).
    void CoverThen(Callback after);
};
