/*
 * Drives the partner service from its static calls up to its consent form, and checks which calls
 * reach the partner library and in what order, together with the log lines and what is shown. Each
 * test builds a GameRun, which resets the service, so the first use in a run has to initialise the
 * library again. PartnerScene wires a form, two buttons and a controller by hand, and AddStartup
 * adds the component that sets the flow going. Where a case needs an earlier choice, a previous
 * run in the same folder makes it.
 */
#include "engine/platform/JavaBridge.h"
#include "game/services/AcceptButton.h"
#include "game/services/Controller.h"
#include "game/services/DeclineButton.h"
#include "game/services/DesktopForm.h"
#include "game/services/EmptyModule.h"
#include "game/services/InitServiceOnStart.h"
#include "game/services/Sample.h"
#include "game/services/Service.h"
#include "tests/game/services/GameRun.h"

namespace game::test {
namespace {

using Partnersdk::Controller;
using Partnersdk::Service;
using Strings = std::vector<std::string>;

// The partner consent form, its inactive controller and, optionally, the start-up component.
struct PartnerScene {
    eng::Object* formObject;
    Partnersdk::Forms::DesktopForm* form;
    eng::Button* accept;
    eng::Button* decline;
    eng::Object* controllerObject;
    Controller* controller;
    int accepted = 0, declined = 0;
    // The partner calls as they stood when ConsentAccepted fired, so a test can tell which calls
    // came before the event.
    Strings callsWhenAccepted;

    explicit PartnerScene(GameRun& run) {
        formObject = run.engine.CreateObject("PartnerForm");
        // The form starts inactive, as does the controller's object below, so a later active state
        // can only come from the code under test.
        formObject->SetActive(false);
        form = formObject->AddComponent<Partnersdk::Forms::DesktopForm>();
        accept = run.MakeButton("Accept", formObject);
        accept->object().AddComponent<Partnersdk::Forms::Components::AcceptButton>();
        decline = run.MakeButton("Decline", formObject);
        decline->object().AddComponent<Partnersdk::Forms::Components::DeclineButton>();
        controllerObject = run.engine.CreateObject("PartnerController");
        controllerObject->SetActive(false);
        controller = controllerObject->AddComponent<Controller>();
        controller->ApiKey = "scene-key";
        // The listeners hold this, and the first one the run as well, so a scene must stay where
        // it was built and outlive any event that the controller raises.
        controller->ConsentAccepted.AddListener([this, &run] {
            ++accepted;
            callsWhenAccepted = run.PartnerCalls();
        });
        controller->ConsentDeclined.AddListener([this] { ++declined; });
    }
};

Partnersdk::InitServiceOnStart* AddStartup(GameRun& run, Controller* controller, bool analytics = true) {
    // The fields are set inside the batch so that they are in place when EndBatch lets the new
    // component start.
    run.engine.BeginBatch();
    auto* o = run.engine.CreateObject("Services");
    auto* init = o->AddComponent<Partnersdk::InitServiceOnStart>();
    init->controller = controller;
    init->AnalyticsEnabled = analytics;
    run.engine.EndBatch();
    return init;
}

class PartnerBridge : public ::testing::Test {
  protected:
    // Serves the tests that build a single run. The tests with a table make a fresh folder for
    // each case, so that consent stored by one case can't leak into the next.
    eng::test::TempDir dir;
};

// Whichever method comes first, three set-up calls must precede its own call. The IsRunning that
// follows adds just one more, which shows that the set-up isn't repeated.
TEST_F(PartnerBridge, FirstUseInitialisesTheLibraryOnceWhateverTheCall) {
    struct Case {
        const char* name;
        std::function<void()> first;
        // The library's own name for the call, which can differ from the method's: Identify
        // arrives as getId.
        const char* call;
    };
    const Case cases[] = {
        {"IsOptedIn", [] { Service::IsOptedIn(); }, "isOptedIn"},
        {"Identify", [] { Service::Identify(); }, "getId"},
        {"Stop", [] { Service::Stop(); }, "stop"},
        {"Log", [] { Service::Log(); }, "setEnableLogging"},
    };
    for (const auto& c : cases) {
        eng::test::TempDir fresh;
        GameRun run(fresh.path());
        c.first();
        Service::IsRunning();
        EXPECT_EQ(run.PartnerCalls(),
                  (Strings{"initialize", "setLaunchOnBoot", "setBackground", c.call, "isRunning"}))
            << c.name;
        auto& calls = run.kits->partner()->calls();
        EXPECT_EQ(calls[0].args, Strings{"android.app.Application"});
        EXPECT_EQ(calls[1].args, Strings{"true"});
        EXPECT_EQ(calls[2].args, Strings{"true"});
        // Player class, activity, context and partner class, released in reverse; then one handle a call.
        auto& ev = run.kits->bridge()->handleEvents();
        // Events 0 to 3 must be the acquires and 4 to 7 their releases in reverse, so 7 - i finds
        // the partner of i: event 1 pairs with event 6. The size is asserted first because the
        // loop would otherwise read past the end of a short list.
        ASSERT_GE(ev.size(), 8u);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(ev[i].kind, eng::JavaHandleEvent::Kind::Acquire);
            EXPECT_EQ(ev[7 - i].kind, eng::JavaHandleEvent::Kind::Release);
            EXPECT_EQ(ev[7 - i].id, ev[i].id);
        }
        EXPECT_EQ(run.kits->bridge()->liveHandles(), 0);
    }
}

// InitService asks in steps and stops at the first answer that settles the matter: without consent
// it shows the form and never asks whether the service runs, and it calls start only when consent
// is given and nothing is running.
TEST_F(PartnerBridge, InitServiceForTheThreePartnerStates) {
    struct Case {
        const char* name;
        bool optedIn, running;
        Strings calls;  // after the set-up calls
        const char* line;
        bool formShown;
    };
    const Case cases[] = {
        {"not opted in", false, false, {"isOptedIn"}, "Showing default consent", true},
        {"opted in and running", true, true, {"isOptedIn", "isRunning"}, "Service already running", false},
        {"opted in, stopped",
         true,
         false,
         {"isOptedIn", "isRunning", "start", "isOptedIn"},
         "Service started",
         false},
    };
    for (const auto& c : cases) {
        eng::test::TempDir fresh;
        {
            // An earlier run leaves the library in the state asked for.
            GameRun before(fresh.path());
            // The stopped case makes OptIn and then Stop, the running case OptIn and then Start,
            // and the case without consent only Stop.
            if (c.optedIn) Service::OptIn();
            if (c.running) Service::Start("k");
            if (!c.running) Service::Stop();
        }
        // The earlier run has ended with its block, so its state can reach this one only through
        // the folder.
        GameRun run(fresh.path());
        PartnerScene scene(run);
        scene.controller->InitService();
        Strings expected{"initialize", "setLaunchOnBoot", "setBackground"};
        // The set-up calls show up again because the new run has reset the service. The stopped
        // case therefore expects 3 + 4 = 7 calls.
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        EXPECT_EQ(run.PartnerCalls(), expected) << c.name;
        EXPECT_TRUE(run.Logged("Initiating service")) << c.name;
        EXPECT_TRUE(run.Logged(c.line)) << c.name;
        EXPECT_EQ(scene.formObject->activeSelf(), c.formShown) << c.name;
        EXPECT_EQ(scene.controllerObject->activeSelf(), c.formShown) << c.name;
    }
}

TEST_F(PartnerBridge, AcceptAndDeclineThroughTheForm) {
    struct Case {
        const char* name;
        bool accept;
        Strings calls;  // after the start-up's
        Strings lines;
        bool opted;
    };
    const Case cases[] = {
        {"accept",
         true,
         {"optIn", "start", "isOptedIn"},
         {"Hiding default consent", "Service opted in", "Service started"},
         true},
        {"decline", false, {}, {"Hiding default consent"}, false},
    };
    for (const auto& c : cases) {
        eng::test::TempDir fresh;
        GameRun run(fresh.path());
        PartnerScene scene(run);
        AddStartup(run, scene.controller, false);
        // Nothing here calls InitService: the start-up component has to bring up the form by
        // itself within these two frames.
        run.Frames(2);
        ASSERT_TRUE(scene.formObject->activeSelf()) << c.name;
        auto before = run.PartnerCalls();
        // From here on the capture holds only what hiding, showing and the button press log.
        run.capture->Clear();
        // Hide and show once more: the buttons must still answer once.
        scene.controller->HideConsent();
        scene.controller->ShowConsent();
        (c.accept ? scene.accept : scene.decline)->Press();
        auto after = run.PartnerCalls();
        // Keeps the calls made since the snapshot in before. With 5 calls before and 8 after, it
        // holds the last 3. Hiding and showing fall into this stretch too, so they must make no
        // partner calls of their own.
        Strings made(after.begin() + static_cast<long>(before.size()), after.end());
        EXPECT_EQ(made, c.calls) << c.name;
        Strings infos = run.Lines(eng::LogLevel::Info);
        // Only the end of the Info lines is compared, three for accept and one for decline,
        // because the extra hide and show may log lines ahead of them. Declining must therefore
        // log no Info line after the form is hidden.
        Strings tail(infos.end() - static_cast<long>(c.lines.size()), infos.end());
        EXPECT_EQ(tail, c.lines) << c.name;
        EXPECT_FALSE(scene.formObject->activeSelf()) << c.name;
        // A button handler left over from the first showing would make this count 2.
        EXPECT_EQ(scene.accepted, c.accept ? 1 : 0) << c.name;
        EXPECT_EQ(scene.declined, c.accept ? 0 : 1) << c.name;
        if (c.accept) {
            EXPECT_EQ(scene.callsWhenAccepted, after) << "ConsentAccepted comes after the calls";
        }
        EXPECT_EQ(run.kits->partner()->optedIn(), c.opted);
        if (c.accept) {
            EXPECT_TRUE(run.kits->partner()->running());
            EXPECT_TRUE(run.kits->partner()->LastKeyWas("scene-key"));
        }
        // The key is never logged.
        for (const auto& l : run.capture->Lines())
            EXPECT_EQ(l.text.find("scene-key"), std::string::npos);
    }
}

// One case breaks the whole library, the other a single method. In both, the failure must end up
// in the log and not reach the caller, so the test can go on calling the controller.
TEST_F(PartnerBridge, AFailingPartnerCallIsLoggedAsAnExceptionAndTheGameGoesOn) {
    struct Case {
        const char* name;
        eng::PartnerLibrarySettings partner;
        const char* inException;
    };
    const Case cases[] = {
        {"library missing",
         {eng::PartnerLibrarySettings::Failure::MissingLibrary, "", 0},
         "NoClassDefFoundError"},
        {"optIn throws",
         {eng::PartnerLibrarySettings::Failure::ThrowingMethod, "optIn", 0},
         "PartnerSdk.optIn failed"},
    };
    for (const auto& c : cases) {
        eng::test::TempDir fresh;
        RunOptions o;
        o.kits.partner = c.partner;
        GameRun run(fresh.path(), o);
        PartnerScene scene(run);
        scene.controller->OptInService();
        // A second, different call shows how far the failure spreads. Without the library it fails
        // as well, giving two exceptions; when only optIn throws, it still succeeds.
        scene.controller->LogService();
        auto exceptions = run.Lines(eng::LogLevel::Exception);
        ASSERT_FALSE(exceptions.empty()) << c.name;
        EXPECT_NE(exceptions[0].find(c.inException), std::string::npos) << c.name << ": " << exceptions[0];
        EXPECT_FALSE(run.Logged("Service opted in")) << c.name;
        if (c.partner.failure == eng::PartnerLibrarySettings::Failure::MissingLibrary) {
            EXPECT_EQ(exceptions.size(), 2u) << "a failed module fails every later use";
        } else {
            EXPECT_TRUE(run.Logged("Service logging enabled"));
        }
        // Handles must be given back on the failing path too, not just after a call that succeeds.
        EXPECT_EQ(run.kits->bridge()->liveHandles(), 0) << c.name;
        run.Frames(3);  // still running
        // No frame ran before this, so the count is exactly the 3 just asked for.
        EXPECT_EQ(run.engine.time().frameCount(), 3u);
    }
}

// Without a VM there is no current bridge, and the service answers with fixed negatives: Start
// gives false, Identify an empty string, and OptIn is accepted but changes nothing.
TEST_F(PartnerBridge, WithoutAJavaVmTheEmptyModuleAnswers) {
    RunOptions o;
    o.kits.javaVm = false;
    GameRun run(dir.path(), o);
    EXPECT_EQ(eng::JavaBridge::Current(), nullptr);
    EXPECT_FALSE(Service::Start("k"));
    EXPECT_EQ(Service::Identify(), "");
    EXPECT_FALSE(Service::IsRunning());
    EXPECT_FALSE(Service::IsOptedIn());
    Service::OptIn();
    EXPECT_FALSE(Service::IsOptedIn());
    // The cast gives null for any other kind of module, so this checks which module was chosen and
    // not merely that its answers look empty.
    EXPECT_NE(dynamic_cast<Partnersdk::Modules::EmptyModule*>(Service::module.get()), nullptr);
}

TEST_F(PartnerBridge, SampleFollowsThePartnerStateUntilDisabled) {
    GameRun run(dir.path());
    // The text fields have to be set before EndBatch, because the sample fills them as the batch
    // ends: the checks below read them before any frame has run.
    run.engine.BeginBatch();
    auto* o = run.engine.CreateObject("Sample");
    auto* sample = o->AddComponent<Partnersdk::Sample>();
    auto* app = run.Ui("App", o)->AddComponent<eng::Text>();
    auto* service = run.Ui("Service", o)->AddComponent<eng::Text>();
    auto* consent = run.Ui("Consent", o)->AddComponent<eng::Text>();
    sample->AppText = app;
    sample->ServiceText = service;
    sample->ConsentText = consent;
    run.engine.EndBatch();
    EXPECT_EQ(app->text, "Sample App: " + run.kits->partner()->id());
    EXPECT_EQ(service->text, "Service is not running");
    EXPECT_EQ(consent->text, "Consent is not given");
    Service::OptIn();
    Service::Start("k");
    // The sample asks at intervals, so the new state isn't shown at once. These 0.26 s are 13
    // steps of 0.02 s, enough for another query.
    run.Seconds(0.26f);
    EXPECT_EQ(service->text, "Service is running");
    EXPECT_EQ(consent->text, "Consent is given");
    o->SetActive(false);
    EXPECT_FALSE(sample->query);
    Service::OptOut();
    // Counted after disabling, so that one more second, 50 steps, must add nothing. The consent
    // text keeps its last answer even though OptOut has been called since.
    int queries = run.Count("Sample querying");
    run.Seconds(1);
    EXPECT_EQ(run.Count("Sample querying"), queries);
    EXPECT_EQ(consent->text, "Consent is given");
}

}  // namespace
}  // namespace game::test
