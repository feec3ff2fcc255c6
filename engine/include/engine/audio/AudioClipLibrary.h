#pragma once
// Clips of content/audio by name ("L_Coin" -> content/audio/L_Coin.wav),
// loaded once and shared. A clip that cannot be loaded is reported once and
// reads as none from then on, so play goes on without it.
#include <memory>
#include <string>

class AudioClip;

class AudioClipLibrary {
public:
    static std::shared_ptr<const AudioClip> Load(const std::string& name);
    // Like Load, but throws AudioError instead of logging (for data loaders
    // that report bad assets themselves).
    static std::shared_ptr<const AudioClip> LoadOrThrow(const std::string& name);
    static std::string PathOf(const std::string& name);
    static void Clear();
};
