// Input as the game reads it: one-frame "down" flags, the two layers, input
// scripts and recordings.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "support/TestEngine.h"

namespace {
// Runs an action in OnFrame, and notes what the game would read afterwards.
struct Watcher : Component {
    std::function<void()> onFrame;
    std::vector<std::string> seen;
    void OnFrame() override {
        if (onFrame) onFrame();
    }
    void OnLateFrame() override {
        std::ostringstream s;
        s << Time::frameCount() << (Input::GetButtonDown("Jump") ? " down" : "") << (Input::GetButton("Jump") ? " held" : "")
          << (Input::GetButtonUp("Jump") ? " up" : "") << (Input::GetKeyDown("escape") ? " esc" : "")
          << " h=" << Input::GetAxis("Horizontal");
        for (const PointerEvent& e : Input::PointerEvents())
            s << " p" << static_cast<int>(e.type) << ":" << e.id << "@" << e.position.x << "," << e.position.y;
        seen.push_back(s.str());
    }
};

class InputFrames : public ::testing::Test {
protected:
    void SetUp() override { watcher = te->CreateObject("W")->AddComponent<Watcher>(); }
    std::string Frame() {
        te.Frames(1);
        return watcher->seen.back();
    }
    TestEngine te;
    Watcher* watcher = nullptr;
};
}  // namespace

TEST_F(InputFrames, AQueuedPressIsDownForExactlyOneFrame) {
    EXPECT_EQ(Frame(), "1 h=0");
    Input::PressDeviceButton("Jump");
    EXPECT_EQ(Frame(), "2 down held h=0");
    EXPECT_EQ(Frame(), "3 up h=0");
    EXPECT_EQ(Frame(), "4 h=0");

    Input::SetDeviceButton("Jump", true);
    EXPECT_EQ(Frame(), "5 down held h=0");
    EXPECT_EQ(Frame(), "6 held h=0");
    EXPECT_EQ(Frame(), "7 held h=0");
    Input::SetDeviceButton("Jump", false);
    EXPECT_EQ(Frame(), "8 up h=0");
}

TEST_F(InputFrames, AVirtualPressDuringAFrameCountsForTheRestOfIt) {
    te.Frames(1);
    watcher->onFrame = [] { Input::SetButtonDown("Jump"); };
    EXPECT_EQ(Frame(), "2 down held h=0");
    watcher->onFrame = nullptr;
    EXPECT_EQ(Frame(), "3 held h=0");
    watcher->onFrame = [] { Input::SetButtonUp("Jump"); };
    EXPECT_EQ(Frame(), "4 up h=0");
    watcher->onFrame = nullptr;
    EXPECT_EQ(Frame(), "5 h=0");
}

TEST_F(InputFrames, ButtonsAreHeldWhileEitherLayerHoldsThem) {
    Input::SetDeviceButton("Jump", true);
    EXPECT_EQ(Frame(), "1 down held h=0");
    Input::SetButtonDown("Jump");  // virtual press on top: not a new press
    EXPECT_EQ(Frame(), "2 held h=0");
    Input::SetDeviceButton("Jump", false);
    EXPECT_EQ(Frame(), "3 held h=0") << "the virtual layer still holds it";
    watcher->onFrame = [] { Input::SetButtonUp("Jump"); };
    EXPECT_EQ(Frame(), "4 up h=0");
}

TEST_F(InputFrames, AxesReadTheVirtualLayerWhenItIsNotZero) {
    struct Case {
        float virtualValue, deviceValue, expected;
    };
    const Case cases[] = {{0.0f, 0.5f, 0.5f}, {-1.0f, 0.5f, -1.0f}, {0.3f, 0.0f, 0.3f}, {0.0f, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        Input::SetAxis("Horizontal", c.virtualValue);
        Input::SetDeviceAxis("Horizontal", c.deviceValue);
        te.Frames(1);  // device values arrive with the next poll
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.expected) << c.virtualValue << " over " << c.deviceValue;
        EXPECT_FLOAT_EQ(Input::GetVirtualAxis("Horizontal"), c.virtualValue);
        EXPECT_FLOAT_EQ(Input::GetDeviceAxis("Horizontal"), c.deviceValue);
    }
}

TEST(InputScripts, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"1 press Jump\nx press Jump\n", "line 2:"},
        {"# comment\n\n3 jump Jump\n", "line 3:"},
        {"1 axis Horizontal\n", "line 1:"},
        {"1 axis Horizontal fast\n", "line 1:"},
        {"1 press\n", "line 1:"},
        {"1 press A B\n", "line 1:"},
        {"1 pointer tap 3 4\n", "line 1:"},
        {"1 pointer down 3\n", "line 1:"},
        {"2\n", "line 1:"},
        {"1 key escape\n-4 key escape\n", "line 2:"},
        {"1 key escape\n2.5 key escape\n", "line 2:"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.text, error)) << c.text;
        EXPECT_TRUE(error.starts_with(c.line)) << c.text << " gave: " << error;
    }
    std::string error;
    auto ok = InputScript::Parse("# a run\n2 press Jump  # jump\n1 axis Horizontal -1\n\n3 pointer up 4 5 2\n", error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(ok->Lines().size(), 3u);
    EXPECT_EQ(ok->Lines()[0].action, "axis") << "lines run in frame order";
    EXPECT_FALSE(InputScript::Load("/nonexistent/run.txt", error));
    EXPECT_NE(error.find("/nonexistent/run.txt"), std::string::npos);
}

TEST(InputScripts, ARecordingReproducesTheScript) {
    const char* script =
        "1 axis Horizontal 1\n"
        "2 press Jump\n"
        "4 hold Jump\n"
        "4 key escape\n"
        "5 pointer down 100 200\n"
        "6 pointer drag 110 190\n"
        "6 axis Horizontal -0.5\n"
        "7 pointer up 110 190\n"
        "7 release Jump\n"
        "7 keyup escape\n"
        "8 pointer down 5 6 3\n"
        "9 axis Horizontal 0\n";
    auto run = [](const std::string& text, std::vector<std::string>& recording) {
        TestEngine te;
        auto* w = te->CreateObject("W")->AddComponent<Watcher>();
        std::string error;
        auto parsed = InputScript::Parse(text, error);
        EXPECT_TRUE(parsed) << error;
        te->GetSystem<InputSystem>()->SetScript(*parsed);
        Input::StartRecording();
        te.Frames(12);
        recording = Input::StopRecording();
        EXPECT_TRUE(te->GetSystem<InputSystem>()->ScriptFinished());
        return w->seen;
    };
    std::vector<std::string> recorded, rerecorded;
    auto first = run(script, recorded);
    EXPECT_EQ(first[1], "2 down held h=1");
    EXPECT_EQ(first[2], "3 up h=1");
    EXPECT_EQ(first[3], "4 down held esc h=1");
    EXPECT_EQ(first[4], "5 held h=1 p0:0@100,200");
    std::string text;
    for (auto& l : recorded) text += l + "\n";
    auto second = run(text, rerecorded);
    EXPECT_EQ(second, first) << text;
    EXPECT_EQ(rerecorded, recorded);
}

TEST(InputBetweenFrames, VirtualPressBetweenFramesCountsForTheNextFrame) {
    TestEngine te;
    te.Frames(1);
    Input::SetButtonDown("Jump");
    EXPECT_FALSE(Input::GetButtonDown("Jump"));  // the frame that ended is over
    te.Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    Input::SetButtonUp("Jump");
    te.Frames(1);
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
}
