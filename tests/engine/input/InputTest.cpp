// Input as the game reads it: one-frame "down" flags, the two layers, input
// scripts and recordings.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "support/TestEngine.h"

namespace {
// Runs an action in OnFrame, and notes what the game would read afterwards.
struct Watcher : Component {
    // May be empty, in which case the frame is only noted. Tests set and clear it between frames.
    std::function<void()> onFrame;
    // One entry for each frame, oldest first: in an engine where the watcher exists from the
    // start, seen[0] is frame 1.
    std::vector<std::string> seen;
    void OnFrame() override {
        if (onFrame) onFrame();
    }
    // Reads late in the frame, so a press made by onFrame shows up in the same frame's entry.
    void OnLateFrame() override {
        std::ostringstream s;
        s << Time::frameCount() << (Input::GetButtonDown("Jump") ? " down" : "") << (Input::GetButton("Jump") ? " held" : "")
          << (Input::GetButtonUp("Jump") ? " up" : "") << (Input::GetKeyDown("escape") ? " esc" : "")
          << " h=" << Input::GetAxis("Horizontal");
        // Written as type, id and position: "p0:0@100,200" is a Down event of pointer 0 at
        // (100,200).
        for (const PointerEvent& e : Input::PointerEvents())
            s << " p" << static_cast<int>(e.type) << ":" << e.id << "@" << e.position.x << "," << e.position.y;
        seen.push_back(s.str());
    }
};

// Each test gets its own engine, so frame numbers start at 1 and no button is held over from
// another test. The watcher belongs to the engine's object, and the fixture keeps just a plain
// pointer to it.
class InputFrames : public ::testing::Test {
protected:
    void SetUp() override { watcher = te->CreateObject("W")->AddComponent<Watcher>(); }
    // Runs exactly one frame and returns what the watcher noted in it, so each call in a test
    // moves the frame number on by one.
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
    // One call queues the press and the release. They are spread over two frames, down and held in
    // frame 2 and up in frame 3, so the game can't miss a short tap.
    Input::PressDeviceButton("Jump");
    EXPECT_EQ(Frame(), "2 down held h=0");
    EXPECT_EQ(Frame(), "3 up h=0");
    EXPECT_EQ(Frame(), "4 h=0");

    // Unlike the tap above, this state lasts until it is set to false. Only the change gives a
    // down flag, so frames 6 and 7 read held alone.
    Input::SetDeviceButton("Jump", true);
    EXPECT_EQ(Frame(), "5 down held h=0");
    EXPECT_EQ(Frame(), "6 held h=0");
    EXPECT_EQ(Frame(), "7 held h=0");
    Input::SetDeviceButton("Jump", false);
    EXPECT_EQ(Frame(), "8 up h=0");
}

TEST_F(InputFrames, AVirtualPressDuringAFrameCountsForTheRestOfIt) {
    te.Frames(1);
    // The press is made in OnFrame and read in OnLateFrame of the same frame, with no wait for the
    // next poll.
    watcher->onFrame = [] { Input::SetButtonDown("Jump"); };
    EXPECT_EQ(Frame(), "2 down held h=0");
    // Without this the action would press again in each frame.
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
    // Letting go of one layer gives no up flag while the other still holds the button. The flag
    // comes in frame 4, when the last hold ends.
    Input::SetDeviceButton("Jump", false);
    EXPECT_EQ(Frame(), "3 held h=0") << "the virtual layer still holds it";
    watcher->onFrame = [] { Input::SetButtonUp("Jump"); };
    EXPECT_EQ(Frame(), "4 up h=0");
}

TEST_F(InputFrames, AxesReadTheVirtualLayerWhenItIsNotZero) {
    struct Case {
        float virtualValue, deviceValue, expected;
    };
    // The layers aren't added, nor does the larger one win: -1 over 0.5 reads -1, not -0.5. A
    // virtual 0 counts as no input and lets the device value through.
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
    // The comment and the blank line yield no entries, which leaves three. Frame 1 is written
    // after frame 2 here, so its axis line has to move to the front.
    auto ok = InputScript::Parse("# a run\n2 press Jump  # jump\n1 axis Horizontal -1\n\n3 pointer up 4 5 2\n", error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(ok->Lines().size(), 3u);
    EXPECT_EQ(ok->Lines()[0].action, "axis") << "lines run in frame order";
    // A file that can't be opened gives an empty result, and the message holds its path.
    EXPECT_FALSE(InputScript::Load("/nonexistent/run.txt", error));
    EXPECT_NE(error.find("/nonexistent/run.txt"), std::string::npos);
}

TEST(InputScripts, ARecordingReproducesTheScript) {
    // Covers taps, holds, keys, axes and pointers, with several actions in one frame. The pointer
    // 3 press in frame 8 is never lifted, so the recording also has to cope with an input left
    // open at the end.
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
    // Plays a script in a new engine and records it at the same time. Recording starts before the
    // first frame, or the input of frame 1 would be lost. The watcher's notes are returned as a
    // copy, since the engine that owns them ends with the lambda.
    auto run = [](const std::string& text, std::vector<std::string>& recording) {
        TestEngine te;
        auto* w = te->CreateObject("W")->AddComponent<Watcher>();
        std::string error;
        auto parsed = InputScript::Parse(text, error);
        EXPECT_TRUE(parsed) << error;
        te->GetSystem<InputSystem>()->SetScript(*parsed);
        Input::StartRecording();
        // Runs past frame 9, the last one in the script, so that ScriptFinished can be true.
        te.Frames(12);
        recording = Input::StopRecording();
        EXPECT_TRUE(te->GetSystem<InputSystem>()->ScriptFinished());
        return w->seen;
    };
    std::vector<std::string> recorded, rerecorded;
    auto first = run(script, recorded);
    // Index 1 is frame 2. The axis was set in frame 1 and keeps its value until another line
    // changes it.
    EXPECT_EQ(first[1], "2 down held h=1");
    EXPECT_EQ(first[2], "3 up h=1");
    EXPECT_EQ(first[3], "4 down held esc h=1");
    EXPECT_EQ(first[4], "5 held h=1 p0:0@100,200");
    std::string text;
    // Recorded lines carry no line end, so one is added to make them a script again.
    for (auto& l : recorded) text += l + "\n";
    auto second = run(text, rerecorded);
    EXPECT_EQ(second, first) << text;
    // Recording the replay must give the same text, so repeated rounds don't drift.
    EXPECT_EQ(rerecorded, recorded);
}

TEST(InputBetweenFrames, VirtualPressBetweenFramesCountsForTheNextFrame) {
    TestEngine te;
    te.Frames(1);
    Input::SetButtonDown("Jump");
    EXPECT_FALSE(Input::GetButtonDown("Jump"));  // the frame that ended is over
    te.Frames(1);
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    // A release between frames waits in the same way: the up flag shows during the next frame, and
    // the down flag is gone by then.
    Input::SetButtonUp("Jump");
    te.Frames(1);
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
}

TEST(InputScripts, NonFiniteNumbersAreRefusedWithTheirLine) {
    // Covers spelled-out values and numbers that overflow. 1e39 fits a double but is above the
    // float limit of about 3.4e38, so it would turn into infinity when stored.
    const char* bad[] = {
        "2 axis Horizontal NaN\n",    "2 axis Horizontal nan\n",      "2 axis Horizontal inf\n",
        "2 axis Horizontal -inf\n",   "2 axis Horizontal infinity\n", "2 axis Horizontal 1e999\n",
        "2 axis Horizontal -1e999\n", "2 axis Horizontal 1e39\n",     "2 pointer down nan 600\n",
        "2 pointer drag 100 NaN 1\n", "2 pointer up inf 600\n",       "2 pointer down 100 -1e999\n",
    };
    for (const char* line : bad) {
        std::string text = std::string("1 axis Vertical 1\n") + line;
        std::string error;
        EXPECT_FALSE(InputScript::Parse(text, error)) << line;
        EXPECT_TRUE(error.starts_with("line 2:")) << line << " gave: " << error;
        // The message has to say what is wrong with the value, not just that the line is bad.
        EXPECT_NE(error.find("finite"), std::string::npos) << error;
    }
    // Ordinary numbers still read, a leading plus sign and tiny values too.
    std::string error;
    auto ok = InputScript::Parse(
        "1 axis Horizontal +1\n2 axis Horizontal -0.25\n3 axis Vertical 1e-3\n"
        "4 pointer down 12.5 -3 2\n",
        error);
    ASSERT_TRUE(ok) << error;
    EXPECT_FLOAT_EQ(ok->Lines()[0].value, 1.0f);
    EXPECT_FLOAT_EQ(ok->Lines()[1].value, -0.25f);
    EXPECT_EQ(ok->Lines()[3].pointer.position, Vec2(12.5f, -3.0f));
    EXPECT_EQ(ok->Lines()[3].pointer.id, 2);
}

TEST(InputScripts, BadPointerIdsAreRefusedWithTheirLine) {
    // 64 and -4 lie just outside the accepted range of -3 to 63. Parsing that stops at the first
    // odd character would take "1.5", "2x", "0x1" and "1e1" as 1, 2, 0 and 1, so the whole word
    // must be a number. The long ones don't fit a 32-bit int.
    const char* bad[] = {"abc", "1.5", "2x", "99999999999", "-99999999999", "64", "-4", "0x1", "1e1"};
    for (const char* id : bad) {
        std::string text = std::string("# a finger\n1 pointer down 100 600 ") + id + "\n";
        std::string error;
        EXPECT_FALSE(InputScript::Parse(text, error)) << "id '" << id << "'";
        EXPECT_TRUE(error.starts_with("line 2:")) << "id '" << id << "' gave: " << error;
    }
    // Every id a device gives reads: the mouse's -1..-3 and fingers 0..63.
    for (int id : {-3, -1, 0, 9, 63}) {
        std::string error;
        auto ok = InputScript::Parse("1 pointer down 1 2 " + std::to_string(id) + "\n", error);
        ASSERT_TRUE(ok) << id << ": " << error;
        EXPECT_EQ(ok->Lines()[0].pointer.id, id);
    }
}

TEST(InputScripts, NamesWithBlanksHashesAndPercentsAreEscaped) {
    struct Case {
        const char* name;
        const char* word;
    };
    // A blank would split the name into two words and a hash would start a comment, so both are
    // written as a percent sign and two hex digits. The percent sign needs the same treatment, or
    // a name that contains one couldn't be read back.
    const Case cases[] = {{"left shift", "left%20shift"},
                          {"keypad 1", "keypad%201"},
                          {"#", "%23"},
                          {"%", "%25"},
                          {"a\tb", "a%09b"},
                          {"escape", "escape"},
                          {"keypad #", "keypad%20%23"}};
    for (const Case& c : cases) {
        EXPECT_EQ(InputScript::EncodeName(c.name), c.word);
        EXPECT_EQ(InputScript::DecodeName(c.word), std::optional<std::string>(c.name)) << c.word;
        std::string error;
        // The real comment at the end must be cut off, while an escaped hash inside the name must
        // survive.
        auto parsed = InputScript::Parse(std::string("1 key ") + c.word + "  # comment\n", error);
        ASSERT_TRUE(parsed) << c.word << ": " << error;
        EXPECT_EQ(parsed->Lines()[0].name, c.name);
    }
    EXPECT_EQ(InputScript::DecodeName("%2f"), std::optional<std::string>("/")) << "either case of hex digit";
    // Escapes cut short or with digits that aren't hex are errors; they aren't kept as plain text.
    for (const char* broken : {"%", "a%", "%2", "%zz", "left%2"}) {
        std::string error;
        EXPECT_FALSE(InputScript::Parse(std::string("1 key escape\n2 key ") + broken + "\n", error))
            << broken;
        EXPECT_TRUE(error.starts_with("line 2:")) << broken << " gave: " << error;
    }
}

TEST(InputState, NonFiniteValuesNeverReachAnAxisOrAPointer) {
    TestEngine te;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // One bad value goes to the virtual layer and one to the device layer, since each has its own
    // way in. Both axes must still read 0.
    Input::SetAxis("Horizontal", nan);
    Input::SetDeviceAxis("Vertical", -inf);
    te.Frames(1);
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);

    Input::PushPointer({PointerEvent::Type::Down, 1, Vec2(nan, 10.0f)});
    te.Frames(1);
    EXPECT_TRUE(Input::PointerEvents().empty()) << "a press at no real place is no press";
    EXPECT_FALSE(Input::PointerHeld(1));
    Input::PushPointer({PointerEvent::Type::Down, 1, Vec2(40.0f, 10.0f)});
    // Both events arrive in the same frame. The drag has no usable place, so it takes the last
    // good one, (40,10).
    Input::PushPointer({PointerEvent::Type::Drag, 1, Vec2(inf, 10.0f)});
    te.Frames(1);
    ASSERT_EQ(Input::PointerEvents().size(), 2u);
    EXPECT_EQ(Input::PointerEvents()[1].position, Vec2(40.0f, 10.0f)) << "a move to nowhere stays put";
    // A lift can't be dropped like a bad press: pointer 1 would then stay held for good.
    Input::PushPointer({PointerEvent::Type::Up, 1, Vec2(10.0f, nan)});
    te.Frames(1);
    ASSERT_EQ(Input::PointerEvents().size(), 1u) << "the lift still counts";
    EXPECT_EQ(Input::PointerEvents()[0].type, PointerEvent::Type::Up);
    EXPECT_FALSE(Input::PointerHeld(1));
    // The id range also holds for events pushed directly, not just for those read from a script.
    Input::PushPointer({PointerEvent::Type::Down, 1000, Vec2(1.0f, 1.0f)});
    te.Frames(1);
    EXPECT_TRUE(Input::PointerEvents().empty()) << "no pointer has that id";
}

TEST(InputState, BelongsToItsEngine) {
    {
        TestEngine first;
        Input::SetDeviceButton("Jump", true);
        Input::SetAxis("Horizontal", 40.0f);
        // Differs from the 100 that a new engine starts with, so the nested check can tell the two
        // apart.
        Input::SetStickDeflection(80.0f);
        first.Frames(1);
        ASSERT_TRUE(Input::GetButton("Jump"));
        {
            TestEngine nested;  // a second engine sees none of it
            EXPECT_FALSE(Input::GetButton("Jump"));
            EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
            EXPECT_EQ(Input::StickDeflection(), 100.0f);
            // While the nested engine exists, Input writes go to it. Once it ends, the first
            // engine is current again with its 40 untouched.
            Input::SetAxis("Horizontal", -5.0f);
        }
        EXPECT_EQ(Input::GetAxis("Horizontal"), 40.0f) << "and leaves the first one's alone";
        EXPECT_TRUE(Input::GetButton("Jump"));
    }
    TestEngine next;  // a new run starts with nothing held, without a reset by hand
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST(InputState, WithoutAnEngineNothingIsHeld) {
    // The rest of the test means nothing if an engine is still alive, so it stops here in that
    // case.
    ASSERT_FALSE(Engine::Exists());
    Input::SetAxis("Horizontal", 3.0f);
    Input::SetButtonDown("Jump");
    Input::PushPointer({PointerEvent::Type::Down, 0, Vec2(1.0f)});
    EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::PointerEvents().empty());
    TestEngine te;
    // Queued input is delivered by a frame, so one has to run before the checks can show that
    // nothing was kept.
    te.Frames(1);
    EXPECT_FALSE(Input::GetButton("Jump")) << "nothing waited for the next engine";
    EXPECT_TRUE(Input::PointerEvents().empty());
}
