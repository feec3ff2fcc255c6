/*
 * Keeps track of the current scene name and level number and loads scenes by them. The Load
 * methods for full scenes record the name before loading, because RestartLevel reloads whatever
 * m_SceneName holds.
 */
#include "game/flow/LevelManager.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Singleton.h"

HH_COMPONENT(LevelManager);

LevelManager* LevelManager::GetInstance() { return GetInstanceOf(m_Instance); }

void LevelManager::OnCreate() {
    DontDestroyOnLoad(gameObject());
    // A name that is already set is kept; only an empty one is taken from the active scene, as
    // when a level is opened directly.
    if (!m_SceneName->empty()) return;
    m_SceneName = SceneManager::GetActiveSceneName();
    if (m_SceneName->find("Level") == std::string::npos) return;
    std::string rest = m_SceneName.Get();
    // "Level12" leaves "12" and gives level 12; "LevelFinish" leaves "Finish", which stoi rejects
    // by throwing.
    for (auto at = rest.find("Level"); at != std::string::npos; at = rest.find("Level")) rest.erase(at, 5);
    try {
        std::size_t used = 0;
        int n = std::stoi(rest, &used);
        // stoi stops at the first non-digit: "3b" would pass as 3 with one of two characters used,
        // so leftovers count as failure.
        if (used != rest.size()) throw std::invalid_argument(rest);
        m_LevelIndex = n;
    } catch (const std::exception&) {
        // "LevelFinish" or "LevelFail" opened directly: no level number to take.
        Log::Warning("Scene " + m_SceneName.Get() + " has no level number", this);
        // m_LevelIndex keeps its former value here.
        return;
    }
    Log::Info(m_SceneName.Get(), this);
}

std::string LevelManager::GetLevelName() const { return SceneManager::GetActiveSceneName(); }

void LevelManager::LoadIntro() {
    m_SceneName = "Intro";
    SceneManager::LoadScene("Intro");
}

void LevelManager::LoadScene(int id) {
    m_SceneName = "Level" + std::to_string(id);
    m_LevelIndex = id;
    SceneManager::LoadScene(m_SceneName.Get());
}

void LevelManager::RestartLevel() { SceneManager::LoadScene(m_SceneName.Get()); }

void LevelManager::LoadMenu() {
    m_SceneName = "Menu";
    SceneManager::LoadScene("Menu");
}

void LevelManager::LoadNextLevel() {
    m_LevelIndex += 1;
    m_SceneName = "Level" + std::to_string(m_LevelIndex.Get());
    SceneManager::LoadScene(m_SceneName.Get());
}

// The finish and fail scenes are added over the level and leave m_SceneName alone, so a restart
// still loads the level itself.
void LevelManager::LoadFinishScene() { SceneManager::LoadScene("LevelFinish", LoadSceneMode::Additive); }
void LevelManager::UnloadFinishScene() { SceneManager::UnloadSceneAsync("LevelFinish"); }
void LevelManager::LoadFailScene() { SceneManager::LoadScene("LevelFail", LoadSceneMode::Additive); }
void LevelManager::UnloadFailScene() { SceneManager::UnloadSceneAsync("LevelFail"); }

