/*
 * Plays a clip by decoding its frames in step with unscaled time and registering the newest
 * picture under targetTexture. Play opens the decoder and shows the first frame, OnFrame decodes
 * whatever has come due, and Finish either reopens the clip or stops. The screen is kept awake
 * from Play until Stop, and errors pass through Fail, which stops first and then reports.
 */
#include "engine/services/VideoPlayer.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/TextureStore.h"
#include "engine/services/TheoraDecoder.h"

HH_COMPONENT(VideoPlayer)
    .Field("targetTexture", &VideoPlayer::targetTexture)
    .Field("isLooping", &VideoPlayer::isLooping)
    .Field("playbackSpeed", &VideoPlayer::playbackSpeed)
    .Field("targetCamera", &VideoPlayer::targetCamera);

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() { KeepAwake(false); }

void VideoPlayer::KeepAwake(bool awake) {
    // Without this guard a second call with true would save kNeverSleep as the value to restore.
    if (awake == m_KeepingAwake) return;
    m_KeepingAwake = awake;
    if (awake) {
        m_SleepBefore = Screen::SleepTimeout();
        Screen::SetSleepTimeout(Screen::kNeverSleep);
    } else {
        Screen::SetSleepTimeout(m_SleepBefore);
    }
}

void VideoPlayer::Publish() { TextureStore::Register(targetTexture, m_Picture); }

bool VideoPlayer::Open(std::string& error) {
    if (!clip || !clip->data) {
        error = "no video clip is set";
        return false;
    }
    m_Decoder = std::make_unique<TheoraDecoder>();
    if (!m_Decoder->Open(clip->data, error)) return false;
    m_Time = 0.0;
    m_Frame = 0;
    return true;
}

void VideoPlayer::Play() {
    if (m_Playing) return;
    std::string error;
    if (!Open(error)) {
        Fail(error);
        return;
    }
    m_Playing = true;
    KeepAwake(true);
    // The first picture at once, so nothing stale is drawn before it.
    switch (m_Decoder->Next(m_Picture, error)) {
        case TheoraDecoder::Result::Frame:
            m_Frame = 1;
            Publish();
            break;
        case TheoraDecoder::Result::End:
            Fail("the video has no frames");
            break;
        case TheoraDecoder::Result::Error:
            Fail(error);
            break;
    }
}

void VideoPlayer::Stop() {
    m_Playing = false;
    m_Decoder.reset();
    KeepAwake(false);
}

void VideoPlayer::Fail(const std::string& error) {
    // Stopping comes first so that an error handler may call Play again.
    Stop();
    Log::Warning("Video " + (clip ? clip->name : std::string("(none)")) + ": " + error, this);
    errorReceived.Invoke(*this, error);
}

void VideoPlayer::Finish() {
    // Open sets time and frame count back to zero, so the first picture of the new round is left
    // to a later OnFrame.
    if (isLooping) {
        std::string error;
        if (!Open(error)) {
            Fail(error);
            return;
        }
        loopPointReached.Invoke(*this);
        return;
    }
    Stop();
    loopPointReached.Invoke(*this);
}

void VideoPlayer::OnFrame() {
    if (!m_Playing) return;
    // A disabled target camera pauses the video: time does not advance, so nothing is skipped on
    // return.
    if (Camera* cam = targetCamera.Get(); cam && !cam->isActiveAndEnabled()) return;
    m_Time += static_cast<double>(Time::unscaledDeltaTime()) * playbackSpeed;
    // Frame 1 is due at time 0, hence the + 1: 0.1 s at 25 frames a second is 2.5, so three frames
    // are due.
    const long long due = static_cast<long long>(std::floor(m_Time * m_Decoder->FramesPerSecond())) + 1;
    bool changed = false;
    // Late frames are all decoded, since later ones build on them, but just the last is published.
    while (m_Playing && m_Frame < due) {
        std::string error;
        switch (m_Decoder->Next(m_Picture, error)) {
            case TheoraDecoder::Result::Frame:
                ++m_Frame;
                changed = true;
                break;
            case TheoraDecoder::Result::End:
                if (changed) Publish();
                Finish();
                return;
            case TheoraDecoder::Result::Error:
                Fail(error);
                return;
        }
    }
    if (changed) Publish();
}

void VideoPlayer::OnDisable() {
    if (m_Playing) Stop();
}
