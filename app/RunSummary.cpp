#include "RunSummary.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"

bool WriteRunSummary(const std::string& path, Engine& engine, long long frames) {
    OrderedJson j;
    j["frames"] = frames;
    j["game_time"] = Time::time;
    j["active_scene"] = engine.ActiveSceneName();
    OrderedJson scenes = OrderedJson::array();
    for (Scene* s : engine.LoadedScenes()) scenes.push_back(s->name);
    j["loaded_scenes"] = scenes;
    j["errors"] = Log::ErrorCount();
    j["warnings"] = Log::WarningCount();
    return WriteFileAtomic(path, j.dump(2) + "\n");
}
