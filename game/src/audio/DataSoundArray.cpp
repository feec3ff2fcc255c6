#include "game/audio/DataSoundArray.h"

#include "engine/audio/AudioClip.h"

std::shared_ptr<const AudioClip> DataSoundArray::GetClip() {
    // Loading refuses empty arrays; this guard keeps a table built in code from dividing by zero.
    if (m_AudioClip.empty()) return nullptr;
    const auto count = static_cast<std::int32_t>(m_AudioClip.size());
    m_Index = (m_Index + 1) % count;
    if (m_Index < 0) m_Index += count;
    return m_AudioClip[static_cast<std::size_t>(m_Index)];
}
