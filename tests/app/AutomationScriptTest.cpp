/*
 * Checks how the JSON text of an automation script becomes a Script, or an error that begins with
 * the place of the fault. Most tests hand the text straight to ParseScript; the last two go
 * through LoadScriptFile, which puts the file's path in front of the message. Accepted scripts are
 * compared through the position of each step, so a step inserted into the JSON shifts the indices
 * checked after it. Rejected ones are mostly compared by the start or a part of the message, which
 * leaves the rest of the wording free. The steps are parsed here but not run.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "app/AutomationScript.h"
#include "engine/platform/Lifecycle.h"

#include <sys/stat.h>

#include <fstream>

#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

using namespace app;

namespace {

// One long script whose steps are checked by index. Marks, waitUntil and SDL steps are left to the
// tests further down. A new step is best added at the end, since the checks below count from 0:
// the wait is step 0 and the screenshot is step 28.
TEST(AutomationScript, EveryStepKindParses) {
    const char* text = R"({"steps": [
        {"wait": 2.5}, {"frames": 3}, {"key": "Return"}, {"keydown": "T"}, {"keyup": "T"},
        {"axis": "Horizontal", "value": 1, "for": 2.0}, {"touch": [10, 20.5]},
        {"touchdown": [5, 6]}, {"touchmove": [7, 8], "finger": 12}, {"touchup": [7, 8], "finger": 12},
        {"click": "Canvas/MainMenu/PlayButton"},
        {"call": "Upgradepage", "method": "Nextclicked", "arg": 3},
        {"set": "Camfollow", "field": "dontfollownow", "value": true},
        {"setpref": {"Totalcash": 500, "myName": "Anna", "volume": 0.5}},
        {"expect": {"log": "SHOW OPEN", "level": "Error"}},
        {"expect": {"pref": "Totalcash", "equals": 1250}},
        {"expect": {"active": "Canvas/LevelFail", "equals": true}},
        {"expect": {"field": "UIcontrols", "name": "CarHealth", "equals": 0.875, "tolerance": 1e-6}},
        {"expect": {"text": "Canvas/Garage/Cost", "equals": "1500"}},
        {"expect": {"scene": "FinalScene"}}, {"expect": {"timeScale": 0.3}}, {"expect": {"listenerVolume": 0}},
        {"expect": {"selected": "RestartButton"}}, {"expect": {"selected": null}},
        {"expect": {"log": "Goto ingame", "seen": false}},
        {"expect": {"field": "WatchVehicle", "name": "MVal", "min": 1, "max": 5}},
        {"print": {"field": "Upgradepage", "name": "Vehicleprices"}}, {"print": "scene"},
        {"screenshot": "garage.png", "comment": "comments are allowed on any step"}
    ]})";
    Script s;
    std::string error;
    // ASSERT, not EXPECT: after a failed parse the step checks below would have nothing to look
    // at, and the parser's message is what explains the failure.
    ASSERT_TRUE(ParseScript(std::string_view(text), s, error)) << error;
    // Covers steps 0 to 14 in script order and stops at the first expect. The later expect steps
    // share that kind, so they are told apart by their expect fields below.
    const StepKind kinds[] = {StepKind::Wait,      StepKind::Frames,  StepKind::Key,   StepKind::KeyDown,
                              StepKind::KeyUp,     StepKind::Axis,    StepKind::Touch, StepKind::TouchDown,
                              StepKind::TouchMove, StepKind::TouchUp, StepKind::Click, StepKind::Call,
                              StepKind::Set,       StepKind::SetPref, StepKind::Expect};
    // Must stop the test on a mismatch, because the lines below index up to 28 without a bounds
    // check.
    ASSERT_EQ(s.steps.size(), 29u);
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        EXPECT_EQ(s.steps[i].kind, kinds[i]) << i;
    EXPECT_DOUBLE_EQ(s.steps[0].seconds, 2.5);
    EXPECT_EQ(s.steps[1].frames, 3);
    // hasFor records that "for" was written at all, apart from its length in seconds; the SDL axis
    // test below checks the case without it.
    EXPECT_TRUE(s.steps[5].hasFor);
    EXPECT_FLOAT_EQ(s.steps[6].y, 20.5f);
    // Held fingers are numbered from 10 to 99 because taps use 0 to 9, so a touchdown without
    // "finger" gets the lowest held number.
    EXPECT_EQ(s.steps[7].finger, 10) << "a held finger of its own unless one is named";
    EXPECT_EQ(s.steps[8].finger, 12);
    EXPECT_FLOAT_EQ(s.steps[9].x, 7);
    EXPECT_EQ(s.steps[11].member, "Nextclicked");
    // The "arg" of a call lands in value, and the method name in member.
    EXPECT_EQ(s.steps[11].value, 3);
    ASSERT_EQ(s.steps[13].prefs.size(), 3u);
    // The script says "Error": the level is accepted in mixed case and stored in lower case.
    EXPECT_EQ(s.steps[14].expect.level, "error");
    EXPECT_EQ(s.steps[17].expect.query.name, "CarHealth");
    // An exact comparison works here because the parsed number and the literal are the same
    // double; nothing has been calculated with it.
    EXPECT_EQ(s.steps[17].expect.tolerance, 1e-6);
    EXPECT_EQ(s.steps[20].expect.equals, 0.3);
    // A null "selected" means that nothing should be selected. It has a flag of its own, so it
    // cannot be confused with an object name.
    EXPECT_TRUE(s.steps[23].expect.query.targetIsNull);
    // With "seen" false the step expects the log line not to have appeared.
    EXPECT_FALSE(s.steps[24].expect.seen);
    EXPECT_EQ(s.steps[25].expect.max, 5.0);
    EXPECT_EQ(s.steps[26].kind, StepKind::Print);
    EXPECT_EQ(s.steps[27].print.kind, QueryKind::Scene);
    // The file name goes into target, the same field a mark step uses for its name. This step also
    // carries a "comment" key, which passes although other unknown keys are refused.
    EXPECT_EQ(s.steps[28].target, "garage.png");
    // Each step carries its own position counted from 0, the same number that error paths such as
    // $.steps[28] use.
    EXPECT_EQ(s.steps[28].index, 28u);
}

// Each case breaks one rule and gives the path where the message must point. A bad value is
// reported at its own key, as in $.steps[1].wait for the second of two waits, while a missing key
// is reported at the object that lacks it, as in $.steps[0] for an axis without "value".
TEST(AutomationScript, FaultsNameTheirJsonPath) {
    // Some rows guard limits rather than spelling: 1e999 does not fit a double and is refused as
    // not JSON, and 99999999999 does not fit an int and is refused rather than cut down. In the
    // "since" rows a mark must come earlier in the script, so a mark "m" at step 1 does not serve
    // an expect at step 0.
    struct Case {
        const char* script;
        // Kept as short as the case allows; rows that end in "found" and a value also fix how the
        // offending value is quoted.
        const char* error;  // the start of the message
    } cases[] = {
        {R"({"steps": [)", "$: not JSON"},
        {R"({"steps": [{"wait": 1e999}]})", "$: not JSON"},
        {R"([])", "$: expected an object {\"steps\": [ … ]}, found []"},
        {R"({})", "$: missing \"steps\""},
        {R"({"steps": {}})", "$.steps: expected an array of steps"},
        {R"({"steps": [], "step": 1})", "$.step: unknown key here"},
        {R"({"steps": [1]})", "$.steps[0]: expected a step object"},
        {R"({"steps": [{"jump": 1}]})", "$.steps[0]: unknown step"},
        {R"({"steps": [{"wait": 1, "frames": 2}]})", "$.steps[0]: both \"wait\" and \"frames\""},
        {R"({"steps": [{"wait": 1}, {"wait": -1}]})",
         "$.steps[1].wait: expected a number of seconds, 0 or more, found -1"},
        {R"({"steps": [{"wait": "2"}]})", "$.steps[0].wait: expected a number of seconds"},
        {R"({"steps": [{"frames": 1.5}]})", "$.steps[0].frames: expected a whole number of frames"},
        {R"({"steps": [{"key": ""}]})", "$.steps[0].key: expected a key name"},
        {R"({"steps": [{"key": "A", "for": 1}]})", "$.steps[0].for: unknown key here (allowed: key)"},
        {R"({"steps": [{"axis": "Horizontal"}]})", "$.steps[0]: missing \"value\""},
        {R"({"steps": [{"axis": "Horizontal", "value": 2}]})",
         "$.steps[0].value: expected a number from -1 to 1, found 2"},
        {R"({"steps": [{"axis": "Horizontal", "value": 1, "for": -2}]})",
         "$.steps[0].for: expected a number of seconds"},
        {R"({"steps": [{"touch": [1]}]})", "$.steps[0].touch: expected a screen position [x, y]"},
        {R"({"steps": [{"touchdown": [1, 2], "finger": 3}]})",
         "$.steps[0].finger: expected a finger number from 10 to 99 (taps use 0 to 9), found 3"},
        {R"({"steps": [{"touchup": "here"}]})", "$.steps[0].touchup: expected a screen position [x, y]"},
        {R"({"steps": [{"click": 3}]})",
         "$.steps[0].click: expected the path of a button object, or a reference {\"field\": owner, "
         "\"name\": "
         "field}, found 3"},
        {R"({"steps": [{"call": "Upgradepage"}]})", "$.steps[0]: missing \"method\""},
        {R"({"steps": [{"call": "Upgradepage", "method": "X", "arg": [1]}]})",
         "$.steps[0].arg: expected one int"},
        {R"({"steps": [{"call": "Upgradepage", "method": "X", "arg": 99999999999}]})",
         "$.steps[0].arg: expected one int"},
        {R"({"steps": [{"set": "Camfollow", "field": "x"}]})", "$.steps[0]: missing \"value\""},
        {R"({"steps": [{"setpref": {}}]})", "$.steps[0].setpref: expected an object of keys and values"},
        {R"({"steps": [{"setpref": {"Totalcash": true}}]})",
         "$.steps[0].setpref.Totalcash: expected an int, a float or a string, found true"},
        {R"({"steps": [{"expect": "scene"}]})", "$.steps[0].expect: expected an object"},
        {R"({"steps": [{"expect": {}}]})", "$.steps[0].expect: nothing to check"},
        {R"({"steps": [{"expect": {"scene": "Menu", "log": "x"}}]})",
         "$.steps[0].expect: both \"log\" and \"scene\""},
        {R"({"steps": [{"expect": {"scene": "Menu", "equals": "Menu"}}]})",
         "$.steps[0].expect.equals: unknown key here (allowed: scene)"},
        {R"({"steps": [{"expect": {"field": "UIcontrols", "equals": 1}}]})",
         "$.steps[0].expect: missing \"name\""},
        {R"({"steps": [{"expect": {"field": "UIcontrols", "name": "CarHealth"}}]})",
         "$.steps[0].expect: expected \"equals\", \"notEquals\", \"min\", \"max\""},
        {R"({"steps": [{"expect": {"field": "A", "name": "b", "min": 1, "tolerance": 1}}]})",
         "$.steps[0].expect.tolerance: a tolerance needs \"equals\""},
        {R"({"steps": [{"expect": {"field": "A", "name": "b", "equals": 1, "tolerance": -1}}]})",
         "$.steps[0].expect.tolerance: expected a number, 0 or more"},
        {R"({"steps": [{"expect": {"active": "Canvas", "equals": "yes"}}]})",
         "$.steps[0].expect.equals: expected true or false, found \"yes\""},
        {R"({"steps": [{"expect": {"active": "Canvas"}}]})", "$.steps[0].expect: missing \"equals\""},
        {R"({"steps": [{"expect": {"text": "Canvas/Cost", "equals": 1500}}]})",
         "$.steps[0].expect.equals: expected a string, found 1500"},
        {R"({"steps": [{"expect": {"log": "x", "level": "loud"}}]})",
         "$.steps[0].expect.level: expected \"info\""},
        {R"({"steps": [{"expect": {"log": "x", "seen": 0}}]})",
         "$.steps[0].expect.seen: expected true or false"},
        {R"({"steps": [{"expect": {"pref": "Totalcash", "equals": [1]}}]})",
         "$.steps[0].expect.equals: expected a number or a string"},
        {R"({"steps": [{"expect": {"timeScale": "fast"}}]})",
         "$.steps[0].expect.timeScale: expected a number"},
        {R"({"steps": [{"expect": {"selected": 3}}]})",
         "$.steps[0].expect.selected: expected the name or path"},
        {R"({"steps": [{"print": "everything"}]})", "$.steps[0].print: expected \"scene\""},
        {R"({"steps": [{"print": {"log": "x"}}]})", "$.steps[0].print.log: the log cannot be printed"},
        {R"({"steps": [{"print": {"pref": "a", "equals": 1}}]})",
         "$.steps[0].print.equals: unknown key here"},
        {R"({"steps": [{"screenshot": ""}]})", "$.steps[0].screenshot: expected the file name"},
        {R"({"steps": [{"expect": {"text": {"field": "UIcontrols"}, "equals": "3"}}]})",
         "$.steps[0].expect.text: missing \"name\" (the reference field's name)"},
        {R"({"steps": [{"expect": {"text": {"field": "A", "name": "b", "index": -1}, "equals": "3"}}]})",
         "$.steps[0].expect.text.index: expected an element number, 0 or more, found -1"},
        {R"({"steps": [{"expect": {"text": {"field": "A", "name": "b", "path": "c"}, "equals": "3"}}]})",
         "$.steps[0].expect.text.path: unknown key here (allowed: field, name, component, index)"},
        {R"({"steps": [{"expect": {"text": "Canvas/Cost"}}]})",
         "$.steps[0].expect: missing \"equals\" (the expected text) or \"notEquals\""},
        {R"({"steps": [{"expect": {"pref": "a", "absent": true, "equals": 1}}]})",
         "$.steps[0].expect: a preference that must be absent has no value to compare"},
        {R"({"steps": [{"expect": {"log": "x", "since": "start"}}]})",
         "$.steps[0].expect.since: no mark step of this name comes before this step, found \"start\""},
        {R"({"steps": [{"expect": {"log": "x", "since": "m"}}, {"mark": "m"}]})",
         "$.steps[0].expect.since: no mark step of this name comes before this step"},
        {R"({"steps": [{"expect": {"log": "x", "seen": false, "count": 0}}]})",
         "$.steps[0].expect: \"seen\" and a count exclude each other"},
        {R"({"steps": [{"expect": {"log": "x", "count": 1, "max": 2}}]})",
         "$.steps[0].expect: \"count\" and \"min\"/\"max\" exclude each other"},
        {R"({"steps": [{"expect": {"openedUrl": "x", "count": 1.5}}]})",
         "$.steps[0].expect.count: expected a whole number, 0 or more"},
        {R"({"steps": [{"waitUntil": {"scene": "Menu"}}]})", "$.steps[0]: missing \"timeout\""},
        {R"({"steps": [{"waitUntil": {"scene": "Menu"}, "timeout": 0}]})",
         "$.steps[0].timeout: expected a number of seconds above 0"},
        {R"({"steps": [{"waitUntil": {"scene": 3}, "timeout": 1}]})",
         "$.steps[0].waitUntil.scene: expected a scene name"},
        {R"({"steps": [{"mark": ""}]})", "$.steps[0].mark: expected a name for this point of the run"},
        {R"({"steps": [{"print": {"openedUrl": "x"}}]})",
         "$.steps[0].print.openedUrl: the addresses cannot be printed"},
        {R"({"steps": [{"print": {"field": "A", "index": 1}}]})", "$.steps[0].print.index: an element needs"},
        {R"({"steps": [{"sdl": "background"}]})",
         "$.steps[0].sdl: unknown SDL event: expected willenterbackground"},
        {R"({"steps": [{"sdl": "willenterbackground", "name": "x"}]})", "$.steps[0].name: unknown key here"},
        {R"({"steps": [{"sdl": "key"}]})", "$.steps[0]: missing \"name\" (a key name as SDL spells it)"},
        {R"({"steps": [{"sdl": "keydown", "name": "Nokey"}]})",
         "$.steps[0].name: expected a key name as SDL spells it, e.g. \"AC Back\", found \"Nokey\""},
        {R"({"steps": [{"sdl": "button", "name": "z"}]})", "$.steps[0].name: expected a controller button"},
        {R"({"steps": [{"sdl": "axis", "name": "righttrigger", "value": -1}]})",
         "$.steps[0].value: expected a number from 0 to 1 (a trigger)"},
        {R"({"steps": [{"sdl": "axis", "name": "leftx", "value": 2}]})",
         "$.steps[0].value: expected a number from -1 to 1"},
    };
    // The checks inside are EXPECT, so one failing row does not hide the rows after it.
    for (const auto& c : cases) {
        // A fresh Script and error for each row, so a message left by the row before cannot make
        // this one pass.
        Script s;
        std::string error;
        EXPECT_FALSE(ParseScript(std::string_view(c.script), s, error)) << c.script;
        // rfind with position 0 can match only at the very start, so the result is 0 for a prefix
        // and npos otherwise. The whole message is printed on failure, since the row holds just
        // its beginning.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << "\n  got: " << error;
    }
}

// SDL steps all have the kind Sdl; what they do is in the nested sdl action, whose own kind
// decides how its code is read.
TEST(AutomationScript, SdlStepsParse) {
    const char* text = R"({"steps": [
        {"sdl": "willenterbackground"}, {"sdl": "focuslost"}, {"sdl": "lowmemory"},
        {"sdl": "key", "name": "AC Back"}, {"sdl": "keyup", "name": "Return"},
        {"sdl": "controller"}, {"sdl": "buttondown", "name": "a"},
        {"sdl": "axis", "name": "righttrigger", "value": 1, "for": 2}, {"sdl": "axis", "name": "leftx", "value": -0.5}
    ]})";
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScript(std::string_view(text), s, error)) << error;
    // Guards the indexing below, which reaches step 8.
    ASSERT_EQ(s.steps.size(), 9u);
    using K = SdlAction::Kind;
    // One entry for each step in script order. The first three are all App, so their kind alone
    // does not tell them apart; appEvent does, and it is checked below for the first two.
    const K kinds[] = {K::App, K::App, K::App, K::Key, K::KeyUp, K::Attach, K::ButtonDown, K::Axis, K::Axis};
    for (std::size_t i = 0; i < std::size(kinds); ++i) {
        EXPECT_EQ(s.steps[i].kind, StepKind::Sdl) << i;
        EXPECT_EQ(s.steps[i].sdl.kind, kinds[i]) << i;
    }
    EXPECT_EQ(s.steps[0].sdl.appEvent, static_cast<int>(eng::AppEvent::WillEnterBackground));
    EXPECT_EQ(s.steps[1].sdl.appEvent, static_cast<int>(eng::AppEvent::FocusLost));
    // The same code field holds a key code, a controller button or a controller axis, depending on
    // the kind of the action. Here the key name as SDL spells it, "AC Back", has been turned into
    // SDL's key code.
    EXPECT_EQ(s.steps[3].sdl.code, SDLK_AC_BACK);
    EXPECT_EQ(s.steps[6].sdl.code, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(s.steps[7].sdl.code, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // The trigger is given "for": 2, which sets both the flag and seconds; the stick after it has
    // no "for", so its flag must stay false.
    EXPECT_TRUE(s.steps[7].hasFor);
    EXPECT_DOUBLE_EQ(s.steps[7].seconds, 2);
    EXPECT_FALSE(s.steps[8].hasFor);
    // A stick may go below zero, down to -1. A trigger runs from 0 to 1, and the fault table above
    // has the row that refuses -1 for it.
    EXPECT_DOUBLE_EQ(s.steps[8].sdl.value, -0.5);
}

// Covers objects named through a reference field instead of a path, marks that later steps count
// from, and waits with a time limit.
TEST(AutomationScript, ReferencesMarksAndWaitsParse) {
    const char* text = R"({"steps": [
        {"mark": "before"},
        {"waitUntil": {"text": {"field": "UIcontrols", "name": "Text_LivesCount"}, "notEquals": "3"}, "timeout": 2},
        {"click": {"field": "Levelselection", "component": "Levelselection", "name": "Levelbuttons", "index": 4}},
        {"expect": {"log": "SHOW OPEN", "since": "before", "count": 2}},
        {"expect": {"pref": "Totalcash", "absent": true}},
        {"expect": {"field": "Rigidbody", "name": "velocity", "minLength": 1, "maxLength": 5}},
        {"expect": {"openedUrl": "details?id=", "min": 1}}
    ]})";
    Script s;
    std::string error;
    ASSERT_TRUE(ParseScript(std::string_view(text), s, error)) << error;
    // Guards the indexing below, which reaches step 6.
    ASSERT_EQ(s.steps.size(), 7u);
    EXPECT_EQ(s.steps[0].kind, StepKind::Mark);
    EXPECT_EQ(s.steps[0].target, "before");
    EXPECT_EQ(s.steps[1].kind, StepKind::WaitUntil);
    // The "timeout" of a waitUntil is stored in seconds, the field a plain wait uses for its
    // length.
    EXPECT_DOUBLE_EQ(s.steps[1].seconds, 2);
    // The JSON keys and the members cross over here: the key "field" names the owner and is stored
    // in name, while the key "name" names the reference field and is stored in field. So
    // "UIcontrols" ends up in name and "Text_LivesCount" in field.
    const ObjectName& lives = s.steps[1].expect.query.object;
    EXPECT_EQ(lives.name, "UIcontrols");
    EXPECT_EQ(lives.field, "Text_LivesCount");
    EXPECT_EQ(s.steps[1].expect.notEquals, "3");
    // For a click the reference sits on the step itself; for an expect or waitUntil it sits inside
    // the query, as with the lives text above.
    const ObjectName& button = s.steps[2].object;
    EXPECT_EQ(button.component, "Levelselection");
    EXPECT_EQ(button.index, 4u);
    // The order is owner, component in brackets, field, then the element number. Owner and
    // component have the same name in this script, hence the repeated word.
    EXPECT_EQ(button.Describe(), "the object Levelselection (Levelselection).Levelbuttons[4] refers to");
    // Accepted because the mark "before" is step 0, ahead of this step 3.
    EXPECT_EQ(s.steps[3].expect.since, "before");
    EXPECT_EQ(s.steps[3].expect.count, 2);
    EXPECT_EQ(s.steps[4].expect.absent, true);
    // Length limits are members of their own, separate from the min and max that compare a plain
    // number.
    EXPECT_EQ(s.steps[5].expect.maxLength, 5.0);
    EXPECT_EQ(s.steps[6].expect.query.kind, QueryKind::OpenedUrl);
    // For opened addresses, min is a number of matches, so 1 asks for at least one address that
    // fits.
    EXPECT_EQ(s.steps[6].expect.min, 1.0);
}

// Input that would cost too much stack, memory or message space must end in an ordinary error, not
// in a crash.
TEST(AutomationScript, HostileInputFailsCleanly) {
    // The brackets are balanced, so the text is well-formed JSON and its depth is what gets it
    // refused: 5000 arrays inside the script's own levels, against a limit of 64. A parser that
    // recursed for each level without a limit could run out of stack.
    std::string deep = "{\"steps\":[{\"set\":\"A\",\"field\":\"b\",\"value\":" + std::string(5000, '[') +
                       std::string(5000, ']') + "}]}";
    Script s;
    std::string error;
    EXPECT_FALSE(ParseScript(std::string_view(deep), s, error));
    EXPECT_EQ(error.rfind("$: nested more than 64 levels deep", 0), 0u) << error;

    // One byte over the limit. Spaces alone are no JSON either, so the check for "larger than"
    // shows that the size is what was reported.
    std::string huge(kMaxScriptBytes + 1, ' ');
    EXPECT_FALSE(ParseScript(std::string_view(huge), s, error));
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;

    // A long value is shortened in the message.
    std::string longValue = "{\"steps\":[{\"wait\":\"" + std::string(10000, 'x') + "\"}]}";
    EXPECT_FALSE(ParseScript(std::string_view(longValue), s, error));
    // The value is 10000 characters long, so a message under 400 cannot contain it whole; the room
    // left is for the path, the expected form and the shortened quote.
    EXPECT_LT(error.size(), 400u);
}

// Errors from LoadScriptFile begin with the file's path, so a failed run shows which script to
// open.
TEST(AutomationScript, FilesNameThemselves) {
    Script s;
    std::string error;
    // The path must not exist on the machine that runs the tests; the fault is then in reading,
    // before any JSON is looked at.
    EXPECT_FALSE(LoadScriptFile("/nonexistent/script.json", s, error));
    EXPECT_EQ(error.rfind("/nonexistent/script.json: cannot read the script", 0), 0u) << error;
    // SD_E2E_DIR has to be a string literal, since it is joined to the rest of the path by the
    // compiler.
    EXPECT_TRUE(LoadScriptFile(SD_E2E_DIR "/scripts/probe.json", s, error)) << error;
    EXPECT_FALSE(LoadScriptFile(SD_E2E_DIR "/scripts/malformed.json", s, error));
    // Depends on malformed.json keeping its wrong key "equal" in the third step. The text is
    // searched for rather than compared from the start, because the folder in front of the file
    // name depends on SD_E2E_DIR.
    EXPECT_NE(error.find("malformed.json: $.steps[2].expect.equal: unknown key here"), std::string::npos)
        << error;
}

// What the player named as a script is read only when it is a file; a FIFO is not waited on, and bytes
// the parser quotes from the file are escaped.
TEST(AutomationScript, AScriptThatIsNoFileOrNoTextIsNamedAsSuch) {
    eng::test::TempDir tmp;
    auto fifo = tmp.path() / "fifo.json", bytes = tmp.path() / "bytes.json";
    // Nobody writes to this FIFO, so a plain blocking open for reading would wait forever and hang
    // the test instead of failing it. ASSERT, because without the FIFO the case below would only
    // test a missing file.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The byte 0xFF cannot occur in UTF-8, and 0x1B starts a terminal control sequence. The
    // temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is loaded below.
    std::ofstream(bytes) << "{\"steps\":[{\"print\":\"\xff\x1b[2J\"}]}";
    // These paths exist but are no regular files. /dev/zero also never reaches an end, so reading
    // it whole without a bound would not finish.
    struct Case {
        std::filesystem::path file;
        std::string error;
    } cases[] = {
        {fifo, fifo.string() + ": cannot read the script: not a regular file (a FIFO)"},
        {"/dev/zero", "/dev/zero: cannot read the script: not a regular file (a device)"},
        {tmp.path(), tmp.path().string() + ": cannot read the script: not a regular file (a folder)"},
    };
    for (auto& c : cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(LoadScriptFile(c.file, s, error));
        // The whole message is compared here, so the words for each kind of file are fixed as
        // well.
        EXPECT_EQ(error, c.error);
    }
    Script s;
    std::string error;
    EXPECT_FALSE(LoadScriptFile(bytes, s, error));
    EXPECT_NE(error.find("ill-formed UTF-8"), std::string::npos) << error;
    // Searches for the raw byte itself; an escaped form of it in the message is fine.
    EXPECT_EQ(error.find('\xff'), std::string::npos) << "raw bytes of the file";
    // Escaping the message again must change nothing, so it holds no byte that EscapeBytes would
    // still replace. This goes further than the search above, which looks for one byte value.
    EXPECT_EQ(eng::EscapeBytes(error), error);
}

}  // namespace
