// Templates: any bytes as content/templates/Fuzz.json, made into an object
// at run time (as a spawner does) and played for a few frames.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteFile(fuzz::ContentDir() + "/templates/Fuzz.json", {reinterpret_cast<const char*>(data), size});
    auto engine = fuzz::MakeEngine();
    engine->RegisterScene("Stage", Json::parse(R"({"objects": [{"name": "Stage"}]})"));
    if (!engine->LoadSceneNow("Stage")) __builtin_trap();
    if (engine->InstantiateTemplate("Fuzz"))
        for (int i = 0; i < 3; ++i) engine->Tick(1.0f / 60.0f);
    return 0;
}
