#pragma once
// Small worlds for the animation tests: a root object with named children,
// and clips and state machines written in the test itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "support/TestEngine.h"

// Whether a line of the log holds part.
inline bool LogHas(const LogCapture& log, const std::string& part) {
    for (const LogEntry& e : log.Entries())
        if (e.text.find(part) != std::string::npos) return true;
    return false;
}

// A clip holding one constant value on one property of one path.
inline Json ConstClip(const std::string& path, const std::string& property, Json value, float length = 1.0f,
                      const std::string& wrap = "Loop") {
    return Json{
        {"length", length},
        {"wrap", wrap},
        {"curves",
         Json::array({{{"path", path}, {"property", property}, {"keys", Json::array({{0, value}})}}})}};
}

// One float curve on position.x of path: keys (time, x).
inline Json XClip(const std::string& path, std::vector<std::pair<float, float>> keys, const std::string& wrap,
                  const std::string& interp = "linear", float length = -1.0f) {
    Json k = Json::array();
    for (auto [t, x] : keys) k.push_back(Json::array({t, Json::array({x, 0, 0})}));
    Json clip{{"wrap", wrap},
              {"curves",
               Json::array({{{"path", path}, {"property", "position"}, {"interp", interp}, {"keys", k}}})}};
    if (length >= 0.0f) clip["length"] = length;
    return clip;
}

struct AnimWorld {
    TestEngine te;
    GameObject* root = nullptr;
    GameObject* arm = nullptr;
    GameObject* leg = nullptr;
    AnimWorld() {
        root = te->CreateObject("Root");
        arm = te->CreateObject("Arm", &root->transform);
        leg = te->CreateObject("Leg", &arm->transform);  // "Arm/Leg"
    }
    Animator* AddAnimator(const std::string& controllerPath) {
        auto* a = root->AddComponent<Animator>();
        a->controller = controllerPath;
        return a;
    }
    float ArmX() const { return arm->transform.localPosition().x; }
};
