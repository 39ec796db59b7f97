#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <thread>

#include "engine/kits/JsonLines.h"
#include "engine/kits/Kits.h"
#include "engine/kits/MainThreadDispatcher.h"
#include "engine/kits/RewardedVideoButton.h"
#include "engine/platform/JavaBridge.h"
#include "engine/ui/Button.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

std::vector<nlohmann::json> ReadLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

class KitsTest : public test::EngineFixture {
  protected:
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
        EXPECT_THROW(sdk.CallStatic("optIn"), JavaException);  // before initialize
        sdk.CallStatic("initialize", context);
        sdk.CallStatic("start", "secret-key");
        EXPECT_FALSE(sdk.CallStatic<bool>("isRunning"));  // not opted in yet
        sdk.CallStatic("optIn");
        sdk.CallStatic("start", "secret-key");
        EXPECT_TRUE(sdk.CallStatic<bool>("isRunning"));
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
    EXPECT_TRUE(again.optedIn());
    EXPECT_TRUE(again.running());
    EXPECT_FALSE(again.id().empty());
}

TEST_F(KitsTest, AnUnreadablePartnerStateIsKeptAsideAndTheLibraryStartsFresh) {
    std::filesystem::create_directories(dataDir.path() / "partnersdk");
    for (const char* text :
         {"{\"optedIn\": tru", "[1, 2]", "{\"optedIn\": 1, \"running\": false, \"id\": \"x\"}"}) {
        auto state = dataDir.path() / "partnersdk" / "state.json";
        { std::ofstream(state) << text; }
        PartnerLibrary lib(dataDir.path(), {}, &engine.log());
        EXPECT_FALSE(lib.optedIn()) << text;
        EXPECT_TRUE(lib.id().empty()) << text;
        EXPECT_TRUE(std::filesystem::exists(state.string() + ".unreadable")) << text;
        EXPECT_FALSE(std::filesystem::exists(state)) << text;
    }
    EXPECT_EQ(capture->Lines().size(), 3u);
}

TEST(KitSettings, FromTheEnvironment) {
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
        unsetenv(c.name);
        EXPECT_TRUE(c.holds(s)) << c.name << "=" << c.value;
        EXPECT_EQ(!errors.empty(), c.error) << c.name << "=" << c.value;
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
        auto bridge = std::make_shared<JavaBridge>();
        PartnerLibrary lib(dataDir.path(), {c.failure, c.method, 0});
        lib.Install(bridge);
        try {
            JavaClass sdk(bridge, PartnerLibrary::kClassName);
            JavaClass player(bridge, JavaBridge::kPlayerClass);
            sdk.CallStatic("initialize", player.GetStatic<JavaObject>("currentActivity"));
            sdk.CallStatic<bool>(c.call);
            ADD_FAILURE() << c.call << " did not fail";
        } catch (const JavaException& e) {
            EXPECT_EQ(e.javaClass(), c.javaClass);
        }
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
        k.analytics().settings().forcedStatus = c.forced;
        std::optional<DependencyStatus> got;
        std::thread::id where;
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
    a.LogEvent("internet_failure", {{"endpoint", std::string("score")}, {"status_code", std::int64_t{404}}});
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
    ads.Close();
    EXPECT_EQ(skipped, 1);
    ads.settings().advertSeconds = 0;
    ads.ShowAppOpen();
    Frames(2);
    EXPECT_FALSE(ads.showing());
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
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(AppendJsonLine(file, "{\"n\":" + std::to_string(i) + "}", 20));
    auto kept = ReadLines(file);
    auto older = ReadLines(std::filesystem::path(file.string() + ".1"));
    EXPECT_FALSE(older.empty());
    EXPECT_LE(kept.size(), 3u);
    EXPECT_EQ(kept.back()["n"], 9);
}

TEST_F(KitsTest, OverlayCloseControlAndTheSceneButton) {
    Kits& k = Install();
    auto& ads = k.ads();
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
    engine.DestroySceneObjects();
    RunSeconds(1.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(ads.requests().back().outcome, "completed");
}

}  // namespace
}  // namespace eng
