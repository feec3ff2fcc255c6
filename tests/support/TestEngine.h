#pragma once
// A headless engine for one test, with its own empty data folder.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"

std::string MakeTempDir(const std::string& prefix = "hh-test");

class TestEngine {
public:
    explicit TestEngine(EngineConfig config = {});
    ~TestEngine();
    Engine& engine() { return *m_Engine; }
    Engine* operator->() { return m_Engine.get(); }
    const std::string& dataDir() const { return m_DataDir; }
    // Runs frames of dt seconds (default 1/60).
    void Frames(int n, float dt = 1.0f / 60.0f);
    // Runs until game time has advanced by seconds.
    void Seconds(double seconds, float dt = 1.0f / 60.0f);
    // Replaces the engine with a new one on the same data folder (a restart).
    void Restart();

private:
    EngineConfig m_Config;
    std::string m_DataDir;
    std::unique_ptr<Engine> m_Engine;
};
