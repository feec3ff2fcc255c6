/*
 * Checks the way from SDL events to the Input calls a game reads. An event goes into
 * DeviceInput::Handle, and its effect on axes, buttons, keys and pointers is read after the engine
 * has run a frame, so tests send first, step a frame and then ask. What a key or pad button does
 * comes from an InputMap, either the built-in one or data/InputMap.json in the content folder.
 * Later tests record key presses as script text and play it back, load good and broken map files,
 * and compare the shipped map with the built-in one.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <set>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputMap.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/DeviceInput.h"
#include "engine/platform/Screen.h"
#include "support/TestEngine.h"

namespace {
SDL_Event Key(bool down, SDL_Keycode key) {
    // Zeroing the event matters: it leaves key.repeat at 0, so the event counts as a fresh press.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    return e;
}

// Holds an engine and the device layer under test. The engine is declared first so that it exists
// before devices and outlives it.
class DeviceInputTest : public ::testing::Test {
protected:
    void Send(const SDL_Event& e) { devices.Handle(e, nullptr); }
    void Frame() { engine.Frames(1); }
    TestEngine engine;
    DeviceInput devices;
};

struct KeyAxisCase {
    std::vector<SDL_Keycode> held;
    float horizontal, vertical;
};
class KeyboardAxes : public DeviceInputTest, public ::testing::WithParamInterface<KeyAxisCase> {};

TEST_P(KeyboardAxes, FullPressIsTheSticksFullDeflection) {
    for (SDL_Keycode k : GetParam().held) Send(Key(true, k));
    Frame();
    const float full = Input::StickDeflection();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), GetParam().horizontal * full);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), GetParam().vertical * full);
    for (SDL_Keycode k : GetParam().held) Send(Key(false, k));
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

// Opposite keys cancel to 0, and two keys for the same direction still give -1 and not -2.
INSTANTIATE_TEST_SUITE_P(Keys, KeyboardAxes,
                         ::testing::Values(KeyAxisCase{{SDLK_RIGHT}, 1, 0}, KeyAxisCase{{SDLK_a}, -1, 0},
                                           KeyAxisCase{{SDLK_w, SDLK_d}, 1, 1},
                                           KeyAxisCase{{SDLK_DOWN}, 0, -1},
                                           KeyAxisCase{{SDLK_LEFT, SDLK_RIGHT}, 0, 0},
                                           KeyAxisCase{{SDLK_LEFT, SDLK_a}, -1, 0}));

TEST_F(DeviceInputTest, HeldStickWinsOverTheKeys) {
    Send(Key(true, SDLK_RIGHT));
    // The value comes back as given: SetAxis takes axis units and not a share of the full
    // deflection.
    Input::SetAxis("Horizontal", -42.0f);  // the on-screen stick
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -42.0f);
}

TEST_F(DeviceInputTest, SpaceIsJumpAndEscapeIsTheBackKey) {
    Send(Key(true, SDLK_SPACE));
    SDL_Event repeat = Key(true, SDLK_SPACE);
    repeat.key.repeat = 1;
    Frame();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    Send(repeat);
    Frame();
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FALSE(Input::GetButtonDown("Jump")) << "a held key is one press";
    Send(Key(false, SDLK_SPACE));
    Send(Key(true, SDLK_ESCAPE));
    Frame();
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    Send(Key(false, SDLK_ESCAPE));
    // Escape goes up and the phone's key goes down within one frame, and that still counts as a
    // new press of the back key.
    Send(Key(true, SDLK_AC_BACK));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("escape")) << "the phone's back key";
}

TEST_F(DeviceInputTest, GamepadStickAndSouthButton) {
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL counts a stick pushed up as negative while Vertical is positive upwards, so the sign
    // flips on the way.
    axis.caxis.value = -32767;  // pushed up
    Send(axis);
    SDL_Event press{};
    press.type = SDL_CONTROLLERBUTTONDOWN;
    press.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Send(press);
    Send(Key(true, SDLK_s));  // the stick wins over keys while pushed
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), Input::StickDeflection());
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    // 2000 of 32767 is about 0.06. With the stick at rest the held S key takes over again and
    // gives the negative direction.
    axis.caxis.value = 2000;  // inside the dead zone
    Send(axis);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -Input::StickDeflection()) << "back to the held key";
}

TEST_F(DeviceInputTest, MouseAndFingersBecomePointers) {
    // Finger positions arrive as shares of the screen: 0.5 * 1000 = 500 and 0.25 * 500 = 125.
    // Mouse positions arrive in pixels and pass unchanged.
    Screen::SetSize(1000, 500);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 50;
    Send(down);
    SDL_Event synthetic = down;  // what SDL makes of a touch: the finger events carry it
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    Send(synthetic);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = 7777;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    Send(f);
    f.tfinger.fingerId = 8888;
    Send(f);
    f.type = SDL_FINGERMOTION;
    f.tfinger.fingerId = 9999;  // never went down
    Send(f);
    f.type = SDL_FINGERUP;
    f.tfinger.fingerId = 7777;
    Send(f);
    Frame();
    const auto& events = Input::PointerEvents();
    // Six events go in and four come out: the mouse press made from a touch and the move of the
    // unknown finger are dropped. The mouse has id -1, and the fingers get small ids from 0 in
    // place of SDL's own.
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].id, -1);
    EXPECT_EQ(events[0].position, Vec2(100, 50));
    EXPECT_EQ(events[1].id, 0);
    EXPECT_EQ(events[1].position, Vec2(500, 125));
    EXPECT_EQ(events[2].id, 1) << "a second finger is a second pointer";
    EXPECT_EQ(events[3].type, PointerEvent::Type::Up);
    EXPECT_EQ(events[3].id, 0);
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 4444;
    Send(f);
    Frame();
    // The list holds the last frame's events only. Finger 8888 still has id 1, so the new finger
    // gets the freed 0.
    ASSERT_EQ(Input::PointerEvents().size(), 1u);
    EXPECT_EQ(Input::PointerEvents()[0].id, 0) << "a lifted finger's id is free again";
    // The screen size is shared by the whole process, so it is set back for the tests that follow.
    Screen::SetSize(1280, 720);
}

TEST_F(DeviceInputTest, QuitEventEndsPolling) {
    SDL_Event q{};
    q.type = SDL_QUIT;
    // Handle only notes the quit; the caller learns of it when Poll returns false.
    Send(q);
    EXPECT_FALSE(devices.Poll(nullptr));
}

TEST_F(DeviceInputTest, BackKeyIsHeldWhileAnyOfItsKeysOrButtonsIs) {
    Send(Key(true, SDLK_ESCAPE));
    Send(Key(true, SDLK_AC_BACK));
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    EXPECT_FALSE(Input::GetKey("ac back")) << "the phone's back key is heard as the back key only";
    Send(Key(false, SDLK_AC_BACK));
    Frame();
    EXPECT_TRUE(Input::GetKey("escape")) << "escape is still down";
    SDL_Event pad{};
    pad.type = SDL_CONTROLLERBUTTONDOWN;
    pad.cbutton.button = SDL_CONTROLLER_BUTTON_B;
    // The pad button goes down and Escape goes up in the same frame. The back key stays held
    // throughout, so GetKeyDown must not report a second press.
    Send(pad);
    Send(Key(false, SDLK_ESCAPE));
    Frame();
    EXPECT_TRUE(Input::GetKey("escape")) << "the pad's B still holds it";
    EXPECT_FALSE(Input::GetKeyDown("escape"));
    pad.type = SDL_CONTROLLERBUTTONUP;
    Send(pad);
    Frame();
    EXPECT_FALSE(Input::GetKey("escape"));
}

TEST_F(DeviceInputTest, NonFiniteTouchPositionsNeverReachThePointers) {
    Screen::SetSize(1000, 500);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    SDL_Event f{};
    f.tfinger.touchId = 1;
    f.tfinger.fingerId = 11;
    f.type = SDL_FINGERDOWN;
    f.tfinger.x = nan;
    f.tfinger.y = 0.5f;
    Send(f);
    f.type = SDL_FINGERMOTION;  // the press was dropped, so its moves are too
    f.tfinger.x = 0.2f;
    Send(f);
    Frame();
    EXPECT_TRUE(Input::PointerEvents().empty());

    f.type = SDL_FINGERDOWN;
    f.tfinger.x = 0.2f;
    f.tfinger.y = 0.4f;
    Send(f);
    f.type = SDL_FINGERMOTION;
    f.tfinger.x = nan;
    Send(f);
    // The finite 0.3 is thrown away together with the bad y, otherwise the pointer would jump to x
    // = 300.
    f.tfinger.x = 0.3f;
    f.tfinger.y = -inf;
    Send(f);
    // The release must get through even with a bad position, or the pointer would stay held. It is
    // reported at the last good place, 0.2 * 1000 and 0.4 * 500.
    f.type = SDL_FINGERUP;
    f.tfinger.y = inf;
    Send(f);
    Frame();
    const auto& events = Input::PointerEvents();
    ASSERT_EQ(events.size(), 4u);
    for (const PointerEvent& e : events) {
        EXPECT_EQ(e.id, 0);
        EXPECT_EQ(e.position, Vec2(200, 200)) << "a move to nowhere keeps the finger where it was";
    }
    EXPECT_EQ(events[3].type, PointerEvent::Type::Up);
    EXPECT_FALSE(Input::PointerHeld(0));
    Screen::SetSize(1280, 720);
}

namespace {
// Every key SDL can name: each scancode's own key, and the characters that
// keyboard layouts put on keys (ASCII, Latin, Greek, Cyrillic).
std::vector<SDL_Keycode> EveryKey() {
    std::vector<SDL_Keycode> keys;
    // The macro builds a key code from the scancode. Where a code has no name, the caller skips
    // it.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) keys.push_back(SDL_SCANCODE_TO_KEYCODE(sc));
    // These keys have character codes outside the ranges below, so they are added by hand.
    for (SDL_Keycode c : {SDLK_BACKSPACE, SDLK_TAB, SDLK_RETURN, SDLK_ESCAPE, SDLK_DELETE}) keys.push_back(c);
    for (SDL_Keycode c = 0x20; c < 0x7f; ++c) keys.push_back(c);
    for (SDL_Keycode c = 0xa0; c < 0x250; ++c) keys.push_back(c);
    for (SDL_Keycode c = 0x370; c < 0x500; ++c) keys.push_back(c);
    return keys;
}
}  // namespace

TEST(DeviceInputRecording, EveryKeyNameSdlGivesIsRecordedInAFormThatReadsBack) {
    std::vector<std::string> recorded;
    std::set<std::string> names;
    {
        TestEngine te;
        DeviceInput devices;
        Input::StartRecording();
        for (SDL_Keycode k : EveryKey()) {
            std::string name = DeviceInput::KeyName(k);
            if (name.empty()) continue;
            // A key bound to back is recorded under the one name kBackKey, so the expected set
            // holds that name instead of the key's own. Codes that share a name fall together in
            // the set.
            names.insert(Input::Map().back.keys.end() !=
                                 std::find(Input::Map().back.keys.begin(), Input::Map().back.keys.end(), name)
                             ? std::string(Input::kBackKey)
                             : name);
            devices.Handle(Key(true, k), nullptr);
            // A frame between press and release keeps the two apart, so the key is seen as down
            // for a frame.
            te.Frames(1);
            devices.Handle(Key(false, k), nullptr);
            te.Frames(1);
        }
        recorded = Input::StopRecording();
    }
    // Makes sure the loop really tried the hard names: those with blanks, # and %, which a text
    // format could easily break.
    for (const char* expected : {"left shift", "keypad 1", "#", "keypad #", "%", "right alt", "escape"})
        EXPECT_TRUE(names.count(expected)) << expected;
    std::string text;
    for (const std::string& line : recorded) text += line + "\n";
    std::string error;
    auto script = InputScript::Parse(text, error);
    ASSERT_TRUE(script) << error;
    std::set<std::string> readBack;
    for (const InputScriptLine& l : script->Lines())
        if (l.action == "key") readBack.insert(l.name);
    EXPECT_EQ(readBack, names) << "every key pressed is read back by its own name";

    // Played back, the script records the same lines again.
    TestEngine replay;
    replay->GetSystem<InputSystem>()->SetScript(*script);
    Input::StartRecording();
    while (!replay->GetSystem<InputSystem>()->ScriptFinished()) replay.Frames(1);
    replay.Frames(1);
    // The check above compares only the set of names; this one also covers the order and number of
    // the lines.
    EXPECT_EQ(Input::StopRecording(), recorded);
}

namespace {
// A content folder holding only an input map.
struct MapContent {
    std::string dir = MakeTempDir("hh-inputmap");
    explicit MapContent(const std::string& text) {
        std::filesystem::create_directories(dir + "/data");
        // The temporary stream closes at the end of this statement, so the text is written out
        // before an engine reads it.
        std::ofstream(dir + "/data/InputMap.json") << text;
    }
    // Removes the folder, so the object must outlive the engine that uses it. The tests declare it
    // first for that reason.
    ~MapContent() { std::filesystem::remove_all(dir); }
    EngineConfig Config() const {
        EngineConfig c;
        c.contentDir = dir;
        return c;
    }
};
}  // namespace

TEST(InputMapFile, TheGameReadsItsKeysAndGamepadFromTheFile) {
    // The map spells names in mixed case, "L" and "Left Shift", and they must still match the keys
    // SDL reports.
    MapContent content(R"({
      "axes": {"Horizontal": {"positive": ["L"], "negative": ["j"], "gamepadAxis": "rightx"}},
      "buttons": {"Jump": {"keys": ["Left Shift"], "gamepadButtons": ["x"]},
                  "Dash": {"keys": ["keypad 1"]}},
      "back": {"keys": ["backspace"], "gamepadButtons": ["start"]},
      "gamepadDeadZone": 0.5})");
    TestEngine te(content.Config());
    DeviceInput devices;
    auto send = [&](const SDL_Event& e) { devices.Handle(e, nullptr); };
    send(Key(true, SDLK_l));
    send(Key(true, SDLK_LSHIFT));
    send(Key(true, SDLK_KP_1));
    te.Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), Input::StickDeflection());
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButton("Dash"));
    // The keyboard axis is the plain value from -1 to 1, whereas GetAxis scales it by the stick's
    // deflection.
    EXPECT_FLOAT_EQ(Input::GetKeyboardAxis("Horizontal"), 1.0f);
    send(Key(false, SDLK_l));
    send(Key(false, SDLK_LSHIFT));
    send(Key(true, SDLK_RIGHT));  // no longer on an axis
    send(Key(true, SDLK_SPACE));  // no longer jumps
    send(Key(true, SDLK_BACKSPACE));
    te.Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::GetKeyDown("escape")) << "backspace is the back key here";
    EXPECT_TRUE(Input::GetKey("space")) << "a key still reads as itself";

    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_RIGHTX;
    // 13000 / 32767 is about 0.40, below the map's 0.5.
    axis.caxis.value = -13000;  // inside this map's wider dead zone
    send(axis);
    te.Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    axis.caxis.value = -32767;
    send(axis);
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_X;
    send(button);
    te.Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -Input::StickDeflection());
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
}

TEST(InputMapFile, ABrokenFileIsReportedAndTheBuiltInMapPlays) {
    struct Case {
        const char* text;
        const char* names;  // what the error must mention
    };
    // The rows cover bad syntax, a wrong top-level type, wrong value types, bad list elements,
    // unknown names and numbers out of range. A misspelt key such as "positiv" is an error and is
    // not skipped. The second string is text the message must hold, mostly the path to the fault.
    // List indexes count from 0, so [1] is the 7 after "right".
    const Case cases[] = {
        {"{\"axes\": ", "not valid JSON"},
        {"[1, 2]", "must be an object"},
        {R"({"axes": {"Horizontal": {"positive": "right"}}})", "axes.Horizontal.positive"},
        {R"({"axes": {"Horizontal": {"positive": ["right", 7]}}})", "axes.Horizontal.positive[1]"},
        {R"({"axes": {"Horizontal": {"positive": [""]}}})", "axes.Horizontal.positive[0]"},
        {R"({"axes": {"Horizontal": {"gamepadAxis": "leftz"}}})", "axes.Horizontal.gamepadAxis"},
        {R"({"axes": {"Horizontal": {"gamepadInverted": 1}}})", "axes.Horizontal.gamepadInverted"},
        {R"({"axes": {"Horizontal": {"positiv": ["right"]}}})", "axes.Horizontal.positiv"},
        {R"({"buttons": {"Jump": {"gamepadButtons": ["south"]}}})", "buttons.Jump.gamepadButtons[0]"},
        {R"({"buttons": ["Jump"]})", "buttons"},
        {R"({"back": {"keys": "escape"}})", "back.keys"},
        {R"({"gamepadDeadZone": 1.5})", "gamepadDeadZone"},
        {R"({"gamepadDeadZone": -0.1})", "gamepadDeadZone"},
        {R"({"keys": {}})", "keys"},
    };
    for (const Case& c : cases) {
        MapContent content(c.text);
        // Must come before the engine, which reads the map and logs the error while it is being
        // built.
        LogCapture log;
        TestEngine te(content.Config());
        ASSERT_EQ(log.Count(LogLevel::Error), 1) << c.text;
        const std::string& line = log.Entries()[0].text;
        EXPECT_NE(line.find("data/InputMap.json"), std::string::npos) << line;
        EXPECT_NE(line.find(c.names), std::string::npos) << c.text << " gave: " << line;
        EXPECT_NE(line.find("built-in"), std::string::npos) << line;
        // The built-in map plays.
        DeviceInput devices;
        devices.Handle(Key(true, SDLK_RIGHT), nullptr);
        devices.Handle(Key(true, SDLK_SPACE), nullptr);
        te.Frames(1);
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), Input::StickDeflection()) << c.text;
        EXPECT_TRUE(Input::GetButtonDown("Jump")) << c.text;
    }
}

TEST(InputMapFile, TheShippedMapIsTheBuiltInOneInNamesSdlKnows) {
    std::string error;
    // A missing file turns into an empty string, so the next line reports it before the JSON
    // parser sees it.
    std::string text = ReadTextFile(Assets::DefaultContentDir() + "/" + InputMap::kFile).value_or("");
    ASSERT_FALSE(text.empty()) << "the game ships its input map";
    auto map = InputMap::FromJson(Json::parse(text), error);
    ASSERT_TRUE(map) << error;
    // The file and the code hold the same map twice. A change to a compared value in one needs the
    // same change in the other, or this test fails.
    const InputMap& d = InputMap::Defaults();
    ASSERT_EQ(map->axes.size(), d.axes.size());
    for (const InputAxisBinding& a : d.axes) {
        const InputAxisBinding* shipped = map->FindAxis(a.name);
        ASSERT_NE(shipped, nullptr) << a.name;
        EXPECT_EQ(shipped->positiveKeys, a.positiveKeys);
        EXPECT_EQ(shipped->negativeKeys, a.negativeKeys);
        EXPECT_EQ(shipped->gamepadAxis, a.gamepadAxis);
        EXPECT_EQ(shipped->gamepadInverted, a.gamepadInverted);
    }
    ASSERT_EQ(map->buttons.size(), d.buttons.size());
    EXPECT_EQ(map->FindButton("Jump")->keys, d.FindButton("Jump")->keys);
    EXPECT_EQ(map->FindButton("Jump")->gamepadButtons, d.FindButton("Jump")->gamepadButtons);
    EXPECT_EQ(map->back.keys, d.back.keys);
    EXPECT_EQ(map->back.gamepadButtons, d.back.gamepadButtons);
    EXPECT_EQ(map->fullscreenKeys, d.fullscreenKeys);
    EXPECT_FLOAT_EQ(map->gamepadDeadZone, d.gamepadDeadZone);

    // Every key it names is one SDL can report, by the name the game hears.
    std::vector<std::string> keys = map->back.keys;
    for (const auto& a : map->axes) {
        keys.insert(keys.end(), a.positiveKeys.begin(), a.positiveKeys.end());
        keys.insert(keys.end(), a.negativeKeys.begin(), a.negativeKeys.end());
    }
    for (const auto& b : map->buttons) keys.insert(keys.end(), b.keys.begin(), b.keys.end());
    keys.insert(keys.end(), map->fullscreenKeys.begin(), map->fullscreenKeys.end());
    for (const std::string& k : keys) {
        // The name goes to a key code and back. SDL_GetKeyFromName ignores case, so the second
        // check is the one that holds the file to the exact spelling the game hears.
        SDL_Keycode code = SDL_GetKeyFromName(k.c_str());
        EXPECT_NE(code, SDLK_UNKNOWN) << k;
        EXPECT_EQ(DeviceInput::KeyName(code), k);
    }
    // The gamepad names a map may use are exactly SDL's.
    std::vector<std::string> axes, buttons;
    for (int a = 0; a < SDL_CONTROLLER_AXIS_MAX; ++a)
        axes.push_back(SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(a)));
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        buttons.push_back(SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)));
    // Order counts too: the lists must follow SDL's enum values.
    EXPECT_EQ(InputMap::GamepadAxisNames(), axes);
    EXPECT_EQ(InputMap::GamepadButtonNames(), buttons);
}
}  // namespace
