#pragma once
// Runs the camera rig once a frame, in the systems' late-frame step: after
// the game's late-frame work and the physics interpolation, so the cameras
// see this frame's final poses, and before audio and drawing. First every
// virtual camera that is on updates (in the order they were switched on),
// then every brain shows the live one. Nothing here allocates per frame:
// the lists change only when cameras are switched on or off.
#include <cstdint>
#include <vector>

#include "engine/core/EngineSystem.h"

class VirtualCamera;
class CameraBrain;

class CameraSystem : public EngineSystem {
public:
    void LateFrame() override;

    void Add(VirtualCamera* camera);
    void Remove(VirtualCamera* camera);
    void Add(CameraBrain* brain);
    void Remove(CameraBrain* brain);

    // Highest priority, then the most recently activated; null when none is on.
    VirtualCamera* LiveCamera() const;
    const std::vector<VirtualCamera*>& Cameras() const { return m_Cameras; }
    // A new, larger stamp for "activated now".
    std::uint64_t NextActivationStamp() { return ++m_LastStamp; }

    // The running engine's, or null.
    static CameraSystem* Current();

private:
    std::vector<VirtualCamera*> m_Cameras;
    std::vector<CameraBrain*> m_Brains;
    std::uint64_t m_LastStamp = 0;
};
