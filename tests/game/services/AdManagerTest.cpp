/*
 * Exercises the ad facade through a simulated run of the game: its single instance, its session
 * counter, delayed interstitial requests and the store link. AddFacade stands for a scene that
 * brings its own copy. Runs given the same directory share their stored preferences, which is how
 * a second run sees the count left by the first.
 */
#include "game/services/AdManager.h"
#include "tests/game/services/GameRun.h"

namespace game::test {
namespace {

AdManager* AddFacade(GameRun& run, const std::string& package = "com.stuntdrive.game") {
    run.engine.BeginBatch();
    auto* f = run.engine.CreateObject("AdManager")->AddComponent<AdManager>();
    // Set while the batch is still open, so the name is in place when the batch ends.
    f->PackageName = package;
    run.engine.EndBatch();
    return f;
}

TEST(AdManagerTest, CountsRunsNotSceneLoads) {
    eng::test::TempDir dir;
    struct Case {
        int sceneLoads;
        int sessionsAfter;
    };
    // The second run loads the scene three times but adds one session, giving 2. Counting loads
    // would give 4.
    const Case runs[] = {{1, 1}, {3, 2}};
    for (const auto& r : runs) {
        GameRun run(dir.path());
        AdManager* first = AddFacade(run);
        for (int i = 1; i < r.sceneLoads; ++i) {
            run.engine.DestroySceneObjects();
            auto* copy = AddFacade(run);
            eng::Ref<eng::Object> copyObject(&copy->object());
            run.Frames(1);
            EXPECT_FALSE(copyObject) << "a later facade removes itself";
        }
        run.Frames(1);
        EXPECT_EQ(AdManager::_instance.get(), first);
        EXPECT_EQ(AdManager::Instance(run.engine), first);
        EXPECT_EQ(run.prefs->GetInt("sessioncount"), r.sessionsAfter);
        EXPECT_TRUE(run.prefs->HasKey("Rateclick"));
        EXPECT_EQ(run.prefs->GetInt("Rateclick"), 0);
    }
}

TEST(AdManagerTest, InterstitialsAndTheRateLink) {
    eng::test::TempDir dir;
    GameRun run(dir.path());
    // The & and = must be escaped in the link, as %26 and %3D, or they would start a second query
    // parameter.
    AdManager* f = AddFacade(run, "com.stuntdrive.game&x=1");
    f->ShowInterstitial();
    EXPECT_TRUE(f->IsInvoking("RequestInterstitial"));
    run.Seconds(1);
    f->ShowInterstitial();
    // By now 3.1 s have passed since the first call and 2.1 s since the second, and both requests
    // have gone out.
    run.Seconds(2.1f);
    EXPECT_FALSE(f->IsInvoking("RequestInterstitial"));
    EXPECT_EQ(run.kits->ads().RequestNames(), (std::vector<std::string>{"interstitial", "interstitial"}));
    EXPECT_EQ(run.Count("Show Ad"), 2);
    EXPECT_EQ(run.Lines(eng::LogLevel::Error), (std::vector<std::string>{"Show Ad", "Show Ad"}));

    f->RateUS();
    f->RateUS();
    EXPECT_EQ(run.prefs->GetInt("Rateclick"), 1);
    ASSERT_EQ(run.app->openedUrls().size(), 2u);
    EXPECT_EQ(run.app->openedUrls()[0],
              "https://play.google.com/store/apps/details?id=com.stuntdrive.game%26x%3D1");

    run.capture->Clear();
    // These operations can be called by name but do nothing: they log no line, and the request
    // count stays at the earlier 2.
    for (const char* op : {"RequestRewarded", "RequestBanner", "ShowRewarded", "ShowBanner", "HideBanner",
                           "OnRewardedEarned", "ShowMoregames"})
        EXPECT_TRUE(f->CallOp(op)) << op;
    EXPECT_TRUE(run.capture->Lines().empty());
    EXPECT_EQ(run.kits->ads().requests().size(), 2u);
}

}  // namespace
}  // namespace game::test
