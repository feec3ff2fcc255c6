#pragma once
// The game's hold on the level camera. It sits on the rendering camera's
// object, next to the rig's brain and the engine's Camera: switches the
// rendering camera off and on (finish, fail, continue) and detaches the live
// virtual camera from the player and back (teleports). A detach remembers the
// camera that was live; the re-attach goes back to that camera, even if
// another has become live since.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Camera;
class CameraBrain;
class Transform;
class VirtualCamera;

class CameraManager : public Component {
public:
    static inline Ref<CameraManager> m_Instance;
    Ref<Transform> m_PlayerTransform;
    Ref<CameraBrain> m_DravikBrain;
    Ref<Camera> m_Camera;
    Ref<VirtualCamera> m_CurrentlyDisabledCamera;

    static CameraManager* GetInstance();

    void EnableGameCamera(bool value);
    // false: the live virtual camera stops following the player; true: the
    // camera detached last follows the player again.
    void EnableCameraMovement(bool value);
    // The same with the camera's look-at target.
    void EnableCameraAim(bool value);

    void OnStart() override;

private:
    void TakeReferences();
    // Remembers and returns the live virtual camera (null when none).
    VirtualCamera* DetachLive();
    // The camera to re-attach, or null with a warning when there is none.
    VirtualCamera* Detached(const char* what);
};
