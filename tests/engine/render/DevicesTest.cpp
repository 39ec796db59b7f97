// SDL events into the engine's input, with SDL's virtual joystick standing in for a game controller.
#include <SDL.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/Devices.h"
#include "app/Window.h"
#include "engine/input/InputMap.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineFixture.h"

namespace eng::test {
namespace {

// Feeds SDL events to Devices and checks what the engine's Input and the app's lifecycle make of
// them. Button and axis changes on a virtual joystick travel through SDL's queue and Poll, while
// keys, mouse, app and focus events are built by hand and given straight to Handle. Input is read
// after a frame has run, so a helper that sends an event also runs that frame. The tests at the
// end need no fixture: they cover the mappings file's error report and opening a Window with and
// without a display.
class DevicesTest : public EngineFixture {
  protected:
    void SetUp() override { devices = std::make_unique<Devices>(engine, nullptr); }
    // The guards serve tests that never attached a joystick or have already unplugged it. The
    // handle is closed before its device is detached, and Devices goes last.
    void TearDown() override {
        if (joystick) SDL_JoystickClose(joystick);
        if (deviceIndex >= 0) SDL_JoystickDetachVirtual(deviceIndex);
        devices.reset();
    }
    // Events through the devices, then one frame so the input shows them.
    void Pump() {
        // Values set on a virtual joystick take effect only at the next update, so this must come
        // before Poll or the change would be missed.
        SDL_JoystickUpdate();
        devices->Poll();
        Frames(1);
    }
    // Has as many axes and buttons as SDL's controller enums, so Button and Axis can pass an enum
    // value as the raw joystick index. The closing Pump lets Devices see the new device, without
    // which the count would still be 0.
    void Attach() {
        deviceIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(deviceIndex, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(deviceIndex);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        Pump();
        ASSERT_EQ(devices->controllerCount(), 1);
    }
    void Button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick, b, down ? 1 : 0);
        Pump();
    }
    // The value stays set until the next call for the same axis, so later checks in a test still
    // see it.
    void Axis(SDL_GameControllerAxis a, Sint16 v) {
        SDL_JoystickSetVirtualAxis(joystick, a, v);
        Pump();
    }
    // Bypasses SDL's queue and fills in the keycode alone, so the key has to be recognised by its
    // sym and not by a scancode.
    void Key(SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        Devices::PollResult r;
        devices->Handle(e, r);
        Frames(1);
    }

    Input& input() { return engine.input(); }
    std::unique_ptr<Devices> devices;
    SDL_Joystick* joystick = nullptr;
    // -1 means nothing is attached, because 0 is a valid device index.
    int deviceIndex = -1;
};

TEST_F(DevicesTest, ControllerButtonsWorkTheFocusOverWindowsAndPlayInALevel) {
    Attach();
    // The level's input map: a key pressed, or an input button held; over windows and menus (not
    // playing) A and B are Enter and Back, in play the face buttons jump, brake, boost and get in or out.
    struct Case {
        SDL_GameControllerButton button;
        bool plays;
        // Exactly one of key and held is set in each row; the loop tests key to decide which kind
        // of input to ask for.
        const char* key;
        const char* held;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, false, "Up", nullptr},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, true, "Down", nullptr},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, false, "Left", nullptr},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true, "Right", nullptr},
        {SDL_CONTROLLER_BUTTON_START, false, "Pause", nullptr},
        {SDL_CONTROLLER_BUTTON_START, true, "Pause", nullptr},
        {SDL_CONTROLLER_BUTTON_A, false, "Return", nullptr},
        {SDL_CONTROLLER_BUTTON_B, false, "Escape", nullptr},
        {SDL_CONTROLLER_BUTTON_A, true, nullptr, kJumpButton},
        {SDL_CONTROLLER_BUTTON_B, true, nullptr, kHandBrakeButton},
        {SDL_CONTROLLER_BUTTON_X, true, nullptr, kBoostButton},
        {SDL_CONTROLLER_BUTTON_Y, true, nullptr, kGetInOutButton},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false, nullptr, kBoostButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key ? c.key : c.held) + (c.plays ? " in play" : " over a window"));
        input().padPlays = c.plays;
        Button(c.button, true);
        // GetKeyDown and GetButtonDown report the press itself, which is why they are asked right
        // after the one frame that Button ran.
        if (c.key) {
            EXPECT_TRUE(input().GetKeyDown(c.key));
        } else {
            EXPECT_TRUE(input().GetButtonDown(c.held));
            // A button that acts in play must not also type: A in play jumps, but must not press
            // Return as well.
            EXPECT_FALSE(input().GetKeyDown("Return") || input().GetKeyDown("Escape"));
        }
        // Releasing also readies the next row: Start is listed twice, and its second press has to
        // register as a new one.
        Button(c.button, false);
        EXPECT_FALSE(c.key ? input().GetKey(c.key) : input().GetButton(c.held));
    }
    // Over a window X and Y do nothing.
    input().padPlays = false;
    Button(SDL_CONTROLLER_BUTTON_Y, true);
    EXPECT_FALSE(input().GetButton(kGetInOutButton));
    EXPECT_FALSE(input().anyKeyDown());
    Button(SDL_CONTROLLER_BUTTON_Y, false);

    // What a press did is undone at its release, whatever the mode became in between: Enter that
    // opened play is let go, and the jump held as a window opened does not stay held.
    Button(SDL_CONTROLLER_BUTTON_A, true);
    // The mode changes while A is still down, so the release arrives in play although the press
    // was made over a window. It must end Return and leave the jump alone.
    input().padPlays = true;
    Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_TRUE(input().GetKeyUp("Return"));
    EXPECT_FALSE(input().GetButton(kJumpButton));
    // The same in the other direction: pressed in play, A holds the jump, and its release over a
    // window must end that and leave no Return behind.
    Button(SDL_CONTROLLER_BUTTON_A, true);
    input().padPlays = false;
    Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_FALSE(input().GetButton(kJumpButton));
    EXPECT_FALSE(input().GetKey("Return"));
    // Two buttons that boost: letting go of one keeps the boost.
    input().padPlays = true;
    // Both buttons hold the same input button, so a release may end it only when no other button
    // still holds it.
    Button(SDL_CONTROLLER_BUTTON_X, true);
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    Button(SDL_CONTROLLER_BUTTON_X, false);
    EXPECT_TRUE(input().GetButton(kBoostButton));
    Button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    EXPECT_FALSE(input().GetButton(kBoostButton));

    struct AxisCase {
        SDL_GameControllerAxis axis;
        Sint16 value;
        const char* name;
        float expected;
    };
    // SDL's vertical axis grows downwards, so -32768 on the left stick has to come out as +1. The
    // 3000 row is about 0.09 of full travel and must read exactly as rest. It follows a full left
    // push, so a value that was merely not updated would show as -1.
    const AxisCase axes[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, "Horizontal", 1},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, "Horizontal", -1},
        {SDL_CONTROLLER_AXIS_LEFTX, 3000, "Horizontal", 0},  // inside the dead zone
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, "Vertical", 1},  // stick pushed up
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, Devices::kThrottleAxis, 1},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, Devices::kBrakeAxis, 1},
    };
    for (const AxisCase& c : axes) {
        SCOPED_TRACE(c.name);
        Axis(c.axis, c.value);
        EXPECT_NEAR(input().GetAxisRaw(c.name), c.expected, 0.01f);
    }
    // The one driving map reads the stick, the triggers and the held buttons.
    Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
    // The table left this trigger fully pulled, and the brake is expected to be 0 below. A
    // trigger's raw axis rests at its minimum, so a raw 0 would be half pulled.
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);  // let go
    Button(SDL_CONTROLLER_BUTTON_B, true);
    VehicleInput drive = ReadVehicleInput(input());
    EXPECT_NEAR(drive.steer, -1, 0.01f);
    // Nothing has moved the right trigger since the table pulled it fully, so the throttle is
    // still at 1.
    EXPECT_NEAR(drive.throttle, 1, 0.01f);
    EXPECT_EQ(drive.brake, 0);
    EXPECT_TRUE(drive.handBrake);
}

TEST_F(DevicesTest, UnpluggingReleasesWhatTheControllerHeld) {
    Attach();
    input().padPlays = true;
    // One held thing of each kind, a key, an input button and an axis; the test never lets go of
    // them itself, so unplugging has to.
    Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    Button(SDL_CONTROLLER_BUTTON_B, true);
    Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    ASSERT_TRUE(input().GetKey("Right"));
    ASSERT_TRUE(input().GetButton(kHandBrakeButton));
    SDL_JoystickClose(joystick);
    // Cleared here, as deviceIndex is below, so that TearDown does not close or detach a second
    // time.
    joystick = nullptr;
    SDL_JoystickDetachVirtual(deviceIndex);
    deviceIndex = -1;
    Pump();
    EXPECT_EQ(devices->controllerCount(), 0);
    EXPECT_FALSE(input().GetKey("Right"));
    EXPECT_FALSE(input().GetButton(kHandBrakeButton));
    EXPECT_EQ(input().GetAxisRaw("Horizontal"), 0);
    // Plugged in again, it works again.
    input().padPlays = false;
    Attach();
    Button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_TRUE(input().GetKeyDown("Return"));
}

TEST_F(DevicesTest, KeysByNameAndARemotesSelectAndBack) {
    Key(SDLK_RETURN, true);
    EXPECT_TRUE(input().GetKeyDown("Return"));
    // Return is let go so that Select, which gives the same key, makes a fresh press below.
    Key(SDLK_RETURN, false);
    Key(SDLK_LSHIFT, true);
    EXPECT_TRUE(input().GetKey("Left Shift"));
    // An Android TV remote: its centre button is Select, its Back the AC Back key.
    Key(SDLK_SELECT, true);
    EXPECT_TRUE(input().GetKeyDown("Return"));
    Key(SDLK_SELECT, false);
    EXPECT_FALSE(input().GetKey("Return"));
    Key(SDLK_AC_BACK, true);
    EXPECT_TRUE(BackWentDown(input()));
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON), "1") << "the Back button comes to the game";
}

// SDL's app events and the window's focus, as the devices hand them to the application's lifecycle.
TEST_F(DevicesTest, TheAppsLifeAndTheWindowsFocusHoldTheGame) {
    // Runs no frame, unlike Key, so several events can fall within one frame. The window value
    // matters only for SDL_WINDOWEVENT and stays 0 for app events.
    auto event = [&](Uint32 type, Uint8 window = 0) {
        SDL_Event e{};
        e.type = type;
        e.window.event = window;
        Devices::PollResult r;
        devices->Handle(e, r);
    };
    std::vector<std::string> told;
    auto owner = std::make_shared<int>(0);
    app->lifecycle().Listen(owner, AppLifecycle::kGame,
                            [&](AppChange c) { told.push_back(std::string(AppChangeName(c))); });
    Key(SDLK_UP, true);
    event(SDL_APP_WILLENTERBACKGROUND);
    EXPECT_TRUE(devices->paused());
    Frames(1);
    EXPECT_FALSE(input().GetKey("Up")) << "nothing stays held while away";
    // Focus is lost while the app is already going to the background. The two reasons to pause
    // overlap, and the game may resume only when both are gone.
    event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    event(SDL_APP_DIDENTERBACKGROUND);
    event(SDL_APP_LOWMEMORY);
    event(SDL_APP_WILLENTERFOREGROUND);
    event(SDL_APP_DIDENTERFOREGROUND);
    EXPECT_TRUE(devices->paused()) << "still without the focus";
    event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_FALSE(devices->paused());
    // Seven events make three messages: the overlapping reasons tell "away" once, and "back" waits
    // for the focus although the app came to the foreground earlier.
    EXPECT_EQ(told, (std::vector<std::string>{"away", "low memory", "back"}));

    // A desktop that lets the game run without the focus.
    devices->settings().pauseOnFocusLoss = false;
    event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(devices->paused());
    // The focus returns before the setting is switched on again, so the next loss is a new one and
    // not a repeat.
    event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
    devices->settings().pauseOnFocusLoss = true;
    event(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_TRUE(devices->paused());
    // The last message before this part was "back", so "away" here must be a new one.
    EXPECT_EQ(told.back(), "away");
}

TEST_F(DevicesTest, MouseIsAPointerAndTheFirstTouch) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 50;
    Devices::PollResult r;
    devices->Handle(e, r);
    Frames(1);
    EXPECT_TRUE(input().GetMouseButtonDown(0));
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().touches()[0].fingerId, Devices::kMouseFingerId);
    e.type = SDL_MOUSEBUTTONUP;
    devices->Handle(e, r);
    // The press is checked after one frame, but the touch only has to be gone after two.
    Frames(2);
    EXPECT_EQ(input().touchCount(), 0);
}

TEST(ControllerMappingsTest, AnUnreadableMappingsFileIsReported) {
    Headless h;
    // Set before Devices is built, because the report has to come from its construction; the
    // object is destroyed again at once.
    SDL_SetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "/nonexistent/gamecontrollerdb.txt");
    { Devices devices(h.engine, nullptr); }
    // Hints belong to the whole process, so the path is taken out before other tests build their
    // Devices.
    SDL_SetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "");
    bool reported = false;
    for (const LogLine& l : h.capture->Lines())
        reported |=
            l.level == LogLevel::Error &&
            l.text.find("Controller mappings file /nonexistent/gamecontrollerdb.txt could not be read") == 0;
    EXPECT_TRUE(reported);
}

// Sets environment variables for one test and puts them back.
class ScopedEnv {
  public:
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied into a string, since getenv's pointer may not survive the setenv
        // or unsetenv that follows. nullopt records that the variable was not set, which differs
        // from being set but empty.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // Restores newest first, so a variable set twice ends at its first value: from "x", Set to
        // "1" then "2" saves "x" and "1", and undoing gives "1", then "x".
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second)
                setenv(it->first.c_str(), it->second->c_str(), 1);
            else
                unsetenv(it->first.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(WindowTest, WithoutADisplayTheErrorSaysHowToRunHeadless) {
    ScopedEnv env;
    // All three are removed, since any of them could lead SDL to a working video driver on the
    // machine running the test.
    env.Set("DISPLAY", nullptr);
    env.Set("WAYLAND_DISPLAY", nullptr);
    env.Set("SDL_VIDEODRIVER", nullptr);
    std::string error;
    EXPECT_EQ(Window::Open(WindowConfig{}, &error), nullptr);
    EXPECT_NE(error.find("No display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << error;
}

TEST(WindowTest, OffscreenWindowGivesPictures) {
    Headless h;
    std::string error;
    WindowConfig config;
    config.offscreen = true;
    config.width = 160;
    config.height = 90;
    std::unique_ptr<Window> window;
    Renderer& r = Renderer::Install(h.engine);
    {
#if defined(__SANITIZE_ADDRESS__)
        __lsan::ScopedDisabler mesaKeepsSome;  // Mesa keeps a few small blocks for the process
#endif
        window = Window::Open(config, &error);
        if (!window) GTEST_SKIP() << "no offscreen GL context here: " << error;
        ASSERT_TRUE(window->Attach(r, &error)) << error;
    }
    EXPECT_FALSE(r.drawEveryFrame);  // offscreen runs draw only for pictures
    h.Frames(1);
    // The frame just run must have drawn nothing, so the picture below depends on Screenshot
    // drawing for itself.
    EXPECT_EQ(r.stats().drawCalls, 0);
    const auto path = h.dataDir.path() / "shots" / "frame.png";
    EXPECT_TRUE(r.Screenshot(path.string(), &error)) << error;
    EXPECT_GT(std::filesystem::file_size(path), 0u);
    // The window is destroyed before h, whose engine the renderer is installed in, so the renderer
    // lets go of it first.
    window->Detach(r);
}

}  // namespace
}  // namespace eng::test
