#pragma once
// Owns the order of scenes and the number of the level being played. Its
// state is class-wide, so it outlives any one instance.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/RunLocal.h"

class LevelManager : public Component {
public:
    static inline Ref<LevelManager> m_Instance;
    // Class-wide for the run: they outlive every instance, and a new run
    // (engine) starts from empty and 0.
    static inline RunLocal<std::string> m_SceneName;
    static inline RunLocal<int> m_LevelIndex{0};
    static constexpr int kMaxLevel = 10;

    static LevelManager* GetInstance();

    void OnCreate() override;

    int GetLevelIndex() const { return m_LevelIndex; }
    std::string GetLevelName() const;
    void LoadIntro();
    void LoadScene(int id);
    void RestartLevel();
    void LoadMenu();
    void LoadNextLevel();
    bool CanLoadNextLevel() const { return m_LevelIndex + 1 <= kMaxLevel; }
    void LoadFinishScene();
    void UnloadFinishScene();
    void LoadFailScene();
    void UnloadFailScene();
};
