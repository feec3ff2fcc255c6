#include "game/flow/Preloader.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"

HH_COMPONENT(Preloader);

void Preloader::OnStart() { StartRoutine(StartUp()); }

Routine Preloader::StartUp() {
    Log::Info("start", this);
    co_await WaitSeconds{0.5f};
    Log::Info("Loading Menu", this);
    SceneManager::LoadScene("Menu");
    co_await WaitSeconds{2.0f};
    // Only reached if this object survived the load and the menu never became active.
    if (SceneManager::GetActiveSceneName() == "Preloader") {
        Log::Info("opening again", this);
        SceneManager::LoadSceneAsync("Menu");
    }
}
