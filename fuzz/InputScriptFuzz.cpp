// Input scripts: any text parsed as a script and, when it parses, played
// into a headless engine for the frames it names (up to a few seconds).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/Json.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto script = InputScript::Parse(std::string(reinterpret_cast<const char*>(data), size), error);
    if (!script) return 0;
    long long last = script->Lines().empty() ? 0 : script->Lines().back().frame;
    auto engine = fuzz::MakeEngine();
    engine->RegisterScene("Stage", Json::parse(R"({"objects": [{"name": "Stage"}]})"));
    engine->LoadSceneNow("Stage");
    engine->GetSystem<InputSystem>()->SetScript(std::move(*script));
    for (long long f = 0; f < std::min(last, 238LL) + 2; ++f) engine->Tick(1.0f / 60.0f);
    return 0;
}
