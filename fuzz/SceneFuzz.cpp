// Scene files: any bytes as content/scenes/Fuzz.json, loaded and played for
// a few frames. A broken file must fail with an error line, never crash.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::WriteFile(fuzz::ContentDir() + "/scenes/Fuzz.json", {reinterpret_cast<const char*>(data), size});
    auto engine = fuzz::MakeEngine();
    if (engine->LoadSceneNow("Fuzz"))
        for (int i = 0; i < 3; ++i) engine->Tick(1.0f / 60.0f);
    return 0;
}
