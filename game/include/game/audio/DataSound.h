#pragma once
#include "game/audio/DataSoundBase.h"

// An entry with one clip.
class DataSound : public DataSoundBase {
public:
    std::shared_ptr<const AudioClip> m_AudioClip;
    std::shared_ptr<const AudioClip> GetClip() override { return m_AudioClip; }
};
