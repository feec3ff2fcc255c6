#pragma once
// A small level camera set-up for the camera components' tests: ground, the
// player, the rendering camera with the brain and CameraManager, and two
// virtual cameras that follow and look at the player ("CamA" live at first).
#include <gtest/gtest.h>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Camera.h"
#include "game/level/CameraManager.h"
#include "game/player/PlayerMove.h"
#include "support/TestEngine.h"

inline Json CameraRigObjects() {
    return Json::parse(R"([
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        {"name": "Main Camera", "position": [0, 5, -10],
         "components": [{"type": "Camera"}, {"type": "CameraBrain", "blendTime": 0.5}, {"type": "CameraManager"}]},
        {"name": "CamA", "components": [{"type": "VirtualCamera", "priority": 10, "m_Follow": "Player", "m_LookAt": "Player"}]},
        {"name": "CamB", "components": [{"type": "VirtualCamera", "priority": 5, "m_Follow": "Player", "m_LookAt": "Player",
                                         "followOffset": [6, 4, 0]}]},
        {"template": "Player", "position": [0, 1, 0]}
    ])");
}

inline void LoadCameraRig(TestEngine& te, Json extra = Json::array()) {
    Json objects = CameraRigObjects();
    for (auto& o : extra) objects.push_back(o);
    te->RegisterScene("CameraRig", Json{{"objects", objects}});
    ASSERT_TRUE(te->LoadSceneNow("CameraRig"));
}

template <class T>
T* On(const std::string& path) {
    GameObject* go = FindGameObject(path);
    return go ? go->GetComponent<T>() : nullptr;
}
