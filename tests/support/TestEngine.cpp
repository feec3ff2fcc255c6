/*
 * Runs an engine on a data folder that is deleted at the end, even one the caller named, and keeps
 * the adjusted config so that a restart gets the same folder and systems.
 */
#include "support/TestEngine.h"

#include <unistd.h>

#include <atomic>

#include "engine/runtime/StandardSystems.h"

std::string MakeTempDir(const std::string& prefix) {
    static std::atomic<int> counter{0};
    auto dir = std::filesystem::temp_directory_path() /
               (prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

TestEngine::TestEngine(EngineConfig config) : m_Config(std::move(config)) {
    m_DataDir = m_Config.dataDir.empty() ? MakeTempDir() : m_Config.dataDir;
    m_Config.dataDir = m_DataDir;
    m_Config.headless = true;
    // Tests that name no systems get the game's, headless.
    if (m_Config.systems.empty()) m_Config.systems = StandardSystems();
    m_Engine = std::make_unique<Engine>(m_Config);
}

TestEngine::~TestEngine() {
    m_Engine.reset();
    std::error_code ec;
    std::filesystem::remove_all(m_DataDir, ec);
}

void TestEngine::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) m_Engine->Tick(dt);
}

void TestEngine::Seconds(double seconds, float dt) {
    // The tolerance keeps a rounding shortfall from costing an extra frame.
    double end = Time::time() + seconds;
    while (Time::time() < end - 1e-9) m_Engine->Tick(dt);
}

void TestEngine::Restart() {
    // Without this the new engine would be built while the old one still lived on the same folder.
    m_Engine.reset();
    m_Engine = std::make_unique<Engine>(m_Config);
}
