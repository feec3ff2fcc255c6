#pragma once
// Clips of content/audio by name, loaded once and shared: "L_Coin" is
// content/audio/L_Coin.wav or, when there is no such file, L_Coin.ogg; a
// name with its ending (".wav", ".ogg") is that file. A clip that cannot be
// loaded is reported once and reads as none from then on, so play goes on
// without it.
#include <memory>
#include <string>

class AudioClip;

class AudioClipLibrary {
public:
    static std::shared_ptr<const AudioClip> Load(const std::string& name);
    // Like Load, but throws AudioError instead of logging (for data loaders
    // that report bad assets themselves).
    static std::shared_ptr<const AudioClip> LoadOrThrow(const std::string& name);
    // The file a name stands for; empty when none of its files exists.
    static std::string PathOf(const std::string& name);
    static void Clear();
};
