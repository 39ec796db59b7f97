/*
 * Checks the start-up of the partner service and analytics, from the order of calls to the events
 * that get through. AddServices builds the two components in a GameRun, and the tests then step
 * frames, because the dependency check finishes in a later frame than the one that starts it.
 * Results are read from the calls recorded by the simulated kits, the captured log and the stored
 * preferences. The preference app_version_last_seen links one run with the next and decides
 * whether an update event is sent.
 */
#include "game/services/Controller.h"
#include "game/services/InitServiceOnStart.h"
#include "game/services/Service.h"
#include "tests/game/services/GameRun.h"

namespace game::test {
namespace {

using Partnersdk::Controller;
using Partnersdk::InitServiceOnStart;
using Strings = std::vector<std::string>;

struct Startup {
    Controller* controller;
    InitServiceOnStart* init;
};

// The Splash scene's services: an inactive partner controller and the start-up component.
Startup AddServices(GameRun& run, std::function<void(InitServiceOnStart&)> configure = {},
                    bool withController = true) {
    Startup s{};
    auto* c = run.engine.CreateObject("PartnerController");
    // Starts out inactive, so a test can tell from activeSelf whether the start-up has opened it
    // to ask for consent.
    c->SetActive(false);
    s.controller = c->AddComponent<Controller>();
    s.controller->ApiKey = "k";
    run.engine.BeginBatch();
    s.init = run.engine.CreateObject("Services")->AddComponent<InitServiceOnStart>();
    s.init->controller = withController ? s.controller : nullptr;
    s.init->AnalyticsEnabled = true;
    // Runs after the defaults, so a case can override them, such as turning AnalyticsEnabled off,
    // and before the batch ends, so the start-up sees the final settings.
    if (configure) configure(*s.init);
    run.engine.EndBatch();
    return s;
}

class AnalyticsStartup : public ::testing::Test {
  protected:
    eng::test::TempDir dir;
};

TEST_F(AnalyticsStartup, OrderOfTheStartUp) {
    GameRun run(dir.path(), {.kits = {}, .version = "1.1"});
    // Older than the running version 1.1, which makes this start-up count as an update.
    run.prefs->SetString("app_version_last_seen", "1.0");
    Partnersdk::Service::OptIn();  // an earlier run's consent
    Partnersdk::Service::Reset();
    // The opt-in above was itself a partner call. Clearing the record here lets the list checked
    // below begin with the start-up's own initialize.
    run.kits->partner()->ClearCalls();
    auto s = AddServices(run);
    run.Frames(1);
    auto& a = run.kits->analytics();
    EXPECT_TRUE(a.capture().empty()) << "the check completes in a later frame";
    run.Frames(1);
    // The order matters: collection is switched on and the user id set before the first event, and
    // app_update goes ahead of app_open.
    EXPECT_EQ(a.calls(), (Strings{"CheckAndFixDependenciesAsync()", "SetAnalyticsCollectionEnabled(true)",
                                  "SetUserId(" + run.kits->partner()->id() + ")", "LogEvent(app_update)",
                                  "LogEvent(app_open)", "LogEvent(custom_event_debug)"}));
    // With consent already given, the service is started without asking again. The last call,
    // getId, supplies the user id for analytics.
    EXPECT_EQ(run.PartnerCalls(), (Strings{"initialize", "setLaunchOnBoot", "setBackground", "isOptedIn",
                                           "isRunning", "start", "isOptedIn", "isOptedIn", "getId"}));
    Strings infos = run.Lines(eng::LogLevel::Info);
    Strings expected{"InitServiceOnStart started!",
                     "Initializing SDK services.",
                     "Initiating service",
                     "Service started",
                     "User has already opted in.",
                     "Attempting to initialize analytics...",
                     "Analytics dependencies are available. Initializing analytics...",
                     "Analytics userId set to: " + run.kits->partner()->id(),
                     "[Analytics] app_update sent: 1.0 -> 1.1 (Android)",
                     "Analytics initialized. Events logged: app_open, custom_event_debug."};
    EXPECT_EQ(infos, expected);
    const auto& update = a.capture()[0];
    EXPECT_EQ(update.params, (std::vector<eng::AnalyticsParameter>{{"app_version_old", std::string("1.0")},
                                                                   {"app_version_new", std::string("1.1")},
                                                                   {"os_name", std::string("Android")}}));
    EXPECT_EQ(run.prefs->GetString("app_version_last_seen"), "1.1");
    // The start-up has already stored 1.1, so checking again finds no change and the list of
    // events stays as it was.
    s.init->ForceCheck_AppUpdate();
    EXPECT_EQ(a.EventNames(), (Strings{"app_update", "app_open", "custom_event_debug"}));
}

TEST_F(AnalyticsStartup, AppUpdateRuleWithTheStoredVersion) {
    struct Case {
        const char* name;
        const char* stored;  // null: never written
        bool sendAppUpdate;
        int updates;
        const char* storedAfter;
    };
    // The comparison is exact: a stored version with a trailing space counts as different and
    // sends an update. A missing value sends nothing but is filled in with 1.1. With the event
    // switched off, the old 1.0 stays stored.
    const Case cases[] = {
        {"first run after install", nullptr, true, 0, "1.1"},
        {"an update", "1.0", true, 1, "1.1"},
        {"same version", "1.1", true, 0, "1.1"},
        {"case matters", "1.1 ", true, 1, "1.1"},
        {"update event off", "1.0", false, 0, "1.0"},
    };
    for (const auto& c : cases) {
        // Every case gets its own directory, so the version stored by one case cannot turn the
        // next into an update or a repeat.
        eng::test::TempDir fresh;
        GameRun run(fresh.path(), {.kits = {}, .version = "1.1"});
        if (c.stored) run.prefs->SetString("app_version_last_seen", c.stored);
        AddServices(run, [&](InitServiceOnStart& i) { i.sendAppUpdateEvent = c.sendAppUpdate; });
        // The first frame starts the dependency check and the second completes it; only then is
        // the version compared.
        run.Frames(2);
        int n = 0;
        for (auto& e : run.kits->analytics().capture())
            n += e.name == "app_update";
        EXPECT_EQ(n, c.updates) << c.name;
        EXPECT_EQ(run.prefs->GetString("app_version_last_seen"), c.storedAfter) << c.name;
        // Flushed to storage at once: a new store reads it back.
        if (c.sendAppUpdate) {
            eng::Log quiet;
            // Opened while the run is still alive, so the value must already be in storage and not
            // merely held in the run's own preferences until it ends. The separate log keeps this
            // store's messages out of the run's capture.
            eng::Preferences reread(fresh.path(), quiet);
            EXPECT_EQ(reread.GetString("app_version_last_seen"), c.storedAfter) << c.name;
        }
    }
}

TEST_F(AnalyticsStartup, SwitchesStopOptionAndUnavailableDependencies) {
    struct Case {
        const char* name;
        std::function<void(InitServiceOnStart&)> configure;
        // Left empty, it forces no result on the dependency check, which then succeeds as in the
        // other tests.
        std::optional<eng::DependencyStatus> status;
        bool withController;
        Strings events;
        // What remains of the partner calls once the three set-up calls are cut off. The getId
        // call is there only in the case where analytics gets as far as setting a user id.
        Strings partnerAfterSetup;
        const char* line;
        eng::LogLevel level;
        // Consent is asked for when nobody has opted in, even if analytics is off or its
        // dependencies are missing. Stopping at start-up opts out and leaves the controller
        // hidden.
        bool consentShown;
    };
    const Case cases[] = {
        {"analytics off",
         [](InitServiceOnStart& i) { i.AnalyticsEnabled = false; },
         {},
         true,
         {},
         {"isOptedIn", "isOptedIn"},
         "Analytics is disabled.",
         eng::LogLevel::Info,
         true},
        {"stop at start-up",
         [](InitServiceOnStart& i) { i.stopSDKOnStart = true; },
         {},
         true,
         {"app_open", "custom_event_debug"},
         {"stop", "optOut", "getId"},
         "Stopping SDK services at startup.",
         eng::LogLevel::Info,
         false},
        {"dependencies missing",
         {},
         eng::DependencyStatus::UnavailableMissing,
         true,
         {},
         {"isOptedIn", "isOptedIn"},
         "Failed to resolve analytics dependencies: UnavailableMissing",
         eng::LogLevel::Error,
         true},
        {"no controller",
         {},
         {},
         false,
         {},
         {},
         "Controller reference is not assigned in InitServiceOnStart.",
         eng::LogLevel::Error,
         false},
    };
    for (const auto& c : cases) {
        eng::test::TempDir fresh;
        RunOptions o;
        o.kits.analytics.forcedStatus = c.status;
        GameRun run(fresh.path(), o);
        auto s = AddServices(run, c.configure, c.withController);
        run.Frames(3);
        EXPECT_EQ(run.kits->analytics().EventNames(), c.events) << c.name;
        Strings partner = run.PartnerCalls();
        // Drops initialize, setLaunchOnBoot and setBackground, which the other cases share. The
        // size test covers the case with no controller, where no partner call is made and there is
        // nothing to erase.
        if (partner.size() >= 3) partner.erase(partner.begin(), partner.begin() + 3);
        EXPECT_EQ(partner, c.partnerAfterSetup) << c.name;
        auto lines = run.Lines(c.level);
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << c.name;
        EXPECT_EQ(s.controller->object().activeSelf(), c.consentShown) << c.name;
        if (c.status) {
            EXPECT_FALSE(run.Logged("Analytics dependencies are available. Initializing analytics..."));
        }
    }
}

TEST_F(AnalyticsStartup, EventShapesAndGates) {
    GameRun run(dir.path());
    // Analytics is off from the start, so the dependency check never leads to app_open. Of the
    // three calls made below, consent_accepted still gets through, as it is not tied to the
    // switch.
    auto s = AddServices(run, [](InitServiceOnStart& i) { i.AnalyticsEnabled = false; });
    run.Frames(1);
    auto& a = run.kits->analytics();
    a.ClearCapture();
    s.init->LogErrorOccurred("io", "disk full");
    s.init->LogConsentGiven();
    s.init->ForceCheck_AppUpdate();
    EXPECT_EQ(a.EventNames(), Strings{"consent_accepted"})
        << "gated events are dropped when analytics is off";
    EXPECT_TRUE(run.Logged(
        "[Analytics] ForceCheck_AppUpdate skipped (analytics disabled or sendAppUpdateEvent off)."));

    // Switched on without a new start-up: the log methods look at the switch at each call, so
    // events pass from here on.
    s.init->AnalyticsEnabled = true;
    a.ClearCapture();
    s.init->LogErrorOccurred("io", "disk full");
    s.init->LogInternetFailure("score", 404);
    s.init->LogCrashReported("segv", "null");
    // This switch acts on its own event alone and takes effect at once: the second crash report is
    // dropped, which leaves three events from four calls.
    s.init->sendCrashReported = false;
    s.init->LogCrashReported("segv", "again");
    using P = std::vector<eng::AnalyticsParameter>;
    ASSERT_EQ(a.capture().size(), 3u);
    EXPECT_EQ(a.capture()[0].params,
              (P{{"error_type", std::string("io")}, {"message", std::string("disk full")}}));
    // The status code is sent as a 64-bit integer, not as text, so a change of its type would fail
    // here even if the number stayed the same.
    EXPECT_EQ(a.capture()[1].params,
              (P{{"endpoint", std::string("score")}, {"status_code", std::int64_t{404}}}));
    EXPECT_EQ(a.capture()[2].name, "crash_reported");
    EXPECT_TRUE(run.Logged("[Analytics] error_occurred: io - disk full"));
    EXPECT_TRUE(run.Logged("[Analytics] internet_failure: score (code: 404)"));
    EXPECT_TRUE(run.Logged("[Analytics] crash_reported: segv - null"));
}

}  // namespace
}  // namespace game::test
