// CameraManager: the rendering camera on and off, detaching the live virtual
// camera from the player and giving it back.
#include <gtest/gtest.h>

#include "CameraRigScene.h"
#include "engine/core/Log.h"

namespace {
// A loaded camera rig after one frame, by which time the brain has chosen CamA as the live camera.
// The pointers belong to the scene as first loaded, so a test that loads it anew must look its
// objects up again.
struct Rig {
    TestEngine te;
    CameraManager* manager = nullptr;
    VirtualCamera* a = nullptr;
    VirtualCamera* b = nullptr;
    Transform* player = nullptr;
    Rig() {
        LoadCameraRig(te);
        te.Frames(1);
        manager = CameraManager::GetInstance();
        a = On<VirtualCamera>("CamA");
        b = On<VirtualCamera>("CamB");
        player = &PlayerMove::GetInstance()->transform();
    }
};

TEST(CameraManager, FindsItselfAndTakesItsReferencesBeforeTheFirstFrame) {
    Rig rig;
    ASSERT_NE(rig.manager, nullptr);
    EXPECT_EQ(rig.manager->gameObject()->name, "Main Camera");
    EXPECT_EQ(rig.manager->m_DravikBrain.Get(), On<CameraBrain>("Main Camera"));
    EXPECT_EQ(rig.manager->m_Camera.Get(), On<Camera>("Main Camera"));
    EXPECT_EQ(rig.manager->m_PlayerTransform.Get(), rig.player);
    EXPECT_EQ(rig.manager->m_CurrentlyDisabledCamera.Get(), nullptr) << "none until the first detach";
}

TEST(CameraManager, FoundAgainAfterTheSceneIsLoadedAnew) {
    Rig rig;
    ASSERT_TRUE(rig.te->LoadSceneNow("CameraRig"));
    CameraManager* again = CameraManager::GetInstance();
    // The first manager went with the old scene. A remembered instance that was not looked up
    // again would fail these checks for a live object that is not being destroyed.
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->IsAlive());
    EXPECT_FALSE(again->gameObject()->IsDestroying());
}

TEST(CameraManager, SwitchesTheRenderingCameraOffAndOn) {
    Rig rig;
    Camera* cam = rig.manager->m_Camera.Get();
    rig.manager->EnableGameCamera(false);
    EXPECT_FALSE(cam->enabled());
    // With its camera off there is no main camera at all, so users of Camera::Main must expect
    // null.
    EXPECT_EQ(Camera::Main(), nullptr) << "nothing draws the world";
    rig.manager->EnableGameCamera(true);
    EXPECT_TRUE(cam->enabled());
    EXPECT_EQ(Camera::Main(), cam);
}

TEST(CameraManager, DetachingAimThenMovementStoresTheSameLiveCameraAndReattachingRestoresBoth) {
    Rig rig;
    rig.manager->EnableCameraAim(false);
    EXPECT_EQ(rig.manager->m_CurrentlyDisabledCamera.Get(), rig.a);
    EXPECT_EQ(rig.a->LookAt(), nullptr);
    EXPECT_EQ(rig.a->Follow(), rig.player) << "aim only";
    rig.manager->EnableCameraMovement(false);
    // CamA stays live after losing its aim target, so the second detach stores the same camera
    // again and one stored reference serves both halves.
    EXPECT_EQ(rig.manager->m_CurrentlyDisabledCamera.Get(), rig.a);
    EXPECT_EQ(rig.a->Follow(), nullptr);

    // While detached the camera holds still, whatever the player does.
    rig.te.Frames(1);
    const Vec3 held = rig.a->transform().position();
    rig.player->SetPosition(Vec3(8, 1, 8));
    rig.te.Frames(5);
    EXPECT_EQ(rig.a->transform().position(), held);

    rig.manager->EnableCameraAim(true);
    rig.manager->EnableCameraMovement(true);
    EXPECT_EQ(rig.a->Follow(), rig.player);
    EXPECT_EQ(rig.a->LookAt(), rig.player);
    EXPECT_EQ(rig.b->Follow(), rig.player) << "the other camera was never touched";
}

TEST(CameraManager, ReattachGoesToTheCameraDetachedEvenIfAnotherIsLiveNow) {
    Rig rig;
    rig.manager->EnableCameraAim(false);
    rig.manager->EnableCameraMovement(false);
    // The higher priority makes CamB live at the next frame, while the stored reference still
    // points to CamA. Giving the targets back to whichever camera is live would leave CamA
    // detached and overwrite CamB's cleared aim.
    rig.b->priority = 20;
    rig.te.Frames(1);
    ASSERT_EQ(rig.manager->m_DravikBrain->ActiveVirtualCamera(), rig.b);
    rig.b->SetLookAt(nullptr);  // a stranger's change, to see it is left alone
    rig.manager->EnableCameraAim(true);
    rig.manager->EnableCameraMovement(true);
    EXPECT_EQ(rig.a->Follow(), rig.player);
    EXPECT_EQ(rig.a->LookAt(), rig.player);
    EXPECT_EQ(rig.b->LookAt(), nullptr);
}

TEST(CameraManager, ReattachWithoutADetachWarnsAndChangesNothing) {
    struct Case {
        const char* name;
        bool destroyDetached;
    };
    for (const Case& c : {Case{"never detached", false}, Case{"the detached camera is gone", true}}) {
        SCOPED_TRACE(c.name);
        Rig rig;
        if (c.destroyDetached) {
            rig.manager->EnableCameraMovement(false);
            Destroy(rig.a->gameObject());
            // The frame lets the destruction take effect. The stored reference then counts as
            // empty, and this case must behave like the one where nothing was ever detached.
            rig.te.Frames(1);
        }
        LogCapture log;
        rig.manager->EnableCameraMovement(true);
        rig.manager->EnableCameraAim(true);
        // One warning for each of the two calls. CamB keeps its targets, which shows that the
        // manager does not fall back on another camera.
        EXPECT_EQ(log.Count(LogLevel::Warning), 2);
        EXPECT_EQ(rig.b->Follow(), rig.player);
        EXPECT_EQ(rig.b->LookAt(), rig.player);
    }
}

TEST(CameraManager, DetachWithNoLiveCameraRemembersNone) {
    Rig rig;
    rig.a->SetEnabled(false);
    rig.b->SetEnabled(false);
    // The brain needs a frame to notice that both cameras are off. The detach then has no live
    // camera to work on and must store none instead of failing.
    rig.te.Frames(1);
    rig.manager->EnableCameraMovement(false);
    EXPECT_EQ(rig.manager->m_CurrentlyDisabledCamera.Get(), nullptr);
    LogCapture log;
    rig.manager->EnableCameraMovement(true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "CameraManager: no detached camera to give the follow target back to"));
}

TEST(CameraManager, CallsBeforeItsFirstFrameStillReachTheCamera) {
    TestEngine te;
    LoadCameraRig(te);
    CameraManager* manager = CameraManager::GetInstance();
    ASSERT_NE(manager, nullptr);
    // No frame has run yet, so the manager cannot rely on its first frame to find the camera; the
    // call has to reach it straight after loading.
    manager->EnableGameCamera(false);
    EXPECT_FALSE(On<Camera>("Main Camera")->enabled());
    te.Frames(1);
    EXPECT_FALSE(On<Camera>("Main Camera")->enabled()) << "starting does not switch it back on";
}
}  // namespace
