#pragma once
#include <cstdint>
#include <vector>

#include "game/audio/DataSoundBase.h"

// An entry with several clips played in turn: each request steps to the next
// one, so the first request after loading gets the second clip.
class DataSoundArray : public DataSoundBase {
public:
    std::vector<std::shared_ptr<const AudioClip>> m_AudioClip;
    std::int32_t m_Index = 0;  // clip returned last; not stored

    std::shared_ptr<const AudioClip> GetClip() override;
};
