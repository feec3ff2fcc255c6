// Broken animation files: one clear error naming the file and the field,
// and the animator stays still; nothing crashes, nothing is logged again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "AnimTestSupport.h"
#include "engine/anim/Animation.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"

namespace {
// The clip starts at x = 0 and moves towards 5, so an arm resting at 0.5 would be moved off its
// place as soon as it played.
const char* kGoodClip = R"({"length": 1, "wrap": "Loop", "curves": [
    {"path": "Arm", "property": "position", "keys": [[0, [0, 0, 0]], [1, [5, 0, 0]]]}]})";

// Puts a controller's text together from its parts, so that a case can break one of them. The
// default parameters give the cases a float and a bool to misuse.
std::string MachineWith(const std::string& states, const std::string& transitions = "[]",
                        const std::string& params =
                            "[{\"name\": \"Speed\", \"type\": \"Float\"}, "
                            "{\"name\": \"Grounded\", \"type\": \"Bool\"}]") {
    return "{\"parameters\": " + params + ", \"states\": " + states + ", \"transitions\": " + transitions +
           "}";
}

// A content folder that lasts as long as the object. Declare it before the engine that reads it:
// locals are destroyed in reverse order, so the folder then goes last.
struct Files {
    std::string dir = MakeTempDir("hh-anim-content");
    void Write(const std::string& relative, const std::string& text) {
        std::filesystem::path p = std::filesystem::path(dir) / relative;
        // Paths such as anim/C/Bad.json need their folders made first, as opening a stream does
        // not create them.
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary, so the text is flushed and the file closed by the end of this
        // statement, before the engine can read it.
        std::ofstream(p) << text;
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

// Lists the animation system alone, with content read from the test's own folder.
EngineConfig OnlyAnimation(const std::string& contentDir) {
    EngineConfig c;
    c.contentDir = contentDir;
    c.systems = {MakeSystemEntry<AnimationSystem>("AnimationSystem")};
    return c;
}
}  // namespace

TEST(AnimationAssets, ABrokenFileGivesOneErrorNamingFileAndField) {
    // The controller is named as an animator names it, without the "anim/" in front or the ".json"
    // behind. Every string in mentions must occur in the one error that is logged.
    struct Case {
        const char* what;
        std::map<std::string, std::string> files;
        std::string controller;
        std::vector<std::string> mentions;
    };
    // A valid state list, for the cases whose fault lies in the transitions.
    const std::string ok = "[{\"name\": \"A\", \"clip\": \"C/Good\"}]";
    // For a broken clip the error has to lead from the controller to the cause. With keys out of
    // order it names the controller file, the state's clip field, the clip file and the key within
    // it.
    const Case cases[] = {
        {"not JSON", {{"anim/M.json", "{\"states\": ["}}, "M", {"anim/M.json", "not valid JSON"}},
        {"no such file", {}, "Missing", {"missing file anim/Missing.json"}},
        {"unknown field",
         {{"anim/M.json", MachineWith("[{\"name\": \"A\", \"clip\": \"C/Good\", \"sped\": 2}]")}},
         "M",
         {"anim/M.json", "states[0].sped", "unknown field"}},
        {"condition on a missing parameter",
         {{"anim/M.json", MachineWith(ok, "[{\"from\": \"A\", \"to\": \"A\", \"conditions\": [\"Fast\"]}]")}},
         "M",
         {"anim/M.json", "transitions[0].conditions[0]", "no parameter named 'Fast'"}},
        {"condition that cannot be read",
         {{"anim/M.json",
           MachineWith(ok, "[{\"from\": \"A\", \"to\": \"A\", \"conditions\": [\"Speed >> 1\"]}]")}},
         "M",
         {"transitions[0].conditions[0]", "Speed >> 1"}},
        {"bool compared as a number",
         {{"anim/M.json",
           MachineWith(ok, "[{\"from\": \"A\", \"to\": \"A\", \"conditions\": [\"Grounded > 0\"]}]")}},
         "M",
         {"transitions[0].conditions[0]", "'Grounded' is a bool"}},
        {"transition to a missing state",
         {{"anim/M.json", MachineWith(ok, "[{\"from\": \"A\", \"to\": \"Nowhere\", \"exitTime\": 1}]")}},
         "M",
         {"transitions[0].to", "no state named 'Nowhere'"}},
        {"blend by a bool",
         {{"anim/M.json",
           MachineWith("[{\"name\": \"A\", \"blend\": {\"parameter\": \"Grounded\", \"motions\": "
                       "[{\"clip\": \"C/Good\", \"threshold\": 0}]}}]")}},
         "M",
         {"states[0].blend.parameter", "float"}},
        {"missing clip file",
         {{"anim/M.json", MachineWith("[{\"name\": \"A\", \"clip\": \"C/Gone\"}]")}},
         "M",
         {"anim/M.json", "states[0].clip", "missing file anim/C/Gone.json"}},
        {"clip with keys out of order",
         {{"anim/M.json", MachineWith("[{\"name\": \"A\", \"clip\": \"C/Bad\"}]")},
          {"anim/C/Bad.json", R"({"curves": [{"path": "Arm", "property": "position",
                                  "keys": [[0.5, [0, 0, 0]], [0.2, [1, 0, 0]]]}]})"}},
         "M",
         {"anim/M.json", "states[0].clip", "anim/C/Bad.json", "curves[0].keys[1]",
          "key times must increase"}},
        {"clip value of the wrong size",
         {{"anim/M.json", MachineWith("[{\"name\": \"A\", \"clip\": \"C/Bad\"}]")},
          {"anim/C/Bad.json",
           R"({"curves": [{"path": "Arm", "property": "scale", "keys": [[0, [1, 1]]]}]})"}},
         "M",
         {"anim/C/Bad.json", "curves[0].keys[0][1]", "expected 3 numbers"}},
        {"clip of an unknown property",
         {{"anim/M.json", MachineWith("[{\"name\": \"A\", \"clip\": \"C/Bad\"}]")},
          {"anim/C/Bad.json",
           R"({"curves": [{"path": "Arm", "property": "colour", "keys": [[0, [1, 1, 1]]]}]})"}},
         "M",
         {"anim/C/Bad.json", "curves[0].property", "unknown property 'colour'"}},
        {"an int default past 64 bits' signed range",
         {{"anim/M.json",
           MachineWith("[{\"name\": \"A\", \"clip\": \"C/Good\"}]", "[]",
                       "[{\"name\": \"Speed\", \"type\": \"Float\"}, "
                       "{\"name\": \"Mode\", \"type\": \"Int\", \"default\": 18446744073709551615}]")}},
         "M",
         {"parameters[1].default", "out of range"}},
        {"a state machine where a clip should be",
         {{"anim/M.json", MachineWith("[{\"name\": \"A\", \"clip\": \"M\"}]")}},
         "M",
         {"states[0].clip", "anim/M.json: parameters: unknown field"}},
    };
    for (const Case& c : cases) {
        Files files;
        // Written for each case, so a reference to C/Good is never what fails.
        files.Write("anim/C/Good.json", kGoodClip);
        for (auto& [path, text] : c.files) files.Write(path, text);
        TestEngine te(OnlyAnimation(files.dir));
        GameObject* root = te->CreateObject("Root");
        GameObject* arm = te->CreateObject("Arm", &root->transform);
        // Moved off the origin, so that an arm reset to zero shows as well as one that was
        // animated.
        arm->transform.SetLocalPosition(Vec3(0.5f, 0, 0));
        LogCapture log;
        // Two animators on the same broken file, many frames: still one error.
        for (int i = 0; i < 2; ++i) {
            auto* a = root->AddComponent<Animator>();
            a->controller = c.controller;
            // Setting a parameter on an animator whose controller cannot be loaded must not add a
            // warning of its own; the warning count below checks this.
            a->SetFloat("Speed", 1.0f);
        }
        te.Frames(10);
        // An ASSERT, because the first log entry is read next and must exist.
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.what << ": " << ::testing::PrintToString(log.Texts());
        EXPECT_EQ(log.Count(LogLevel::Warning), 0) << c.what << ": " << ::testing::PrintToString(log.Texts());
        const std::string& text = log.Entries()[0].text;
        for (const std::string& m : c.mentions)
            EXPECT_NE(text.find(m), std::string::npos) << c.what << ": " << text;
        // Compared exactly, since an animator that stays still writes nothing to the arm.
        EXPECT_EQ(arm->transform.localPosition(), Vec3(0.5f, 0, 0)) << c.what << ": the animator stays still";
    }
}

TEST(AnimationAssets, ALegacyPlayerWithABrokenClipStaysStill) {
    Files files;
    files.Write("anim/C/Good.json", kGoodClip);
    // The curve list is empty, so the unknown wrap value is the one field the error names.
    files.Write("anim/C/Bad.json", R"({"wrap": "Sometimes", "curves": []})");
    TestEngine te(OnlyAnimation(files.dir));
    GameObject* root = te->CreateObject("Root");
    GameObject* arm = te->CreateObject("Arm", &root->transform);
    LogCapture log;
    auto* anim = root->AddComponent<Animation>();
    // One broken clip stops the whole player: the good one listed beside it does not play either,
    // neither by itself nor when asked for by name.
    anim->clips = {"C/Good", "C/Bad"};
    te.Frames(5);
    EXPECT_FALSE(anim->Play("Good"));
    // More frames after the refused Play, to show that neither the call nor the time that passes
    // logs the error again.
    te.Frames(5);
    ASSERT_EQ(log.Count(LogLevel::Error), 1) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(log.Contains("anim/C/Bad.json: wrap: expected \"Loop\" or \"Clamp\""));
    // Five frames of C/Good would have moved x away from 0.
    EXPECT_EQ(arm->transform.localPosition(), Vec3(0.0f));
}

TEST(AnimationAssets, AClipOnAMissingObjectWarnsOnceAndTheRestPlays) {
    AnimWorld w;
    // Two of the three curves have no target: there is no object named Tail, and the arm carries
    // no MeshRenderer for the colour.
    AnimationLibrary::RegisterClip("T/Two", Json::parse(R"({"length": 1, "wrap": "Loop", "curves": [
        {"path": "Tail", "property": "position", "keys": [[0, [1, 0, 0]]]},
        {"path": "Arm", "property": "color", "keys": [[0, [1, 0, 0]]]},
        {"path": "Arm", "property": "position", "keys": [[0, [0, 0, 0]], [1, [1, 0, 0]]]}]})"));
    // Leaves out parameters and transitions altogether; a controller with one state needs neither.
    AnimationLibrary::RegisterController("T/M",
                                         Json::parse(R"({"states": [{"name": "A", "clip": "T/Two"}]})"));
    LogCapture log;
    Animator* a = w.AddAnimator("T/M");
    for (int i = 0; i < 5; ++i) a->Advance(0.1f);
    // Both missing targets share one warning, and the four later steps do not repeat it.
    ASSERT_EQ(log.Count(LogLevel::Warning), 1) << ::testing::PrintToString(log.Texts());
    EXPECT_TRUE(LogHas(log, "'Tail'"));
    EXPECT_TRUE(LogHas(log, "'Arm (a colour needs a MeshRenderer)'"));
    // The position curve plays on regardless: 5 * 0.1 s along a rise from 0 to 1 in 1 s.
    EXPECT_NEAR(w.ArmX(), 0.5f, 1e-5f);
    // A missing target counts as a warning and not as an error, unlike the broken files above,
    // which keep the animator still.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}
