#pragma once
// Shared set-up of the particle tests: systems made from the same JSON a
// template holds, in a headless engine with the standard systems.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/particles/ParticleWorld.h"
#include "engine/render/ParticleDrawList.h"
#include "engine/render/RenderFrame.h"
#include "support/TestEngine.h"

// A system with the given fields on a new object at `pos` (fields are set
// before it starts, as a template's are).
inline ParticleSystem* MakeSystem(Json fields, Vec3 pos = Vec3(0.0f), const std::string& name = "Fx",
                                  Transform* parent = nullptr) {
    fields["type"] = "ParticleSystem";
    Json desc = {{"name", name}, {"position", {pos.x, pos.y, pos.z}}, {"components", Json::array({fields})}};
    GameObject* go = Engine::Get().InstantiateJson(desc, "particle test", parent);
    return go ? go->GetComponent<ParticleSystem>() : nullptr;
}

// Runs frames of dt until game time has reached `until`.
inline void RunUntil(TestEngine& te, double until, float dt) {
    while (Time::time() < until - 1e-9) te.Frames(1, dt);
}

// What the system would hand the renderer now.
inline std::vector<ParticleInstance> Drawn(const ParticleSystem& s) {
    ParticleDrawList list;
    s.AppendDraws(list);
    std::vector<ParticleInstance> out;
    for (std::size_t b = 0; b < list.BatchCount(); ++b)
        for (const ParticleInstance& p : list.BatchAt(b).instances) out.push_back(p);
    return out;
}
