// Values in scene files are read for what they are: a fraction, a boolean or
// a number outside the member's range where a whole number is stored, a
// boolean or an overflowing number where a real one is, fails the load with
// one error naming the file, the object and the field. Nothing is rounded,
// cast or wrapped into something that loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "support/TestEngine.h"

namespace {
enum class Grade { Low = 0, High = 1 };

// Has a field for each kind of value whose reading is tested: signed and unsigned integers, a
// float, a vector, an enum and a layer mask.
struct StrictItem : Component {
    int count = 0;
    unsigned bits = 0;
    float speed = 0.0f;
    Vec3 v3{0.0f};
    Grade grade = Grade::Low;
    LayerMask mask;
};
// The names given here are both the keys in the scene text and what the error lines are expected
// to quote as the field.
HH_COMPONENT(StrictItem)
    .Field("count", &StrictItem::count)
    .Field("bits", &StrictItem::bits)
    .Field("speed", &StrictItem::speed)
    .Field("v3", &StrictItem::v3)
    .Field("grade", &StrictItem::grade)
    .Field("mask", &StrictItem::mask);

// Each case is a scene file of its own, so errors name a real file.
class StrictValues : public ::testing::Test {
protected:
    // The folder and its "scenes" subfolder are made before the engine, which gets them as its
    // content directory. "Blank" is registered from memory and needs no file; tests load it to
    // start from a scene without objects.
    StrictValues() : m_Content(MakeTempDir("hh-strict")) {
        std::filesystem::create_directories(m_Content + "/scenes");
        EngineConfig c;
        c.contentDir = m_Content;
        m_Engine = std::make_unique<TestEngine>(c);
        engine().RegisterScene("Blank", Json::parse(R"({"objects": []})"));
    }
    ~StrictValues() override {
        // The engine goes first, so that it is not running on a content folder that has been
        // deleted.
        m_Engine.reset();
        std::filesystem::remove_all(m_Content);
    }
    // Writes scenes/<name>.json holding "Holder" with the child `item`.
    void WriteScene(const std::string& name, const std::string& item) {
        // The item is pasted in as raw text and not built as a Json value, so the engine's own
        // parser sees numbers such as 1e300 or 1.0 just as they are spelled. The stream is a
        // temporary and closes at the end of the statement, so the file is complete before a load
        // reads it.
        std::ofstream(m_Content + "/scenes/" + name + ".json")
            << R"({"objects": [{"name": "Holder", "children": [)" << item << "]}]}";
    }
    Engine& engine() { return m_Engine->engine(); }

    std::string m_Content;
    std::unique_ptr<TestEngine> m_Engine;
};

// Writes each bad object into its own scene file, loads it and expects a refusal with exactly one
// error line. That line must name the file, the object and the field and give the reason, and no
// object may remain from the failed load.
TEST_F(StrictValues, MistypedValuesFailWithOneErrorNamingFileObjectAndField) {
    struct Case {
        const char* item;  // the object under "Holder"
        const char* field;
        // A piece of the message, not the whole of it, so wording around it can change without
        // breaking the case.
        const char* reason;
    };
    // Many of the numbers would look fine after a cast. The layer 4294967304 is 2^32 + 8 and would
    // wrap to 8, a legal layer; 4294967298 would wrap to 2. 1e39 fits a double but not a float,
    // whose largest value is about 3.4e38. The reasons show the order of the checks: 1e300 is
    // turned down as no whole number, 4294967304 as out of range for the type, and 32 only by the
    // narrower limit of 0 to 31. Being spelled as a fraction is enough to fail, as 1.0 for
    // "interpolation" shows.
    const Case cases[] = {
        // Object values.
        {R"({"name": "Item", "layer": 8.9})", "layer", "whole number"},
        {R"({"name": "Item", "layer": true})", "layer", "whole number"},
        {R"({"name": "Item", "layer": "8"})", "layer", "whole number"},
        {R"({"name": "Item", "layer": 1e300})", "layer", "whole number"},
        {R"({"name": "Item", "layer": 4294967304})", "layer", "out of range"},
        {R"({"name": "Item", "layer": 32})", "layer", "0 to 31"},
        {R"({"name": "Item", "layer": -1})", "layer", "0 to 31"},
        {R"({"name": "Item", "active": 1})", "active", "true or false"},
        {R"({"name": "Item", "tag": 5})", "tag", "text"},
        {R"({"name": "Item", "position": [1e300, 0, 0]})", "position", "out of range"},
        {R"({"name": "Item", "scale": [1, true, 1]})", "scale", "number"},
        {R"({"name": "Item", "rotation": [0, 0, 0, 0]})", "rotation", "quaternion"},
        {R"({"name": "Item", "rotation": [0, 1e39, 0]})", "rotation", "out of range"},
        {R"({"name": "Item", "rotation": [0, 90]})", "rotation", "Euler"},
        // Plain fields.
        {R"({"name": "Item", "components": [{"type": "StrictItem", "count": 8.9}]})", "count",
         "whole number"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "count": true}]})", "count",
         "whole number"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "count": 1e300}]})", "count",
         "whole number"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "count": 4294967297}]})", "count",
         "out of range"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "count": -2147483649}]})", "count",
         "out of range"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "bits": -1}]})", "bits", "out of range"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "speed": true}]})", "speed", "number"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "speed": 1e300}]})", "speed",
         "out of range"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "v3": [0, 0, 1e39]}]})", "v3",
         "out of range"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "grade": 1.5}]})", "grade",
         "whole number"},
        // Layer masks: a number or a list of layers, never wrapped.
        {R"({"name": "Item", "components": [{"type": "StrictItem", "mask": 18446744073709551615}]})", "mask",
         "out of range"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "mask": 4294967296}]})", "mask",
         "out of range"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "mask": [4294967296]}]})", "mask", "0-31"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "mask": [-1]}]})", "mask", "0-31"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "mask": [true]}]})", "mask", "0-31"},
        // The engine's own components with hand-written readers.
        {R"({"name": "Item", "components": [{"type": "BoxCollider", "size": [1e300, 1, 1]}]})", "size",
         "out of range"},
        {R"({"name": "Item", "components": [{"type": "BoxCollider", "center": [0, 0, 1e39]}]})", "center",
         "out of range"},
        {R"({"name": "Item", "components": [{"type": "SphereCollider", "radius": true}]})", "radius",
         "number"},
        {R"({"name": "Item", "components": [{"type": "CapsuleCollider", "height": 1e300}]})", "height",
         "out of range"},
        {R"({"name": "Item", "components": [{"type": "CapsuleCollider", "direction": 1.5}]})", "direction",
         "whole number"},
        {R"({"name": "Item", "components": [{"type": "CapsuleCollider", "direction": 4294967297}]})",
         "direction", "out of range"},
        {R"({"name": "Item", "components": [{"type": "SphereCollider", "material": {"bounciness": true}}]})",
         "material", "number"},
        {R"({"name": "Item", "components": [{"type": "SphereCollider", "material": {"frictionCombine": 4294967298}}]})",
         "material", "out of range"},
        {R"({"name": "Item", "components": [{"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 2.5]}]})",
         "triangles", "whole number"},
        {R"({"name": "Item", "components": [{"type": "MeshCollider", "vertices": [[0,0,0],[1,0,0],[0,0,1]], "triangles": [0, 1, 4294967298]}]})",
         "triangles", "out of range"},
        {R"({"name": "Item", "components": [{"type": "Rigidbody", "interpolation": 1.0}]})", "interpolation",
         "whole number"},
        {R"({"name": "Item", "components": [{"type": "Rigidbody", "interpolation": true}]})", "interpolation",
         "whole number"},
        {R"({"name": "Item", "components": [{"type": "Rigidbody", "constraints": 4294967298}]})",
         "constraints", "out of range"},
        {R"({"name": "Item", "components": [{"type": "Rigidbody", "constraints": -1}]})", "constraints",
         "out of range"},
        {R"({"name": "Item", "components": [{"type": "MeshRenderer", "color": [1, 1, 1, 1e39]}]})", "color",
         "out of range"},
        {R"({"name": "Item", "components": [{"type": "MeshRenderer", "textureScale": [1, false]}]})",
         "textureScale", "number"},
        {R"({"name": "Item", "components": [{"type": "Environment", "fogStart": true}]})", "fogStart",
         "number"},
        {R"({"name": "Item", "components": [{"type": "Environment", "ambient": [1, 1, 1]}]})", "ambient",
         "4 numbers"},
        {R"({"name": "Item", "components": [{"type": "Image", "fillMethod": 4294967297}]})", "fillMethod",
         "out of range"},
        {R"({"name": "Item", "components": [{"type": "Text", "alignment": true}]})", "alignment",
         "alignment"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.item);
        // Numbered names give each case a file of its own, which the error is then expected to
        // name, such as scenes/Case0.json.
        std::string scene = "Case" + std::to_string(i);
        WriteScene(scene, c.item);
        // Starts each case from an empty scene, so that finding no "Holder" at the end says
        // something about this load and not about an earlier one.
        ASSERT_TRUE(engine().LoadSceneNow("Blank"));
        // Created after "Blank" has loaded, so the single line allowed can only come from the case
        // itself.
        LogCapture log;
        Log::SetEcho(false);
        EXPECT_FALSE(engine().LoadSceneNow(scene));
        // Turned on again before any check that could leave the test early, or later tests would
        // run without log output.
        Log::SetEcho(true);
        // The checks below read the first entry, so there has to be one. Recording a failure and
        // moving on, unlike a fatal assertion, still lets the remaining cases run.
        if (log.Entries().size() != 1u) {
            ADD_FAILURE() << log.Entries().size() << " log lines";
            continue;
        }
        const std::string& line = log.Entries()[0].text;
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
        // For the first case these are "scenes/Case0.json", "'Holder/", "field 'layer'" and "whole
        // number". The opening quote in the second shows that the object is named by its path from
        // the root, not just as "Item".
        for (const std::string& m : {"scenes/" + scene + ".json", std::string("'Holder/"),
                                     "field '" + std::string(c.field) + "'", std::string(c.reason)})
            EXPECT_NE(line.find(m), std::string::npos) << m << " in: " << line;
        // The parent is valid in every case, so finding it would mean the load had kept the good
        // part of a file it refused.
        EXPECT_EQ(FindGameObject("Holder"), nullptr) << "nothing of a broken file stays";
    }
}

// The other side of the strict rules: values right at the limits, or close to them, must load
// without an error and arrive unchanged. A check made one step too tight would fail here.
TEST_F(StrictValues, ValuesInRangeStillLoad) {
    struct Case {
        const char* item;
        // Gets the loaded "Item" and compares its members with what the text said.
        std::function<void(GameObject&)> check;
    };
    // The checks below capture this by reference, which works because it lives until the end of
    // the test. They use the pointer it returns without testing it, so a case that calls it has to
    // list a StrictItem among its components.
    auto item = [](GameObject& go) { return go.GetComponent<StrictItem>(); };
    // Pairs with the table of refusals: layers 0 and 31 pass where -1 and 32 fail, and 3.4e38
    // still fits a float where 1e39 does not. The int and unsigned fields are given their exact
    // limits.
    const Case cases[] = {
        {R"({"name": "Item", "layer": 31, "active": false, "rotation": [0, 0, 0, 2]})",
         [](GameObject& go) {
             EXPECT_EQ(go.layer, 31);
             EXPECT_FALSE(go.activeSelf());
             // The file says [0, 0, 0, 2], which is not of unit length. It is scaled to length one
             // on loading, so w becomes 2 / 2 = 1; only a quaternion of all zeros, which has no
             // direction, is refused.
             EXPECT_NEAR(go.transform.localRotation().w, 1.0f, 1e-6f);
         }},
        {R"({"name": "Item", "layer": 0, "position": [-3.4e38, 0, 3.4e38]})",
         [](GameObject& go) {
             EXPECT_EQ(go.layer, 0);
             EXPECT_FLOAT_EQ(go.transform.localPosition().z, 3.4e38f);
         }},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "count": -2147483648, "bits": 4294967295, "speed": -3e38, "grade": 1}]})",
         [&](GameObject& go) {
             // Written as a subtraction because 2147483648 does not fit an int, so the literal
             // with a minus in front would have a wider type.
             EXPECT_EQ(item(go)->count, -2147483647 - 1);
             EXPECT_EQ(item(go)->bits, 4294967295u);
             EXPECT_FLOAT_EQ(item(go)->speed, -3e38f);
             EXPECT_EQ(item(go)->grade, Grade::High);
         }},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "count": 2147483647, "mask": -1}]})",
         [&](GameObject& go) {
             EXPECT_EQ(item(go)->count, 2147483647);
             // A mask takes -1 as all bits set, the same result as 4294967295 in the next case.
             // The plain unsigned field "bits" and the "constraints" of a Rigidbody refuse -1.
             EXPECT_EQ(item(go)->mask, LayerMask::Everything());
         }},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "mask": 4294967295}]})",
         [&](GameObject& go) { EXPECT_EQ(item(go)->mask, LayerMask::Everything()); }},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "mask": [0, 31]}]})",
         [&](GameObject& go) {
             // A list names layer numbers, not bits, so [0, 31] sets the lowest and the highest
             // bit of the mask.
             EXPECT_EQ(item(go)->mask, LayerMask::Of({0, 31}));
         }},
        {R"({"name": "Item", "components": [{"type": "CapsuleCollider", "direction": 2}, {"type": "Rigidbody", "interpolation": 1, "constraints": 126}]})",
         [](GameObject& go) {
             EXPECT_EQ(go.GetComponent<CapsuleCollider>()->direction(), 2);
             EXPECT_EQ(go.GetComponent<Rigidbody>()->interpolation, RigidbodyInterpolation::Interpolate);
             // 126 is 2 + 4 + 8 + 16 + 32 + 64, a combination of flags, so the reader has to
             // accept sums and not just single named values.
             EXPECT_EQ(go.GetComponent<Rigidbody>()->constraints, RigidbodyConstraints::FreezeAll);
         }},
        {R"({"name": "Item", "components": [{"type": "Image", "fillMethod": 3}]})",
         [](GameObject& go) { EXPECT_EQ(go.GetComponent<Image>()->fillMethod, FillMethod::Radial360); }},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].item);
        std::string scene = "Good" + std::to_string(i);
        WriteScene(scene, cases[i].item);
        LogCapture log;
        // Fatal on purpose: without a loaded scene there is no item to hand to the check.
        ASSERT_TRUE(engine().LoadSceneNow(scene));
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        GameObject* go = FindGameObject("Holder/Item");
        ASSERT_NE(go, nullptr);
        cases[i].check(*go);
    }
}
}  // namespace

namespace {
// Puts 300,000 nested arrays where a simple value belongs. The load must fail as for any other
// wrong value, with one error that names the field and stays short however large the value is.
TEST_F(StrictValues, DeeplyNestedValuesAreRefusedWithoutPrintingThemWhole) {
    // Printing a value of a few hundred thousand nested arrays would take
    // the whole stack; the error names its kind instead.
    const std::string deep = std::string(300000, '[') + std::string(300000, ']');
    struct Case {
        // A std::string, unlike in the tables above, because each item is put together at run time
        // around the deep value.
        std::string item;
        const char* field;
    };
    // Covers separate ways of reading a value: the engine's own Image and Text components, a plain
    // integer field, a layer mask and a member of the object itself. Each builds its own error, so
    // each could print the value whole.
    const Case cases[] = {
        {R"({"name": "Item", "components": [{"type": "Image", "fillMethod": )" + deep + "}]}", "fillMethod"},
        {R"({"name": "Item", "components": [{"type": "Text", "alignment": )" + deep + "}]}", "alignment"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "count": )" + deep + "}]}", "count"},
        {R"({"name": "Item", "components": [{"type": "StrictItem", "mask": )" + deep + "}]}", "mask"},
        {R"({"name": "Item", "position": )" + deep + "}", "position"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Traces the field and not the item, whose text runs to more than 600,000 characters.
        SCOPED_TRACE(cases[i].field);
        std::string scene = "Deep" + std::to_string(i);
        WriteScene(scene, cases[i].item);
        LogCapture log;
        Log::SetEcho(false);
        EXPECT_FALSE(engine().LoadSceneNow(scene));
        // Comes before the fatal check below, which would leave the test with echo still off.
        Log::SetEcho(true);
        ASSERT_EQ(log.Entries().size(), 1u);
        // The field is looked for in the whole line, but a failure prints only its first 300
        // characters, in case the line did include the value.
        EXPECT_NE(log.Texts()[0].find("field '" + std::string(cases[i].field) + "'"), std::string::npos)
            << log.Texts()[0].substr(0, 300);
        // The value alone has 600,000 characters, so a line under 400 cannot contain it, while
        // there is still room for the file, the object, the field and the reason.
        EXPECT_LT(log.Texts()[0].size(), 400u);
    }
}
}  // namespace
