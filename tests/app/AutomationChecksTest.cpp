// The sharper checks of scripts against a small headless game: objects reached through reference fields,
// "not equal", vector lengths, absent preferences, counted log lines and addresses since a mark,
// waitUntil, and call arguments converted between int, float and bool.
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "tests/app/RunnerFixture.h"

namespace app::test {
namespace {

// One row of a table for ExpectAll. The steps are written as a comma-separated run of step objects
// without the enclosing array, and the message is looked for as a substring, so a row needs to
// give only the telling part of the error.
struct Case {
    const char* steps;
    const char* message;  // empty: the script passes; else a part of its failure
};

// Adds two canvas children to the game and wires them to the probe's reference fields, so that
// scripts can reach a text object, an inactive object and an empty slot by field name.
class Checks : public Runner {
  protected:
    // Player's probe refers to a text object and holds a list of two objects with a gap between them.
    Checks() {
        lives = canvas->CreateChild("Lives");
        lives->AddComponent<eng::Text>()->text = "3";
        extra = canvas->CreateChild("Extra");
        extra->AddComponent<E2eProbe>()->label = "extra";
        // The first reference test expects this object to be found through its field and reported
        // as not active.
        extra->SetActive(false);
        probe->target = lives;
        // The tests rely on these positions: 0 is the inactive Extra, 1 is null, 2 is
        // Canvas/Hidden, and 3 is the first index out of range.
        probe->targets = {extra, nullptr, hidden};
    }
    // The cases run in order on one game, so a later case may build on what an earlier one changed.
    void ExpectAll(const Case* begin, const Case* end) {
        for (const Case* c = begin; c != end; ++c) {
            Outcome o = Run(c->steps);
            // An empty string starts with its terminator, which marks a row that must pass; the
            // message itself must not be null.
            if (*c->message == 0) {
                EXPECT_EQ(o.state, AutomationRunner::State::Passed) << c->steps << "\n  " << o.err;
            } else {
                EXPECT_EQ(o.state, AutomationRunner::State::Failed) << c->steps;
                // Checked besides the state, since a script that failed for some other reason
                // would satisfy the line above.
                EXPECT_NE(o.err.find(c->message), std::string::npos) << c->steps << "\n  got: " << o.err;
            }
        }
    }
    eng::Object* lives;
    eng::Object* extra;
};

// Objects are named through a reference field, with an index where the field is a list. The name
// E2eProbe has to lead to the Player's probe here, although Extra and Hidden carry one too.
TEST_F(Checks, ReferenceFieldsLeadToTheirObjects) {
    // The passing rows read, set and call through references and confirm the effect by the
    // object's own path: adding 5 through element 2 shows up as total 5 on Canvas/Hidden. The
    // failing rows each want a message of their own, for instance for a null element, an index
    // past the end, a list without an index and a field that is no reference.
    const Case cases[] = {
        {R"({"expect": {"text": {"field": "E2eProbe", "name": "target"}, "equals": "3"}})", ""},
        {R"({"expect": {"text": {"field": "Player", "name": "target"}, "notEquals": "2"}})", ""},
        {R"({"expect": {"active": {"field": "E2eProbe", "name": "targets", "index": 0}, "equals": false}})",
         ""},
        {R"({"expect": {"field": {"field": "E2eProbe", "name": "targets", "index": 2}, "name": "label",
             "equals": "probe"}})",
         ""},
        {R"({"set": {"field": "E2eProbe", "name": "targets", "index": 0}, "field": "label", "value": "x"},
            {"expect": {"field": "Canvas/Extra", "name": "label", "equals": "x"}})",
         ""},
        {R"({"call": {"field": "Player", "component": "E2eProbe", "name": "targets", "index": 2},
             "method": "Add", "arg": 5},
            {"expect": {"field": "Canvas/Hidden", "name": "total", "equals": 5}})",
         ""},
        {R"({"print": {"field": {"field": "E2eProbe", "name": "targets", "index": 0}, "name": "label"}})",
         ""},
        {R"({"expect": {"text": {"field": "E2eProbe", "name": "target"}, "equals": "4"}})", "saw \"3\""},
        {R"({"expect": {"active": {"field": "E2eProbe", "name": "targets", "index": 1}, "equals": true}})",
         "E2eProbe.targets[1] is empty (null): it refers to no object"},
        {R"({"expect": {"active": {"field": "E2eProbe", "name": "targets", "index": 3}, "equals": true}})",
         "E2eProbe.targets has 3 elements, so no element [3]"},
        {R"({"expect": {"active": {"field": "E2eProbe", "name": "targets"}, "equals": true}})",
         "E2eProbe.targets is not a reference to an object but an array; give an \"index\""},
        {R"({"expect": {"active": {"field": "E2eProbe", "name": "label"}, "equals": true}})",
         "E2eProbe.label is not a reference to an object"},
        {R"({"click": {"field": "E2eProbe", "name": "target"}})", "\"Canvas/Lives\" has no Button"},
        {R"({"expect": {"field": {"field": "E2eProbe", "name": "target"}, "name": "total", "equals": 0}})",
         "no component on \"Canvas/Lives\" has the field \"total\""},
    };
    ExpectAll(std::begin(cases), std::end(cases));
    // Expects x and not the constructor's extra, because the set row above wrote the label and the
    // game is shared by all rows. The value is printed with its quotes and a newline.
    EXPECT_EQ(
        Run(R"({"print": {"field": {"field": "E2eProbe", "name": "targets", "index": 0}, "name": "label"}})")
            .out,
        "\"x\"\n");

    auto& ui = eng::EventSystem::Install(engine);
    ui.SetSelectedGameObject(lives);
    // In a second table because these rows need the selection made just above. The target field
    // refers to Lives and passes; element 2 refers to Hidden, and the failure has to name both
    // objects.
    const Case selection[] = {
        {R"({"expect": {"selected": {"field": "E2eProbe", "name": "target"}}})", ""},
        {R"({"expect": {"selected": {"field": "E2eProbe", "name": "targets", "index": 2}}})",
         "saw \"Canvas/Lives\" selected, not \"Canvas/Hidden\" (the object E2eProbe.targets[2] refers to)"},
    };
    ExpectAll(std::begin(selection), std::end(selection));
}

TEST_F(Checks, ValuesVectorsElementsAndPreferences) {
    // The length is the square root of 9 + 0 + 16, which is 5: inside 4.9 to 5.1, below a minimum
    // of 6 and above a maximum of 1.
    probe->velocity = {3, 0, 4};
    // Two elements, so index 1 reads 2.5 and index 2 is the first to be refused.
    probe->samples = {1, 2.5f};
    // The speed is 2.0 in these rows. Against 3 it counts as different; against 2.0000001 it
    // counts as equal, so notEquals must fail; against 2.5 the gap of 0.5 lies within the
    // tolerance of 0.6, so that fails as well.
    const Case cases[] = {
        {R"({"expect": {"field": "Player", "name": "velocity", "minLength": 4.9, "maxLength": 5.1}})", ""},
        {R"({"expect": {"field": "Player", "name": "velocity", "minLength": 6}})",
         "saw [3.0,0.0,4.0] of length 5.0, below the minimum length"},
        {R"({"expect": {"field": "Player", "name": "velocity", "maxLength": 1}})",
         "above the maximum length"},
        {R"({"expect": {"field": "Player", "name": "label", "minLength": 1}})", "not a vector of numbers"},
        {R"({"expect": {"field": "Player", "name": "samples", "index": 1, "equals": 2.5}})", ""},
        {R"({"expect": {"field": "Player", "name": "samples", "index": 2, "equals": 1}})",
         "the field samples has 2 elements, so no element [2]"},
        {R"({"expect": {"field": "Player", "name": "speed", "notEquals": 3}})", ""},
        {R"({"expect": {"field": "Player", "name": "speed", "notEquals": 2.0000001}})",
         "saw 2.0, the value it must not be"},
        {R"({"expect": {"field": "Player", "name": "speed", "notEquals": 2.5, "tolerance": 0.6}})",
         "the value it must not be"},
        {R"({"expect": {"pref": "Totalcash", "absent": true}})", ""},
        {R"({"setpref": {"Totalcash": 10}}, {"expect": {"pref": "Totalcash", "absent": true}})",
         "the preference \"Totalcash\" exists, with 10"},
        {R"({"expect": {"pref": "Totalcash", "absent": false}})", ""},
        {R"({"expect": {"pref": "Nothing", "absent": false}})", "there is no preference \"Nothing\""},
        {R"({"expect": {"pref": "Totalcash", "notEquals": 11}})", ""},
    };
    // The order of the preference rows matters: Totalcash is absent at first, then a row sets it
    // to 10 and fails on purpose, and the later rows that want it present, or different from 11,
    // depend on that write.
    ExpectAll(std::begin(cases), std::end(cases));
}

// Counting starts anew with each script. The second row presses Space once and must see 1 line,
// although the first row has already logged two jumps in the same game.
TEST_F(Checks, LogLinesAndAddressesCountedSinceTheStartOrAMark) {
    // With a mark only later lines count: a press before it is not seen, and one after it makes
    // the count 1. In the address row the store page is opened before the mark and the dev page
    // after it, so store is unseen since the mark, while example.com matches both and meets the
    // minimum of 2.
    const Case cases[] = {
        {R"({"key": "Space"}, {"key": "Space"}, {"expect": {"log": "jump", "count": 2}})", ""},
        {R"({"key": "Space"}, {"expect": {"log": "jump", "count": 2}})",
         "saw 1 log line with \"jump\" since the script began, expected 2"},
        {R"({"key": "Space"}, {"mark": "later"}, {"expect": {"log": "jump", "since": "later", "seen": false}},
            {"key": "Space"}, {"expect": {"log": "jump", "since": "later", "count": 1}})",
         ""},
        {R"({"key": "Space"}, {"mark": "m"}, {"key": "Space"},
            {"expect": {"log": "jump", "since": "m", "max": 0}})",
         "saw 1 log line with \"jump\" since the mark \"m\", more than the maximum 0; the first: \"jump "},
        {R"({"key": "Space"}, {"expect": {"log": "jump", "min": 2}})", "fewer than the minimum 2"},
        {R"({"mark": "m"}, {"key": "Space"}, {"expect": {"log": "jump", "since": "m", "seen": false}})",
         "a log line with \"jump\" was seen since the mark \"m\": \"jump "},
        {R"({"call": "E2eProbe", "method": "Open", "arg": "https://example.com/store?id=7"},
            {"mark": "opened"},
            {"call": "E2eProbe", "method": "Open", "arg": "https://example.com/dev"},
            {"expect": {"openedUrl": "store?id=7", "count": 1}},
            {"expect": {"openedUrl": "store", "since": "opened", "seen": false}},
            {"expect": {"openedUrl": "example.com", "min": 2}},
            {"print": "openedUrls"})",
         ""},
        {R"({"expect": {"openedUrl": "store"}})", "no opened address with \"store\" since the script began"},
    };
    // The last row finds no store address although the row before it opened one, since that
    // belonged to another script.
    ExpectAll(std::begin(cases), std::end(cases));
    Outcome o =
        Run(R"({"call": "E2eProbe", "method": "Open", "arg": "mailto:a@b.c"}, {"print": "openedUrls"})");
    EXPECT_EQ(o.out, "[\"mailto:a@b.c\"]\n") << "only the addresses opened during the script";
}

// Covers a wait that ends when its condition comes true, one that holds at once, one that times
// out, and one cut off from outside.
TEST_F(Checks, WaitUntilRunsFramesUntilItHoldsOrItsTimeIsUp) {
    // The probe's tick comes once a second of scaled time.
    Outcome o = Run(R"({"waitUntil": {"field": "Player", "name": "ticks", "min": 2}, "timeout": 5})");
    EXPECT_EQ(o.state, AutomationRunner::State::Passed) << o.err;
    EXPECT_EQ(probe->ticks, 2) << "it stops as soon as the condition holds";
    // Two ticks at one a second take two seconds, or 120 frames at 60 a second. Only a lower bound
    // is asked for, so a tick that comes a frame late still passes.
    EXPECT_GE(o.frames, 120);
    o = Run(R"({"waitUntil": {"active": "Player", "equals": true}, "timeout": 1})");
    EXPECT_EQ(o.frames, 0) << "a condition that holds lets no frame pass";
    // No such line is logged in time, so the wait uses up its whole timeout: half a second at 60
    // frames a second gives the 30 frames expected below.
    o = Run(R"({"waitUntil": {"log": "tick 99"}, "timeout": 0.5})");
    EXPECT_EQ(o.state, AutomationRunner::State::Failed);
    EXPECT_EQ(o.frames, 30);
    // The error has to give the time limit and also what the condition last saw.
    EXPECT_NE(o.err.find("did not hold within 0.5 s; at the end no log line with \"tick 99\""),
              std::string::npos)
        << o.err;

    // Driven by hand and not through Run, because the runner has to be stopped while a step is
    // still waiting.
    Script script;
    std::string error;
    // The parser gets the whole document with its steps array here. ASSERT ends the test if
    // parsing fails, as the runner below would have no valid script.
    ASSERT_TRUE(ParseScript(R"({"steps": [{"waitUntil": {"log": "never"}, "timeout": 9}]})", script, error));
    std::ostringstream out, err;
    AutomationRunner runner(engine, script, out, err);
    // The line is never logged and 9 seconds have not passed, so the step must still be pending;
    // otherwise Stop would have nothing unfinished to report.
    ASSERT_EQ(runner.BeforeFrame(), AutomationRunner::State::Running);
    // The reason given here turns up in the error text, followed by the note that the step was not
    // finished.
    EXPECT_EQ(runner.Stop("the game quit"), AutomationRunner::State::Failed);
    EXPECT_NE(err.str().find("the game quit before this step finished"), std::string::npos) << err.str();
}

// An argument is converted only when its value survives: 4.0 becomes the integer 4, but 2.5 is
// refused and not rounded. For a flag 1.0 and 0 are taken and 0.5 is refused, and a number is not
// turned into text for Say.
TEST_F(Checks, CallArgumentsConvertBetweenIntFloatAndBool) {
    // The rows share one total: adding 4.0 makes it 4, and adding true, which counts as 1, makes
    // it 5. Moving or removing either row changes what the other must expect.
    const Case cases[] = {
        {R"({"call": "Player", "method": "Scale", "arg": 3}, {"expect": {"field": "Player", "name": "scale",
             "equals": 3}})",
         ""},
        {R"({"call": "Player", "method": "Add", "arg": 4.0}, {"expect": {"field": "Player", "name": "total",
             "equals": 4}})",
         ""},
        {R"({"call": "Player", "method": "Add", "arg": true}, {"expect": {"field": "Player", "name": "total",
             "equals": 5}})",
         ""},
        {R"({"call": "Player", "method": "Scale", "arg": false}, {"expect": {"field": "Player", "name": "scale",
             "equals": 0}})",
         ""},
        {R"({"call": "Player", "method": "SetFlag", "arg": 1.0}, {"expect": {"field": "Player", "name": "flag",
             "equals": true}})",
         ""},
        {R"({"call": "Player", "method": "SetFlag", "arg": 0}, {"expect": {"field": "Player", "name": "flag",
             "equals": false}})",
         ""},
        {R"({"call": "Player", "method": "Add", "arg": 2.5})", "E2eProbe.Add does not take the argument 2.5"},
        {R"({"call": "Player", "method": "SetFlag", "arg": 0.5})",
         "E2eProbe.SetFlag does not take the argument 0.5"},
        {R"({"call": "Player", "method": "Say", "arg": 1})", "E2eProbe.Say does not take the argument 1"},
    };
    ExpectAll(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace app::test
