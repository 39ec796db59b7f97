/*
 * Exercises the kits an engine game leans on: the partner library behind the Java bridge,
 * analytics, adverts, their settings from the environment, and the JSON lines files they record
 * to. The fixture installs the kits on a data folder of its own, and the cases then act as the
 * game would, through Java calls, button presses and frames, and judge the result by what is in
 * memory, on disk and in the log. Disk trouble comes from a shared set of file operations whose
 * faults are switched on and off while the library is live. Where surviving a restart matters, a
 * second library is opened on the same folder. Time passes for adverts and callbacks just when a
 * case runs frames, so the order of presses, frames and checks matters.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <thread>

#include "engine/kits/JsonLines.h"
#include "engine/kits/Kits.h"
#include "engine/kits/MainThreadDispatcher.h"
#include "engine/kits/RewardedVideoButton.h"
#include "engine/platform/Application.h"
#include "engine/platform/JavaBridge.h"
#include "engine/ui/Button.h"
#include "tests/engine/platform/DiskFaults.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

// Parsing throws on a line that is not whole JSON, an empty one included, so reading a file this
// way also proves that its lines are intact. A file that cannot be opened gives an empty list,
// which is why callers check the count.
std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

class KitsTest : public test::EngineFixture {
  protected:
    // The data folder and the advert length are overwritten whatever the caller passes in, while
    // other fields, such as the file operations, are kept. A case that needs an advert to last
    // sets the length on the live ads settings afterwards.
    Kits& Install(KitSettings s = {}) {
        s.dataDir = dataDir.path();
        s.ads.advertSeconds = 0;
        return Kits::Install(engine, s);
    }
};

TEST_F(KitsTest, PartnerLibraryKeepsItsStateInTheDataFolderAndRedactsTheKey) {
    {
        Kits& k = Install();
        JavaClass player(JavaBridge::Current(), JavaBridge::kPlayerClass);
        JavaObject context =
            player.GetStatic<JavaObject>("currentActivity").Call<JavaObject>("getApplicationContext");
        JavaClass sdk(JavaBridge::Current(), PartnerLibrary::kClassName);
        // The refused call is still recorded: it comes first in the list of call names below, and
        // its entry is marked as having thrown.
        EXPECT_THROW(sdk.CallStatic("optIn"), JavaException);  // before initialize
        sdk.CallStatic("initialize", context);
        sdk.CallStatic("start", "secret-key");
        // A start before the opt-in does not throw, it just leaves the library not running. Opting
        // in does not make up for it either, so start is called again.
        EXPECT_FALSE(sdk.CallStatic<bool>("isRunning"));  // not opted in yet
        sdk.CallStatic("optIn");
        sdk.CallStatic("start", "secret-key");
        EXPECT_TRUE(sdk.CallStatic<bool>("isRunning"));
        // The key can be compared in memory, but the calls file must hold the redaction mark in
        // its place. The file is searched as raw text so that the key would be found in whatever
        // field it turned up.
        EXPECT_TRUE(k.partner()->LastKeyWas("secret-key"));
        EXPECT_EQ(k.partner()->CallNames(),
                  (std::vector<std::string>{"optIn", "initialize", "start", "isRunning", "optIn", "start",
                                            "isRunning"}));
        EXPECT_TRUE(k.partner()->calls()[0].threw);
        std::ifstream in(k.partner()->callsFile());
        std::string all((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(all.find("secret-key"), std::string::npos);
        EXPECT_NE(all.find(PartnerLibrary::kRedacted), std::string::npos);
    }
    // The same data folder in a new process: opted in, running, same id.
    PartnerLibrary again(dataDir.path(), {});
    // No Java call is made on this second library, so the constructor alone has to load the state.
    EXPECT_TRUE(again.optedIn());
    EXPECT_TRUE(again.running());
    EXPECT_FALSE(again.id().empty());
}

// The partner library driven the way the game's bridge does it, on a bridge of its own.
struct PartnerDevice {
    // Declared before the library, so it is built first and destroyed last. Having its own bridge
    // lets a device come and go without touching the current one that the installed kits use.
    std::shared_ptr<JavaBridge> bridge = std::make_shared<JavaBridge>();
    PartnerLibrary lib;
    PartnerDevice(const std::filesystem::path& data, Log* log, std::shared_ptr<FileOps> ops = nullptr,
                  std::uint64_t seed = 0)
        : lib(data, {PartnerLibrarySettings::Failure::None, "", seed}, log, std::move(ops)) {
        lib.Install(bridge);
    }
    // The bridge call has to match the method's shape: initialize takes the activity, names
    // beginning with "is" return a flag, and the rest take and return nothing. So "isOptedIn" is
    // called for a bool and "optIn" is not. A JavaException passes through to the caller.
    void Call(const char* method) {
        JavaClass sdk(bridge, PartnerLibrary::kClassName);
        if (std::string(method) == "initialize") {
            JavaClass player(bridge, JavaBridge::kPlayerClass);
            sdk.CallStatic("initialize", player.GetStatic<JavaObject>("currentActivity"));
        } else if (std::string(method).rfind("is", 0) == 0) {
            sdk.CallStatic<bool>(method);
        } else {
            sdk.CallStatic(method);
        }
    }
};

// Reads the file itself rather than asking the library, whose memory may be ahead of the disk
// after a failed write. Incomplete JSON throws.
nlohmann::json StateOnDisk(const std::filesystem::path& data) {
    return nlohmann::json::parse(test::ReadFile(data / "partnersdk" / "state.json"));
}

TEST_F(KitsTest, ADamagedPartnerStateIsSetAsideWithItsReasonAndTheLibraryStartsAsANewInstall) {
    namespace fs = std::filesystem;
    // A well-formed id, used in files that are damaged in some other way. It must not be carried
    // over from them into the new install.
    const std::string id = "0123abcd-0000-4000-8000-00000000beef";
    // Everything but the id is valid here, so a rejection can be due to the id alone.
    auto state = [](std::string idText) {
        return R"({"format": 1, "optedIn": true, "running": false, "id": ")" + idText + "\"}";
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    // The inner function keeps its own copy of the text, because the parameter is gone by the time
    // the case runs.
    auto text = [](std::string t) { return [t](const fs::path& f) { test::WriteFile(f, t); }; };
    // Each reason is looked for as part of the logged line. The 3000-letter id is small enough to
    // be read and fails on its form, while the one of 50 << 20 letters, 52,428,800, is turned away
    // for size before its form counts. The 400 << 20 byte file is two bytes of JSON stretched by a
    // resize, which reads as zeros after them.
    const Case cases[] = {
        {"cut short", text("{\"optedIn\": tru"), "not valid JSON"},
        {"brackets only", text("{{{[[["), "not valid JSON"},
        {"not an object", text("[1, 2]"), "expected an object"},
        {"a flag of the wrong type", text(R"({"format": 1, "optedIn": 1, "running": false, "id": "x"})"),
         "$.optedIn"},
        {"no format", text(R"({"optedIn": true, "running": false, "id": ")" + id + "\"}"), "$.format"},
        {"an id of another form", text(state("../../etc/passwd")), "$.id"},
        {"an id in capitals", text(state("0123ABCD-0000-4000-8000-00000000BEEF")), "$.id"},
        {"a huge id under the cap", text(state(std::string(3000, 'a'))), "$.id"},
        {"a huge id", text(state(std::string(50u << 20, 'a'))), "larger than the cap"},
        {"a huge file", [](const fs::path& f) { test::WriteFile(f, "{}"), fs::resize_file(f, 400u << 20); },
         "larger than the cap"},
        {"the id twice",
         text(R"({"format": 1, "optedIn": true, "running": false, "id": ")" + id +
              R"(", "id": "0123abcd-0000-4000-8000-00000000dead"})"),
         "$.id: the key is stored twice"},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "a FIFO"},
        {"a symbolic link", [](const fs::path& f) { fs::create_symlink("/etc/hostname", f); },
         "a symbolic link"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One folder for each case, so the file count below sees nothing set aside by an earlier
        // case.
        auto data = dataDir.path() / c.name;
        fs::create_directories(data / "partnersdk");
        auto file = data / "partnersdk" / "state.json";
        c.make(file);
        capture->Clear();
        {
            PartnerDevice device(data, &engine.log());
            // Damaged state counts as no state: a file that says optedIn is true must not opt
            // anyone in, and there is no id until initialize makes one.
            EXPECT_FALSE(device.lib.optedIn());
            EXPECT_TRUE(device.lib.id().empty());
            device.Call("initialize");
            EXPECT_NE(device.lib.id(), id) << "a new install gets an id of its own";
            // 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12, with four hyphens between
            // them, make 36.
            EXPECT_EQ(device.lib.id().size(), 36u);
        }
        auto files = test::FilesIn(data / "partnersdk");
        ASSERT_EQ(files.size(), 3u);  // calls.jsonl, state.json and the one set aside
        // The fixed positions rely on the names being in sorted order, where "state.json" comes
        // before the longer name that begins with it.
        EXPECT_EQ(files[1], "state.json");
        EXPECT_EQ(files[2].rfind("state.json.unreadable-", 0), 0u) << files[2];
        auto lines = capture->Lines();
        // Exactly one line for the whole episode. It has to carry both the reason and the new file
        // name, so that whoever reads the log can find the old state.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_NE(lines[0].text.find(c.reason), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find(files[2]), std::string::npos) << lines[0].text;
        // Quoting the 3000-letter id in full would already break this limit.
        EXPECT_LT(lines[0].text.size(), 1000u) << "the file's text never reaches the log unbounded";
    }
}

TEST_F(KitsTest, AFailedPartnerStateWriteKeepsThePreviousStateAndTheIdentity) {
    for (auto& fault : test::ReplaceFaults()) {
        SCOPED_TRACE(fault.name);
        auto data = dataDir.path() / fault.name;
        // Shared with the library, so assigning a fresh value to it later mends the disk under a
        // device that is already running. Limiting it to state.json lets calls.jsonl be written
        // throughout.
        auto ops = std::make_shared<test::FaultyOps>();
        ops->only = "state.json";
        // A new install whose first write fails keeps its id in memory and writes it once it can.
        fault.put(*ops);
        capture->Clear();
        PartnerDevice device(data, &engine.log(), ops);
        device.Call("initialize");
        // Taken while the write is still failing, so it can exist in memory only. The later
        // comparison with the disk shows that the retry did not make up a new one.
        std::string id = device.lib.id();
        EXPECT_EQ(test::FilesIn(data / "partnersdk"), std::vector<std::string>{"calls.jsonl"})
            << "no state, and no temporary file either";
        // A call that changes nothing still retries the pending write. The fault is still on, so
        // this retry fails too and must not be logged as another error.
        device.Call("isOptedIn");
        *ops = test::FaultyOps{};
        device.Call("isOptedIn");
        EXPECT_EQ(StateOnDisk(data)["id"], id) << "the retry writes the id that was handed out";

        device.Call("optIn");
        std::string before = test::ReadFile(data / "partnersdk" / "state.json");
        // Mending the disk replaced the whole object, the file filter included, so the filter has
        // to be set again along with the fault.
        ops->only = "state.json";
        fault.put(*ops);
        device.Call("optOut");
        device.Call("isOptedIn");
        // The state saved by optIn has to survive both the failed optOut and the failed retry
        // after it, with no half-written file beside it.
        EXPECT_EQ(test::ReadFile(data / "partnersdk" / "state.json"), before) << "kept byte for byte";
        EXPECT_EQ(test::FilesIn(data / "partnersdk"),
                  (std::vector<std::string>{"calls.jsonl", "state.json"}));
        int errors = 0;
        for (auto& l : capture->Lines())
            errors += l.level == LogLevel::Error;
        // The log was cleared before the device was made, so this covers both spells of trouble:
        // initialize and optOut each report once, and the isOptedIn retry after each stays quiet.
        EXPECT_EQ(errors, 2) << "one for each failure, not one for each retry";
        *ops = test::FaultyOps{};
        device.Call("isOptedIn");
        EXPECT_EQ(StateOnDisk(data)["optedIn"], false) << "the change that failed is written by the retry";
        EXPECT_TRUE(capture->Contains("PartnerSdk: " + (data / "partnersdk" / "state.json").string() +
                                      " is saved again"));
        PartnerLibrary again(data, {});
        EXPECT_EQ(again.id(), id);
    }
}

// The library's state goes to the disk as the app goes away, not at the next call, which may never come.
TEST_F(KitsTest, GoingAwaySavesThePartnerStateAtOnce) {
    auto ops = std::make_shared<test::FaultyOps>();
    KitSettings settings;
    // Has to be in the settings before the kits are installed; the test keeps its own pointer to
    // switch the fault on and off.
    settings.fileOps = ops;
    Kits& k = Install(settings);
    app->lifecycle().Report(AppEvent::FocusLost);
    EXPECT_FALSE(std::filesystem::exists(k.partner()->stateFile())) << "nothing to save before initialize";
    // Brings the app back to the front, so that the later background event is a fresh departure.
    app->lifecycle().Report(AppEvent::FocusGained);

    ops->only = "state.json";
    ops->failWrite = ENOSPC;
    JavaClass player(JavaBridge::Current(), JavaBridge::kPlayerClass);
    JavaClass sdk(JavaBridge::Current(), PartnerLibrary::kClassName);
    sdk.CallStatic("initialize", player.GetStatic<JavaObject>("currentActivity"));
    ASSERT_FALSE(std::filesystem::exists(k.partner()->stateFile())) << "its first write failed";
    *ops = test::FaultyOps{};
    // No Java call is made between mending the disk and this event, so the save can come only from
    // the app going away.
    app->lifecycle().Report(AppEvent::WillEnterBackground);
    EXPECT_EQ(StateOnDisk(dataDir.path())["id"], k.partner()->id());
    EXPECT_TRUE(capture->Contains("PartnerSdk: state saved as the app went away"));
}

// A process killed at any point of its partner state writes leaves one complete state with its id.
TEST_F(KitsTest, KillNineDuringPartnerStateWritesKeepsACompleteStateAndTheId) {
    auto data = test::MemoryFolder("sdpartner-kill");
    std::string id;
    // Holds the number of the last run whose state passed the checks, not a count of opt-ins.
    int lastOptIns = -1;
    test::KillDuringWrites(
        20,
        [&](int run) {
            PartnerDevice device(data, nullptr, nullptr, static_cast<std::uint64_t>(run) + 1);
            device.Call("initialize");
            // Up to 1000 state changes a run, to give the kill plenty of writes to land in.
            for (int i = 0; i < 500; ++i) {
                device.Call("optIn");
                device.Call("optOut");
            }
        },
        [&](int run, bool) {
            auto file = data / "partnersdk" / "state.json";
            // A kill may come before the very first write, so having no file is fine until an id
            // has been seen. After that it means the state was lost.
            if (!std::filesystem::exists(file)) {
                ASSERT_TRUE(id.empty()) << "run " << run << ": the state vanished";
                return;
            }
            // With exceptions turned off, broken text gives a discarded value that is not an
            // object, so the check below can report the run and the text instead of ending in a
            // throw.
            auto j = nlohmann::json::parse(test::ReadFile(file), nullptr, false);
            ASSERT_TRUE(j.is_object()) << "run " << run << ": " << test::ReadFile(file);
            if (id.empty()) id = j["id"];
            // Each run has its own seed: a state lost and made anew would show another id.
            EXPECT_EQ(j["id"], id) << "run " << run;
            EXPECT_TRUE(j["optedIn"].is_boolean());
            lastOptIns = run;
        });
    // A failed ASSERT leaves only the checking function, not the test. This also catches a last
    // run that found no state or stopped at a broken one.
    EXPECT_EQ(lastOptIns, 20);
    // A library that had found its state unreadable on starting would have left a renamed copy
    // here, even if a later write had hidden the damage.
    auto names = test::FilesIn(data / "partnersdk");
    for (auto& n : names)
        EXPECT_EQ(n.find("unreadable"), std::string::npos) << n;
    std::filesystem::remove_all(data);
}

TEST(KitSettings, FromTheEnvironment) {
    // A refused value has to do two things: report an error and leave the setting at its default.
    // So "-1" for the advert length still gives 3, and "rm -rf" as a method name gives no failure
    // at all.
    struct Case {
        const char* name;
        const char* value;
        std::function<bool(const KitSettings&)> holds;
        bool error;
    };
    using Failure = PartnerLibrarySettings::Failure;
    const Case cases[] = {
        {"SD_JAVA", "off", [](const KitSettings& s) { return !s.javaVm; }, false},
        {"SD_JAVA", "maybe", [](const KitSettings& s) { return s.javaVm; }, true},
        {"SD_PARTNER_FAIL", "missing",
         [](const KitSettings& s) { return s.partner.failure == Failure::MissingLibrary; }, false},
        {"SD_PARTNER_FAIL", "isRunning",
         [](const KitSettings& s) {
             return s.partner.failure == Failure::ThrowingMethod && s.partner.failingMethod == "isRunning";
         },
         false},
        {"SD_PARTNER_FAIL", "rm -rf", [](const KitSettings& s) { return s.partner.failure == Failure::None; },
         true},
        {"SD_ANALYTICS_STATUS", "UnavailableUpdating",
         [](const KitSettings& s) {
             return s.analytics.forcedStatus == DependencyStatus::UnavailableUpdating;
         },
         false},
        {"SD_ANALYTICS_STATUS", "Broken", [](const KitSettings& s) { return !s.analytics.forcedStatus; },
         true},
        {"SD_ADVERT_SECONDS", "0", [](const KitSettings& s) { return s.ads.advertSeconds == 0; }, false},
        {"SD_ADVERT_SECONDS", "-1", [](const KitSettings& s) { return s.ads.advertSeconds == 3; }, true},
        {"SD_PARTNER_ID_SEED", "42", [](const KitSettings& s) { return s.partner.idSeed == 42; }, false},
    };
    for (const auto& c : cases) {
        setenv(c.name, c.value, 1);
        std::vector<std::string> errors;
        KitSettings s = KitSettings::FromEnvironment({}, errors);
        // Cleared before the checks, so that each case is read with its own variable and not those
        // of the cases before it.
        unsetenv(c.name);
        EXPECT_TRUE(c.holds(s)) << c.name << "=" << c.value;
        EXPECT_EQ(!errors.empty(), c.error) << c.name << "=" << c.value;
        // EXPECT does not stop the test, so the list is checked again before its first entry is
        // read.
        if (c.error && !errors.empty()) {
            EXPECT_NE(errors[0].find(c.name), std::string::npos) << errors[0];
        }
    }
}

TEST_F(KitsTest, PartnerLibraryFailsWhenToldTo) {
    struct Case {
        PartnerLibrarySettings::Failure failure;
        const char* method;
        const char* call;
        const char* javaClass;
    };
    const Case cases[] = {
        {PartnerLibrarySettings::Failure::MissingLibrary, "", "isOptedIn", "java.lang.NoClassDefFoundError"},
        {PartnerLibrarySettings::Failure::ThrowingMethod, "isOptedIn", "isOptedIn",
         "java.lang.IllegalStateException"},
    };
    for (const auto& c : cases) {
        // A new bridge for each case, so the handle count at the end belongs to this library
        // alone.
        auto bridge = std::make_shared<JavaBridge>();
        PartnerLibrary lib(dataDir.path(), {c.failure, c.method, 0});
        lib.Install(bridge);
        // The lookup, initialize and the call itself are all inside the try: what is fixed is the
        // Java class of the exception, not the step that raises it.
        try {
            JavaClass sdk(bridge, PartnerLibrary::kClassName);
            JavaClass player(bridge, JavaBridge::kPlayerClass);
            sdk.CallStatic("initialize", player.GetStatic<JavaObject>("currentActivity"));
            sdk.CallStatic<bool>(c.call);
            ADD_FAILURE() << c.call << " did not fail";
        } catch (const JavaException& e) {
            EXPECT_EQ(e.javaClass(), c.javaClass);
        }
        // The Java objects went out of scope as the exception left the block, so a count above
        // zero would mean that a failing call leaks a handle.
        EXPECT_EQ(bridge->liveHandles(), 0);
    }
}

TEST_F(KitsTest, AnalyticsCheckReturnsOnTheMainThreadAndWritesJsonLines) {
    struct Case {
        std::optional<DependencyStatus> forced;
        DependencyStatus expected;
    };
    const Case cases[] = {{std::nullopt, DependencyStatus::Available},
                          {DependencyStatus::UnavailableMissing, DependencyStatus::UnavailableMissing}};
    Kits& k = Install();
    for (const auto& c : cases) {
        // Changed on the live kit, so the same installation serves both cases; with nothing
        // forced, the check finds the dependencies available.
        k.analytics().settings().forcedStatus = c.forced;
        std::optional<DependencyStatus> got;
        std::thread::id where;
        // The callback writes to locals of this loop pass by reference, so it has to run before
        // the pass ends. The single frame below sees to that.
        k.analytics().CheckAndFixDependenciesAsync([&](DependencyStatus s) {
            got = s;
            where = std::this_thread::get_id();
        });
        EXPECT_FALSE(got);  // not before the next frame
        Frames(1);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.expected);
        EXPECT_EQ(where, std::this_thread::get_id());
    }
    auto& a = k.analytics();
    a.SetUserId("u1");
    a.LogEvent("app_open");
    // The values are given exact types so that the number reaches the file as a JSON integer, not
    // as text or a fraction; this is checked below.
    a.LogEvent("internet_failure", {{"endpoint", std::string("score")}, {"status_code", std::int64_t{404}}});
    // Turning collection off stops the writing, not the capture: the third event is still in the
    // list in memory, marked as not collected, while the file stays at two lines.
    a.SetAnalyticsCollectionEnabled(false);
    a.LogEvent("dropped");
    EXPECT_EQ(a.EventNames(), (std::vector<std::string>{"app_open", "internet_failure", "dropped"}));
    EXPECT_FALSE(a.capture().back().collected);
    auto lines = ReadLines(a.eventsFile());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["user_id"], "u1");
    EXPECT_EQ(lines[1]["name"], "internet_failure");
    EXPECT_EQ(lines[1]["params"]["endpoint"], "score");
    EXPECT_TRUE(lines[1]["params"]["status_code"].is_number_integer());
    EXPECT_EQ(lines[1]["params"]["status_code"], 404);
    EXPECT_TRUE(lines[0]["time"].is_string());
}

TEST_F(KitsTest, AdvertsShowAnOverlayCloseAndReward) {
    Kits& k = Install();
    auto& ads = k.ads();
    // The fixture sets the length to 0, which would end the video before the interstitial could be
    // refused on its account.
    ads.settings().advertSeconds = 1.0f;
    int completed = 0, skipped = 0;
    ads.ShowRewarded([&] { ++completed; }, [&] { ++skipped; });
    ads.ShowInterstitial();  // refused: a video is on screen
    EXPECT_TRUE(ads.showing());
    RunSeconds(1.1f);
    EXPECT_FALSE(ads.showing());
    EXPECT_EQ(completed, 1);
    ads.ShowRewarded([&] { ++completed; }, [&] { ++skipped; });
    Frames(2);
    // Two frames into a one-second video, so it ends as skipped and the completed count stays at
    // 1.
    ads.Close();
    EXPECT_EQ(skipped, 1);
    ads.settings().advertSeconds = 0;
    ads.ShowAppOpen();
    Frames(2);
    EXPECT_FALSE(ads.showing());
    // The refused interstitial is kept as a request that was not shown, so three adverts on screen
    // make four entries.
    ASSERT_EQ(ads.requests().size(), 4u);
    EXPECT_EQ(ads.RequestNames(),
              (std::vector<std::string>{"rewarded", "interstitial", "rewarded", "app-open"}));
    EXPECT_FALSE(ads.requests()[1].shown);
    EXPECT_EQ(ads.requests()[0].outcome, "completed");
    EXPECT_EQ(ads.requests()[2].outcome, "skipped");
    EXPECT_EQ(ads.requests()[3].outcome, "closed");
    // The front object survives a scene change.
    engine.DestroySceneObjects();
    EXPECT_NE(ads.front(), nullptr);
}

TEST_F(KitsTest, RecordFilesRollOverInsteadOfGrowingWithoutEnd) {
    auto file = dataDir.path() / "records.jsonl";
    // Records such as {"n":0} are 7 characters and a newline, 8 bytes each, so ten come to 80. The
    // limit of 20 given here is small enough for them to roll over several times.
    JsonLinesFile records(file, "Test", "records are lost", &engine.log(), nullptr, 20);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(records.Append("{\"n\":" + std::to_string(i) + "}"));
    auto kept = ReadLines(file);
    // Records rolled out of the current file go to a neighbour with ".1" added to its name. The
    // newest record has to be in the current file.
    auto older = ReadLines(std::filesystem::path(file.string() + ".1"));
    EXPECT_FALSE(older.empty());
    EXPECT_LE(kept.size(), 3u);
    EXPECT_EQ(kept.back()["n"], 9);
}

// The kits' record files on a disk in trouble, and as a killed run left them.
TEST_F(KitsTest, RecordFilesHoldOnlyWholeLinesAndTheirTroubleIsToldOnce) {
    struct Writer {
        const char* name;
        const char* file;
        const char* owner;
        std::function<void(Kits&, int)> record;
    } writers[] = {
        {"analytics events", "analytics/events.jsonl", "Analytics:",
         [](Kits& k, int i) {
             k.analytics().LogEvent("error_occurred", {{"message", std::string("m") + std::to_string(i)}});
         }},
        {"partner calls", "partnersdk/calls.jsonl", "PartnerSdk:",
         [](Kits& k, int) {
             JavaClass sdk(JavaBridge::Current(), PartnerLibrary::kClassName);
             sdk.CallStatic("initialize", JavaClass(JavaBridge::Current(), JavaBridge::kPlayerClass)
                                              .GetStatic<JavaObject>("currentActivity"));
         }},
    };
    for (auto& w : writers) {
        SCOPED_TRACE(w.name);
        auto file = dataDir.path() / w.file;
        // The folder and file are made before the kits, as an earlier run would have left them:
        // one whole line and one torn off without its newline.
        std::filesystem::create_directories(file.parent_path());
        test::WriteFile(file, "{\"from\":\"an earlier run\"}\n{\"time\":\"2026-");  // killed mid-line
        auto ops = std::make_shared<test::FaultyOps>();
        ops->only = w.file;
        KitSettings s;
        s.dataDir = dataDir.path();
        s.fileOps = ops;
        // Built directly instead of through Install, so that it ends with this pass and the next
        // writer starts with kits and file operations of its own.
        Kits kits(engine, s);
        // One record while the disk still works, so that dealing with the torn line is over before
        // the disk trouble starts.
        w.record(kits, 0);
        ops->failWrite = ENOSPC;
        for (int i = 1; i <= 20; ++i)
            w.record(kits, i);
        ops->failWrite = 0;
        w.record(kits, 21);
        std::vector<std::string> told;
        // Picked by owner and by file, since a call like initialize can log about other files too.
        // Twenty failed writes in a row may add only one line to these.
        for (auto& l : capture->Lines())
            if (l.text.rfind(w.owner, 0) == 0 && l.text.find(file.string()) != std::string::npos)
                told.push_back(LogLevelName(l.level) + (": " + l.text));
        ASSERT_EQ(told.size(), 3u) << ::testing::PrintToString(told);
        EXPECT_NE(told[0].find("warning: "), std::string::npos) << "the torn line cut off: " << told[0];
        EXPECT_NE(told[1].find("No space left on device"), std::string::npos) << told[1];
        EXPECT_NE(told[2].find("works again"), std::string::npos) << told[2];
        auto lines = ReadLines(file);  // throws on a line that is not whole JSON
        // The earlier run's line, record 0 and record 21. The torn line is cut off, and the twenty
        // records that failed are lost rather than written late.
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0]["from"], "an earlier run");
        // The owner alone may read and write the file, and the owner alone may enter its folder,
        // even though both were there before the kits opened them.
        EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions() & std::filesystem::perms::all,
                  std::filesystem::perms::owner_all);
        capture->Clear();
    }
}

TEST_F(KitsTest, OverlayCloseControlAndTheSceneButton) {
    Kits& k = Install();
    auto& ads = k.ads();
    // Long enough that the video cannot end by itself before the close control is pressed.
    ads.settings().advertSeconds = 30;
    engine.BeginBatch();
    auto* o = engine.CreateObject("WatchButton");
    auto* button = o->AddComponent<Button>();
    auto* offer = o->AddComponent<RewardedVideoButton>();
    engine.EndBatch();
    int completed = 0, skipped = 0;
    offer->onCompleted.AddListener([&] { ++completed; });
    offer->onSkipped.AddListener([&] { ++skipped; });

    button->Press();
    Frames(1);
    ASSERT_NE(ads.overlay(), nullptr);
    EXPECT_TRUE(ads.overlay()->activeInHierarchy());
    auto* close = engine.Find("AdsSdk/AdOverlay/Close");
    ASSERT_NE(close, nullptr);
    // No frame is run after this press, so hiding the overlay and reporting the skip both have to
    // happen within it.
    close->GetComponent<Button>()->Press();
    EXPECT_FALSE(ads.overlay()->activeSelf());
    EXPECT_EQ(skipped, 1);

    ads.settings().advertSeconds = 0;
    button->Press();
    Frames(2);
    EXPECT_EQ(completed, 1);

    // A video still running when its scene goes rewards nobody.
    ads.settings().advertSeconds = 1;
    button->Press();
    // Takes the button and its offer away while the advert runs on. The advert still ends as
    // "completed" in its own record, but the count stays at 1 from the video before, so the reward
    // must not reach listeners of a destroyed object.
    engine.DestroySceneObjects();
    RunSeconds(1.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ads.requests().back().outcome, "completed");
}

}  // namespace
}  // namespace eng
