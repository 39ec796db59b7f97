/*
 * Tests UI events through a Button's onClick, a Slider's onValueChanged and bare Event objects.
 * Two kinds of handler meet here: calls bound from JSON, which name a target object and an
 * operation, and listeners added at run time as lambdas. Load feeds the JSON through the
 * registered field, then Press, SetValue or Invoke fires the event. Menu's operations record what
 * reached them in the fixture's calls list, which the tests compare.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng {
namespace {

// A scene-side target of bound calls.
struct Menu : Component {
    // Must be set before an operation runs, as the methods write through it without a null test.
    std::vector<std::string>* calls = nullptr;
    void Hidepage() { calls->push_back("Hidepage"); }
    void Addcash(int v) { calls->push_back("Addcash " + std::to_string(v)); }
    void Volume(float v) { calls->push_back("Volume " + std::to_string(v)); }
};

class EventTest : public test::UiFixture {
  protected:
    EventTest() {
        // These names are what "op" in the JSON refers to, so a renamed method still needs its old
        // name here.
        Register<Menu>("Menu")
            .Op("Hidepage", &Menu::Hidepage)
            .Op("Addcash", &Menu::Addcash)
            .Op("Volume", &Menu::Volume);
        Object* o = engine.CreateObject("MenuRoot");
        menu = o->AddComponent<Menu>();
        menu->calls = &calls;
    }
    // True needs both the setter's success and an empty error list. The field has to be registered
    // on the component's type, since the lookup result is used directly.
    bool Load(Component& c, const char* field, const Json& j, std::vector<std::string>* errors = nullptr) {
        test::LiveRefs refs(engine);
        FieldIO io;
        io.refs = &refs;
        // Messages begin with this path, which BadCallsInSceneFilesAreNamed relies on.
        io.path = field;
        bool ok = FindField(c.type(), field)->set(&c, j, io);
        if (errors) *errors = io.errors;
        return ok && io.errors.empty();
    }
    Menu* menu = nullptr;
    std::vector<std::string> calls;
};

TEST_F(EventTest, SceneBoundCallsSurviveRemovalOfRuntimeListeners) {
    Object* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton(canvas, "Close", {0, 0}, {100, 100});
    // The first call names its component type; the second leaves it out and is matched by
    // operation alone.
    ASSERT_TRUE(Load(*b, "onClick", Json::parse(R"([{"target": "MenuRoot", "type": "Menu", "op": "Hidepage"},
                                     {"target": "MenuRoot", "op": "Addcash", "arg": 500}])")));
    int runtime = 0;
    b->onClick.AddListener([&] {
        calls.push_back("runtime");
        ++runtime;
    });
    b->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"Hidepage", "Addcash 500", "runtime"}));
    b->onClick.RemoveAllListeners();
    calls.clear();
    b->Press();
    EXPECT_EQ(calls, (std::vector<std::string>{"Hidepage", "Addcash 500"}));
    EXPECT_EQ(b->onClick.runtimeListenerCount(), 0);
    EXPECT_EQ(b->onClick.persistentCallCount(), 2);
}

TEST_F(EventTest, ListenersMayRewireTheEventWhileItRuns) {
    Event e;
    std::string log;
    Event::ListenerId second = 0;
    // Like a window that re-subscribes its handlers when it shows itself from a click.
    auto resubscribe = [&] {
        log += "show;";
        // Drops both listeners, this running one included. The one added next waits for the
        // following Invoke, so the first pass logs "show;old;" and the second only "close;".
        e.RemoveAllListeners();
        e.AddListener([&] { log += "close;"; });
    };
    e.AddListener(resubscribe);
    second = e.AddListener([&] { log += "old;"; });
    e.Invoke();  // the snapshot still runs the old second listener
    EXPECT_EQ(log, "show;old;");
    log.clear();
    e.Invoke();
    EXPECT_EQ(log, "close;");
    e.RemoveListener(second);  // already gone: harmless
    auto id = e.AddListener([&] { log += "x;"; });
    e.RemoveListener(id);
    log.clear();
    e.Invoke();
    EXPECT_EQ(log, "close;");
}

TEST_F(EventTest, DynamicCallsGetTheValue) {
    Object* canvas = MakeCanvas("Canvas");
    Slider* s = Make<Slider>(canvas, "Volume", {0, 0}, {200, 20});
    // With "dynamic" the operation gets the event's own value, so no "arg" is given;
    // std::to_string prints 0.25 with six decimals.
    ASSERT_TRUE(Load(*s, "onValueChanged",
                     Json::parse(R"([{"target": "MenuRoot", "op": "Volume", "dynamic": true}])")));
    float seen = -1;
    s->onValueChanged.AddListener([&](float v) { seen = v; });
    s->SetValue(0.25f);
    EXPECT_EQ(calls, (std::vector<std::string>{"Volume 0.250000"}));
    EXPECT_FLOAT_EQ(seen, 0.25f);
    s->SetValue(0.25f);  // no change, no event
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(EventTest, BadCallsInSceneFilesAreNamed) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each error is a fragment to be found in the first message. With a "type" the message names
    // that type, without one it says "component". The Canvas row names an object that exists but
    // carries no Menu.
    const Case cases[] = {
        {R"({"op": "Hidepage"})", "expected a list of calls"},
        {R"([{"target": "MenuRoot"}])", "needs \"op\""},
        {R"([{"target": "MenuRoot", "type": "Nosuch", "op": "Hidepage"}])", "unknown component type"},
        {R"([{"target": "Nowhere", "op": "Hidepage"}])", "no component with operation 'Hidepage' there"},
        {R"([{"target": "MenuRoot", "op": "Nosuchop"}])", "no component with operation 'Nosuchop'"},
        {R"([{"target": "MenuRoot", "type": "Menu", "op": "Nosuchop"}])",
         "no Menu with operation 'Nosuchop'"},
        {R"([{"target": "Canvas", "type": "Menu", "op": "Hidepage"}])", "no Menu with operation 'Hidepage'"},
        {R"([{"target": "MenuRoot", "op": "Addcash", "arg": [1]}])", "as the argument"},
        {R"([{"target": "MenuRoot", "op": "Hidepage", "when": 1}])", "unknown key of a call"},
    };
    Object* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton(canvas, "B", {0, 0}, {100, 100});
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        EXPECT_FALSE(Load(*b, "onClick", Json::parse(c.json), &errors)) << c.json;
        // Stops the test here, because the next lines read errors[0].
        ASSERT_FALSE(errors.empty()) << c.json;
        EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test.
        EXPECT_EQ(errors[0].rfind("onClick", 0), 0u) << errors[0];  // starts with where it was
    }
}

TEST_F(EventTest, CallsToMissingOperationsOrDeadTargetsAreSafe) {
    Event e;
    // Built by hand, so the loader's checks are skipped and the mismatch is met only at Invoke:
    // Addcash takes an int, not a string.
    e.persistent.push_back({menu, "Addcash", std::string("lots"), false});  // wrong argument type
    e.Invoke();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(
        capture->Contains("UI event: Menu on 'MenuRoot' has no operation 'Addcash' taking that argument"));
    // Replaces the whole list, so the mismatched call is gone and only a valid one is left when
    // its target dies.
    e.persistent = {{menu, "Hidepage", {}, false}};
    // After this, menu must not be used; the rest of the test reads only calls, which belongs to
    // the fixture.
    engine.Destroy(&menu->object());
    Frames(1);
    e.Invoke();
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventTest, SavingWritesTheCallsBack) {
    Object* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton(canvas, "B", {0, 0}, {100, 100});
    ASSERT_TRUE(Load(*b, "onClick", Json::parse(R"([{"target": "MenuRoot", "op": "Addcash", "arg": 5}])")));
    test::LiveRefs refs(engine);
    FieldIO io;
    io.refs = &refs;
    Json out = FindField(b->type(), "onClick")->get(b, io);
    // The loaded call had no "type"; saving adds the one of the component it was bound to.
    EXPECT_EQ(out, Json::parse(R"([{"target": "MenuRoot", "type": "Menu", "op": "Addcash", "arg": 5}])"));
    // Copies (Instantiate) keep the bound calls, not the run-time listeners.
    b->onClick.AddListener([] {});
    Event copy = b->onClick;
    EXPECT_EQ(copy.persistentCallCount(), 1);
    EXPECT_EQ(copy.runtimeListenerCount(), 0);
}

}  // namespace
}  // namespace eng
