#pragma once
// Plays a video clip (Theora in Ogg) into a texture of the TextureStore, so
// canvas images and materials show it by its key. Time runs unscaled, so a
// paused game still plays its videos; frames are decoded on the main thread
// as they fall due. While it plays the screen is kept from sleeping. While its
// target camera (if it has one) is switched off, the video holds still.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/ImageData.h"

class Camera;
class TheoraDecoder;

struct VideoClip {
    std::string name;
    std::shared_ptr<const std::vector<std::uint8_t>> data;  // the Ogg file's bytes
};

class VideoPlayer : public Component {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    std::string targetTexture = "video:main";
    bool isLooping = false;
    float playbackSpeed = 1.0f;
    Ref<Camera> targetCamera;
    std::shared_ptr<const VideoClip> clip;

    Event<VideoPlayer&> loopPointReached;                   // the end of the clip was reached
    Event<VideoPlayer&, const std::string&> errorReceived;  // the clip cannot be played

    void Play();
    void Stop();
    bool isPlaying() const { return m_Playing; }
    double time() const { return m_Time; }
    long long frame() const { return m_Frame; }  // frames shown so far
    int width() const { return m_Picture.width; }
    int height() const { return m_Picture.height; }

    void OnFrame() override;
    void OnDisable() override;

private:
    bool Open(std::string& error);
    void Fail(const std::string& error);
    void Finish();
    void KeepAwake(bool awake);
    void Publish();

    std::unique_ptr<TheoraDecoder> m_Decoder;
    ImageData m_Picture;
    double m_Time = 0.0;
    long long m_Frame = 0;
    bool m_Playing = false;
    bool m_KeepingAwake = false;
    int m_SleepBefore = 0;
};
