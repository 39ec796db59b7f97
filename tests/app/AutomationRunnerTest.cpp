/*
 * Feeds short JSON step lists to an automation runner on a live engine and checks the end state,
 * the frames spent and the exact text it prints or reports. Most tests go through the fixture's
 * Run, which takes bare steps and hands back an Outcome. The test for quitting early parses a
 * script and drives the runner frame by frame itself, because it has to stop partway. Steps in one
 * script share the engine's state, so an expectation sees what the steps before it did. The
 * comparison behind JSON values is also tested directly, without an engine.
 */
#include "app/AutomationTargets.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "tests/app/RunnerFixture.h"

namespace app::test {
namespace {

// Time is counted in frames of 1/60 second, so 0.5 seconds is 30 frames. A wait shorter than a
// frame still costs a whole one: 0.01 seconds is 0.6 of a frame and takes 1. Steps without a
// duration finish on the spot, so the four in the last row pass with no frame run at all.
TEST_F(Runner, StepsThatLetTimePassRunTheirFrames) {
    struct Case {
        const char* steps;
        int frames;
    } cases[] = {
        {R"({"wait": 1})", 60},
        {R"({"wait": 0})", 0},
        {R"({"wait": 0.01})", 1},
        {R"({"frames": 3}, {"frames": 0})", 3},
        {R"({"key": "Space"})", 2},
        {R"({"touch": [5, 5]})", 2},
        {R"({"axis": "Horizontal", "value": 1, "for": 0.5})", 30},
        {R"({"axis": "Horizontal", "value": 1}, {"keydown": "A"}, {"keyup": "A"}, {"setpref": {"a": 1}})", 0},
    };
    for (const auto& c : cases) {
        Outcome o = Run(c.steps);
        EXPECT_EQ(o.state, AutomationRunner::State::Passed) << c.steps << o.err;
        // The count is exact. Adding 1/60 sixty times in floating point may land just beside 1,
        // and the runner must still not stop at 59 or spend a 61st frame.
        EXPECT_EQ(o.frames, c.frames) << c.steps;
    }
}

TEST_F(Runner, DrivesTheGame) {
    // Order matters here, since each check reads what earlier steps left. The axis is held for 1
    // second at the probe's speed of 2, which gives a distance of 2. One frame at that rate is
    // about 0.033, so the tolerance of 0.05 forgives one frame of drift but not two. A bare type
    // name and an object path are both used as targets, to show that they can reach different
    // probes.
    Outcome o = Run(R"(
        {"key": "Space"},
        {"expect": {"field": "Player", "name": "presses", "equals": 1}},
        {"expect": {"log": "jump 1", "level": "info"}},
        {"call": "E2eProbe", "method": "Add", "arg": 4},
        {"call": "Canvas/Hidden", "method": "Add", "arg": 7},
        {"call": "Player", "component": "E2eProbe", "method": "Say", "arg": "hi"},
        {"set": "Player", "field": "label", "value": "renamed"},
        {"set": "Canvas/Hidden", "component": "E2eProbe", "field": "flag", "value": true},
        {"axis": "Horizontal", "value": 1, "for": 1},
        {"expect": {"field": "Player", "name": "travelled", "equals": 2, "tolerance": 0.05}},
        {"touch": [12, 34]},
        {"expect": {"log": "tap at 12 34"}},
        {"setpref": {"Totalcash": 500, "myName": "Anna", "volume": 0.25}},
        {"expect": {"pref": "Totalcash", "equals": 500}},
        {"expect": {"pref": "myName", "equals": "Anna"}},
        {"expect": {"pref": "volume", "min": 0.2, "max": 0.3}},
        {"expect": {"active": "Canvas/Hidden", "equals": false}},
        {"expect": {"active": "Player", "equals": true}},
        {"expect": {"timeScale": 1}},
        {"set": "E2eProbe", "field": "samples", "value": [1, 2, 3.5]},
        {"print": {"field": "Player", "name": "samples"}},
        {"print": {"pref": "myName"}},
        {"print": {"active": "Canvas/Hidden"}},
        {"print": "timeScale"}
    )");
    ASSERT_EQ(o.state, AutomationRunner::State::Passed) << o.err;
    EXPECT_EQ(probe->presses, 1);
    // The call by type name reached the player's probe alone. Had it gone to the hidden one as
    // well, the total on the next line would be 11 instead of 7.
    EXPECT_EQ(probe->total, 4);
    EXPECT_EQ(hiddenProbe->total, 7) << "hidden objects still take calls by path";
    EXPECT_EQ(E2eProbe::lastSaid, "hi");
    EXPECT_EQ(probe->label, "renamed");
    EXPECT_EQ(probe->samples, (std::vector<float>{1, 2, 3.5f}));
    EXPECT_TRUE(hiddenProbe->flag);
    EXPECT_EQ(engine.input().GetAxisRaw("Horizontal"), 0.0f) << "the axis is released after its time";
    // Each print writes one line of JSON. Strings keep their quotes and whole floats keep their
    // ".0", so a reader can tell 1.0 from an int and "5" from 5.
    EXPECT_EQ(o.out, "[1.0,2.0,3.5]\n\"Anna\"\nfalse\n1.0\n");
}

TEST_F(Runner, ClassWideFieldsNeedNoInstance) {
    engine.Destroy(player);
    engine.Destroy(canvas);
    // The frame lets the destroyed objects go before any name is looked up. The last check in this
    // test depends on no live probe being left.
    engine.Frame(1.0f / 60.0f);
    Outcome o = Run(R"(
        {"set": "E2eProbe", "field": "lastSaid", "value": "alone"},
        {"expect": {"field": "E2eProbe", "name": "lastSaid", "equals": "alone"}},
        {"print": {"field": "E2eProbe"}}
    )");
    ASSERT_EQ(o.state, AutomationRunner::State::Passed) << o.err;
    EXPECT_EQ(E2eProbe::lastSaid, "alone");
    // With no name given, the print shows the whole type, but without an instance only its static
    // fields can be read. awakeCount is still 2 although the objects are gone.
    EXPECT_EQ(o.out, "{\"awakeCount\":2,\"lastSaid\":\"alone\"}\n");
    // The expected value is 0 on purpose: if a missing instance were read as a default value, this
    // step would pass instead of reporting that there is nothing to read from.
    o = Run(R"({"expect": {"field": "E2eProbe", "name": "total", "equals": 0}})");
    EXPECT_NE(o.err.find("no live E2eProbe to reach \"total\" on"), std::string::npos) << o.err;
}

// These scripts all parse; they fail only when a step meets the running game. The first row pins
// the full report: the step number, its JSON path, the step itself and the value seen. The step is
// echoed with its keys in alphabetical order, because the JSON library sorts them, not in the
// order they were written. Other rows show that types count: a stored 5 does not equal "5", and a
// "jump" line logged as info does not satisfy a check for an error.
TEST_F(Runner, FailuresNameTheStepAndWhatWasSeen) {
    struct Case {
        const char* steps;
        const char* message;
    } cases[] = {
        {R"({"frames": 1}, {"expect": {"field": "Player", "name": "presses", "equals": 3}})",
         "script step 1 ($.steps[1]) failed: "
         "{\"expect\":{\"equals\":3,\"field\":\"Player\",\"name\":\"presses\"}}\n  saw 0"},
        {R"({"expect": {"field": "Player", "name": "speed", "min": 5}})", "saw 2.0, below the minimum"},
        {R"({"expect": {"field": "Player", "name": "speed", "max": 1}})", "saw 2.0, above the maximum"},
        {R"({"expect": {"field": "Player", "name": "label", "min": 1}})", "saw \"player\", not a number"},
        {R"({"expect": {"field": "Player", "name": "speeed", "equals": 1}})",
         "no component on \"Player\" has the field \"speeed\" (components: E2eProbe)"},
        {R"({"expect": {"field": "E2eProbe", "name": "speeed", "equals": 1}})",
         "E2eProbe has no field \"speeed\" (fields: presses, taps"},
        {R"({"expect": {"field": "Nobody", "name": "x", "equals": 1}})",
         "no object at \"Nobody\" and no component type of that name"},
        {R"({"expect": {"field": "Player", "component": "Nope", "name": "x", "equals": 1}})",
         "no component type named \"Nope\" is registered"},
        {R"({"call": "E2eProbe", "method": "Jump"})",
         "E2eProbe has no operation \"Jump\" (operations: Tick, Add, Say"},
        {R"({"call": "E2eProbe", "method": "Add"})", "E2eProbe.Add needs an argument"},
        {R"({"call": "E2eProbe", "method": "Add", "arg": "three"})",
         "E2eProbe.Add does not take the argument \"three\""},
        {R"({"set": "Player", "field": "presses", "value": "many"})",
         "$.steps[0].value: expected a number, found \"many\""},
        {R"({"set": "Player", "field": "samples", "value": [1, "x"]})",
         "$.steps[0].value[1]: expected a number, found \"x\""},
        {R"({"expect": {"log": "never"}})", "no log line with \"never\" since the script began"},
        {R"({"key": "Space"}, {"expect": {"log": "jump", "level": "error"}})",
         "no log line with \"jump\" at level error"},
        {R"({"key": "Space"}, {"expect": {"log": "jump", "seen": false}})",
         "a log line with \"jump\" was seen: \"jump "},
        {R"({"expect": {"pref": "Missing", "equals": 1}})", "there is no preference \"Missing\""},
        {R"({"setpref": {"n": 5}}, {"expect": {"pref": "n", "equals": "5"}})", "saw 5"},
        {R"({"expect": {"active": "Canvas/Nothing", "equals": true}})", "no object at \"Canvas/Nothing\""},
        {R"({"expect": {"active": "Canvas/Hidden", "equals": true}})", "saw false"},
        {R"({"expect": {"scene": "Menu"}})", "no scene manager is installed in this run"},
        {R"({"expect": {"timeScale": 0.3}})", "saw 1.0"},
        {R"({"expect": {"listenerVolume": 0}})", "no audio service is installed in this run"},
        {R"({"expect": {"text": "Player", "equals": "x"}})", "\"Player\" has no text component"},
        {R"({"click": "Canvas/Hidden"})", "\"Canvas/Hidden\" is not active, so it cannot be clicked"},
        {R"({"screenshot": "x.png"})", "screenshot"},
    };
    for (const auto& c : cases) {
        Outcome o = Run(c.steps);
        EXPECT_EQ(o.state, AutomationRunner::State::Failed) << c.steps;
        // A substring is enough, so the rows need not repeat the step header, and lists of fields
        // or operations may grow at their end.
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.steps << "\n  got: " << o.err;
    }
}

// Being cut off in a wait is harmless, but an expectation that never ran or an axis step cut short
// must not count as success. After 3 frames the first row is inside its 10 second wait with only
// frames left to pass. The second row is at the same point but still owes a check. The third has
// run 3 of its 300 frames.
TEST_F(Runner, StoppingEarlyPassesOnlyWhenNothingButWaitsIsLeft) {
    struct Case {
        const char* steps;
        int framesBeforeStop;
        AutomationRunner::State expected;
        const char* message;
    } cases[] = {
        {R"({"frames": 1}, {"wait": 10}, {"frames": 5})", 3, AutomationRunner::State::Passed, ""},
        {R"({"frames": 1}, {"wait": 10}, {"expect": {"timeScale": 1}})", 3, AutomationRunner::State::Failed,
         "step 2 ($.steps[2]) failed: {\"expect\":{\"timeScale\":1}}\n  the game quit before this step ran"},
        {R"({"axis": "Vertical", "value": 1, "for": 5})", 3, AutomationRunner::State::Failed,
         "step 0 ($.steps[0]) failed: {\"axis\":\"Vertical\",\"for\":5,\"value\":1}\n  the game quit before "
         "this step finished"},
    };
    for (const auto& c : cases) {
        Script script;
        std::string error;
        ASSERT_TRUE(
            ParseScript(std::string_view(std::string("{\"steps\": [") + c.steps + "]}"), script, error));
        std::ostringstream out, err;
        AutomationRunner runner(engine, script, out, err);
        // A runner needs this order around each frame: BeforeFrame, the engine's frame, then
        // AfterFrame. The assertion also proves that the script did not end by itself before Stop
        // is called.
        for (int i = 0; i < c.framesBeforeStop; ++i) {
            ASSERT_EQ(runner.BeforeFrame(), AutomationRunner::State::Running);
            engine.Frame(1.0f / 60.0f);
            runner.AfterFrame();
        }
        EXPECT_EQ(runner.Stop("the game quit"), c.expected) << c.steps;
        // An empty message is found in any text, so the passing row puts no demand on the error
        // output.
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.steps << "\n  got: " << err.str();
        EXPECT_EQ(runner.exitCode(), c.expected == AutomationRunner::State::Passed ? 0 : 1);
    }
    // The engine is the same for all rows and the axis row is last, so this reads what the stopped
    // step left behind.
    EXPECT_EQ(engine.input().GetAxisRaw("Vertical"), 0.0f) << "a stopped axis step lets go";
}

// A tolerance of -1 asks for the default closeness. It accepts float rounding, such as 0.3f read
// back as a double about 0.000000012 too high, but not a difference of 1 in 1250.
TEST(JsonMatches, NumbersWithinATolerance) {
    using J = nlohmann::json;
    EXPECT_TRUE(JsonMatches(J(0.30000001192092896), J(0.3), -1)) << "a float field read back";
    EXPECT_TRUE(JsonMatches(J(1250), J(1250.0), -1));
    EXPECT_FALSE(JsonMatches(J(1251), J(1250), -1));
    EXPECT_TRUE(JsonMatches(J(1.05), J(1.0), 0.1));
    // The closeness applies inside arrays and objects too, at any depth used here, and 3 equals
    // 3.0. Lengths must still agree, as the next line shows.
    EXPECT_TRUE(JsonMatches(J::parse("[1, 2.0000001, {\"a\": 3}]"), J::parse("[1, 2, {\"a\": 3.0}]"), -1));
    EXPECT_FALSE(JsonMatches(J::parse("[1, 2]"), J::parse("[1, 2, 3]"), -1));
    EXPECT_FALSE(JsonMatches(J("1"), J(1), -1)) << "a string is not a number";
    EXPECT_FALSE(JsonMatches(J(true), J(1), -1));
}

TEST_F(Runner, ClicksButtonsAndReadsTheUi) {
    auto& ui = eng::EventSystem::Install(engine);
    eng::Object* play = canvas->CreateChild("Play");
    auto* button = play->AddComponent<eng::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    eng::Object* locked = canvas->CreateChild("Locked");
    locked->AddComponent<eng::Button>()->interactable = false;
    eng::Object* cost = canvas->CreateChild("Cost");
    cost->AddComponent<eng::Text>()->text = "1500";
    // Selecting the object up front lets the script check both ways to name it, by bare name and
    // by full path. Printing gives the full path.
    ui.SetSelectedGameObject(play);

    Outcome o = Run(R"(
        {"click": "Canvas/Play"},
        {"expect": {"text": "Canvas/Cost", "equals": "1500"}},
        {"expect": {"selected": "Play"}},
        {"expect": {"selected": "Canvas/Play"}},
        {"print": "selected"}
    )");
    ASSERT_EQ(o.state, AutomationRunner::State::Passed) << o.err;
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(o.out, "\"Canvas/Play\"\n");

    struct Case {
        const char* steps;
        const char* message;
    } cases[] = {
        {R"({"click": "Canvas/Locked"})", "the button \"Canvas/Locked\" is not interactable"},
        {R"({"click": "Canvas/Cost"})", "\"Canvas/Cost\" has no Button"},
        {R"({"expect": {"text": "Canvas/Cost", "equals": "1499"}})", "saw \"1500\""},
        {R"({"expect": {"selected": "Locked"}})", "saw \"Canvas/Play\" selected"},
        {R"({"expect": {"selected": null}})", "saw \"Canvas/Play\""},
    };
    for (const auto& c : cases) {
        Outcome f = Run(c.steps);
        EXPECT_EQ(f.state, AutomationRunner::State::Failed) << c.steps;
        EXPECT_NE(f.err.find(c.message), std::string::npos) << c.steps << "\n  got: " << f.err;
    }
    // Still 1 after the failing rows: the refused clicks did not reach the listener.
    EXPECT_EQ(clicks, 1);
    // The same null expectation failed in the table while Play was selected, so this pass shows
    // that it follows the current selection.
    ui.ClearSelection();
    EXPECT_EQ(Run(R"({"expect": {"selected": null}})").state, AutomationRunner::State::Passed);
}

}  // namespace
}  // namespace app::test
