#pragma once
// Decodes a Theora video stream in an Ogg file held in memory (libtheora and
// libogg), one frame at a time, into RGBA pictures. Other streams in the
// file (sound) are skipped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/ImageData.h"

class TheoraDecoder {
public:
    enum class Result { Frame, End, Error };

    TheoraDecoder();
    ~TheoraDecoder();
    TheoraDecoder(const TheoraDecoder&) = delete;
    TheoraDecoder& operator=(const TheoraDecoder&) = delete;

    // Reads the stream's headers; false with the reason when there is no
    // usable Theora stream.
    bool Open(std::shared_ptr<const std::vector<std::uint8_t>> data, std::string& error);
    // The next frame into `out` (the same picture again for a repeated frame).
    Result Next(ImageData& out, std::string& error);

    int Width() const;  // of the shown picture
    int Height() const;
    double FramesPerSecond() const;

private:
    struct State;
    bool NextPacket(void* packet);
    std::unique_ptr<State> m_State;
};
