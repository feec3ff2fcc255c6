// A scene (or an outer template) giving a reference field of a template's
// component a new value replaces what the template said: a shorter list is
// not written past its end, and null or "" clears the target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "support/TestEngine.h"

namespace {
struct RefHolder : Component {
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> list;
};
HH_COMPONENT(RefHolder).Field("target", &RefHolder::target).Field("list", &RefHolder::list);

class ReferenceOverrides : public ::testing::Test {
protected:
    static EngineConfig Config() {
        EngineConfig c;
        c.contentDir = HATHEIST_TEST_FIXTURES "/scenes";
        return c;
    }
    // The objects a holder's list points to, by path ("" for an empty entry).
    static std::vector<std::string> ListPaths(const RefHolder& h) {
        std::vector<std::string> out;
        for (const Ref<GameObject>& r : h.list) out.push_back(r ? r->transform.Path() : "");
        return out;
    }
    static std::string TargetPath(const RefHolder& h) { return h.target ? h.target->transform.Path() : ""; }
    TestEngine te{Config()};
};

TEST_F(ReferenceOverrides, LaterValuesReplaceTheTemplatesReferences) {
    LogCapture log;
    ASSERT_TRUE(te->LoadSceneNow("RefOverrides"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0);

    struct Case {
        const char* object;
        std::string target;
        std::vector<std::string> list;
    };
    const Case cases[] = {
        // The template's own values where nothing overrides them.
        {"Shrunk/Lid", "Shrunk/Lid/Knob", {"Shrunk", "Shrunk/Lid/Knob"}},
        {"ByPath", "ByPath/Lid", {"ByPath/Lid", "ByPath", "ByPath/Lid/Knob"}},
        // A scene's components entry on the instance.
        {"Shrunk", "Shrunk/Lid", {"Elsewhere"}},
        {"Emptied", "Emptied/Lid", {}},
        {"Cleared", "", {"", "Elsewhere", ""}},
        // The instance's overrides map, by child path.
        {"ByPath/Lid", "", {"Elsewhere", ""}},
        // A template overriding the template it holds, relative to its own root.
        {"Shelf/Inner", "", {"Shelf/Board"}},
        {"Shelf/Inner/Lid", "", {"", "Shelf/Board"}},
        // ... and the scene overriding that again through a nested child path.
        {"Shelf2/Inner", "Elsewhere", {"Shelf2/Board"}},
        {"Shelf2/Inner/Lid", "Shelf2/Board", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        GameObject* go = FindGameObject(c.object);
        ASSERT_NE(go, nullptr);
        ASSERT_EQ(go->GetComponents<RefHolder>().size(), 1u);
        const RefHolder& h = *go->GetComponent<RefHolder>();
        EXPECT_EQ(TargetPath(h), c.target);
        EXPECT_EQ(ListPaths(h), c.list);
    }
}

TEST_F(ReferenceOverrides, InstancesMadeAtRunTimeOverrideAlike) {
    te->RegisterScene("Empty", Json::parse(R"({"objects": [{"name": "Elsewhere"}]})"));
    ASSERT_TRUE(te->LoadSceneNow("Empty"));
    GameObject* go = te->InstantiateJson(Json::parse(R"({"template": "RefCrate", "name": "Made",
        "components": [{"type": "RefHolder", "target": "", "list": [null]}],
        "overrides": {"Lid": {"components": [{"type": "RefHolder", "list": ["Elsewhere"]}]}}})"),
                                         "test");
    ASSERT_NE(go, nullptr);
    const RefHolder& root = *go->GetComponent<RefHolder>();
    EXPECT_EQ(TargetPath(root), "");
    EXPECT_EQ(ListPaths(root), (std::vector<std::string>{""}));
    const RefHolder& lid = *FindGameObject("Made/Lid")->GetComponent<RefHolder>();
    EXPECT_EQ(TargetPath(lid), "Made/Lid/Knob");
    EXPECT_EQ(ListPaths(lid), (std::vector<std::string>{"Elsewhere"}));
}

TEST_F(ReferenceOverrides, AWrongValueForAReferenceStillFailsTheLoad) {
    // Overriding with a value that is not a path is an error, not a silent clear.
    te->RegisterScene("BadRef", Json::parse(R"({"objects": [
        {"template": "RefCrate", "name": "Bad", "components": [{"type": "RefHolder", "target": 3}]}]})"));
    te->RegisterScene("BadList", Json::parse(R"({"objects": [
        {"template": "RefCrate", "name": "Bad", "components": [{"type": "RefHolder", "list": "Lid"}]}]})"));
    for (const char* scene : {"BadRef", "BadList"}) {
        SCOPED_TRACE(scene);
        LogCapture log;
        Log::SetEcho(false);
        EXPECT_FALSE(te->LoadSceneNow(scene));
        Log::SetEcho(true);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_NE(log.Texts()[0].find("object 'Bad'"), std::string::npos) << log.Texts()[0];
        EXPECT_EQ(FindGameObject("Bad"), nullptr);
    }
}
}  // namespace
