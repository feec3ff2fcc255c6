/*
 * The base sound entry has no clip to give: GetClip answers null.
 */
#include "game/audio/DataSoundBase.h"

#include "engine/audio/AudioClip.h"

std::shared_ptr<const AudioClip> DataSoundBase::GetClip() { return nullptr; }
