/*
 * Gives each sound test its own engine, loads scenes into it from JSON text and opens up the audio
 * output, with small clips and table entries built in memory.
 */
#pragma once
// Shared set-up of the sound tests: a headless engine on the game's content,
// with a fresh sound-table cache.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "game/audio/DataSound.h"
#include "game/audio/DataSoundManager.h"
#include "support/TestEngine.h"

// At 1000 mono samples a second, 2 seconds make 2000 equal samples.
inline std::shared_ptr<const AudioClip> ConstantClip(const std::string& name, float seconds,
                                                     float level = 0.5f) {
    return std::make_shared<AudioClip>(name, 1000, 1,
                                       std::vector<float>(static_cast<std::size_t>(seconds * 1000), level));
}

inline std::unique_ptr<DataSound> TableEntry(const std::string& id, std::shared_ptr<const AudioClip> clip) {
    auto e = std::make_unique<DataSound>();
    e->m_SoundEnum = id;
    e->m_AudioClip = std::move(clip);
    return e;
}

class AudioSceneTest : public ::testing::Test {
protected:
    ~AudioSceneTest() override { te.reset(); }
    void Load(const std::string& name, const std::string& objectsJson) {
        // The text is spliced in as it is, so it must be a complete JSON array.
        te->engine().RegisterScene(name, Json::parse(R"({"objects":)" + objectsJson + "}"));
        ASSERT_TRUE(te->engine().LoadSceneNow(name));
    }
    AudioOutput& Out() { return AudioSystem::Get()->Output(); }
    // Counts root objects over all scenes; children are left out.
    int ObjectCount() {
        int n = 0;
        for (Scene* s : te->engine().AllScenes()) n += static_cast<int>(s->RootObjects().size());
        return n;
    }

    std::unique_ptr<TestEngine> te = std::make_unique<TestEngine>();
};
