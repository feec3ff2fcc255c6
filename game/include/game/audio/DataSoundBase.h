#pragma once
// One entry of the sound table: the identifier it answers to, and its clip.
#include <memory>
#include <string>

class AudioClip;

class DataSoundBase {
public:
    virtual ~DataSoundBase() = default;
    std::string m_SoundEnum;

    // The clip to play now; the base has none.
    virtual std::shared_ptr<const AudioClip> GetClip();
};
