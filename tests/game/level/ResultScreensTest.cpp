// The result screens: what each pays, what its tally says, and the entrance of its parts.
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/Preferences.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/level/LevelComplete.h"
#include "game/level/LevelFail.h"
#include "game/level/UIcontrols.h"
#include "game/menus/Levelselection.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Object;
using eng::Vec3;

// Every test gets a fresh set of parts and one HUD, whose CollectedStars the screens turn into
// their bonus. The other inputs are Levelselection::Levelreward and the stored Totalcash, so a
// test sets all three before it calls Open.
class ResultScreens : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() { eng::RunRegistrations(); }
    void SetUp() override {
        // Levelselection::Levelreward is class-wide and outlives the engine of a single test, so
        // class-wide fields are reset before anything is built.
        eng::ResetClassWideFields();
        prefs = &eng::Preferences::Install(engine, dataDir.path());
        eng::Tweens::Install(engine);
        hud = engine.CreateObject("HUD")->AddComponent<UIcontrols>();
    }
    eng::Ref<eng::Text> Text(const char* name) {
        return engine.CreateObject(name)->AddComponent<eng::Text>();
    }
    Object* Part(const char* name) { return engine.CreateObject(name); }
    // A template, because the two screens are alike in the names of these fields. The one button
    // that differs, NextBtn or RetryBtn, is left to the caller.
    template <class Screen>
    void Fill(Screen& s) {
        s.Title = Part("Title");
        s.HomeBtn = Part("HomeBtn");
        s.Panel1 = Part("Panel1");
        s.Panel2 = Part("Panel2");
        s.Panel3 = Part("Panel3");
        s.LevelRewardTxt = Text("LevelReward");
        s.TotalRewardTxt = Text("TotalReward");
        s.StarBonusTxt = Text("StarBonus");
        s.TotalCoinsTxt = Text("TotalCoins");
        s.StarsCollectedTxt = Text("StarsCollected");
    }
    // The component belongs to the engine's object, so the reference holds as long as that object
    // does. Each call builds another screen with parts of its own.
    LevelComplete& Complete() {
        auto* s = engine.CreateObject("LevelComplete")->AddComponent<LevelComplete>();
        Fill(*s);
        s->NextBtn = Part("NextBtn");
        return *s;
    }
    LevelFail& Fail() {
        auto* s = engine.CreateObject("LevelFail")->AddComponent<LevelFail>();
        Fill(*s);
        s->RetryBtn = Part("RetryBtn");
        return *s;
    }
    int Cash() const { return prefs->GetInt("Totalcash", 0); }

    eng::Preferences* prefs = nullptr;
    UIcontrols* hud = nullptr;
};

TEST_F(ResultScreens, TheyPayAndTellTheirTally) {
    // The texts are what the tally shows; paid is what Totalcash must grow by. On a fail the two
    // inputs part ways: reward is set to 1000, yet levelText is "0".
    struct Case {
        bool complete;
        int stars, reward;
        const char *levelText, *bonusText, *totalText, *starsText;
        int paid;
    };
    // Each star is worth 500. Completing with 3 stars gives 1000 + 3 * 500 = 2500, while failing
    // with 2 stars drops the level reward and gives 0 + 2 * 500 = 1000. One star is there for the
    // singular, "1 star collected".
    const Case cases[] = {
        {true, 0, 1000, "1000", "0", "1000", "0 stars collected", 1000},
        {true, 3, 1000, "1000", "1500", "2500", "3 stars collected", 2500},
        {false, 2, 1000, "0", "1000", "1000", "2 stars collected", 1000},
        {false, 0, 1000, "0", "0", "0", "0 stars collected", 0},
        {false, 1, 1000, "0", "500", "500", "1 star collected", 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.complete ? "complete " : "fail ") + std::to_string(c.stars));
        // Set again for every case, since the payment of the case before is still stored. Starting
        // from 300 rather than 0 tells adding to the balance from overwriting it.
        prefs->SetInt("Totalcash", 300);
        hud->CollectedStars = c.stars;
        Levelselection::Levelreward = c.reward;
        auto run = [&](auto& screen) {
            screen.Open();
            EXPECT_EQ(screen.LevelRewardTxt->text, c.levelText);
            EXPECT_EQ(screen.StarBonusTxt->text, c.bonusText);
            EXPECT_EQ(screen.TotalRewardTxt->text, c.totalText);
            EXPECT_EQ(screen.StarsCollectedTxt->text, c.starsText);
            EXPECT_EQ(screen.TotalCoinsTxt->text, std::to_string(300 + c.paid));
            EXPECT_EQ(screen.starBonus, c.stars * 500);
        };
        if (c.complete)
            run(Complete());
        else
            run(Fail());
        EXPECT_EQ(Cash(), 300 + c.paid);
    }
}

// Open keeps no note of having paid: one opening gives 700 + 1 * 500 = 1200, two give 2400. Code
// that opens a screen must therefore do it once per result.
TEST_F(ResultScreens, EachOpeningPaysAgain) {
    prefs->SetInt("Totalcash", 0);
    hud->CollectedStars = 1;
    Levelselection::Levelreward = 700;
    LevelComplete& screen = Complete();
    screen.Open();
    screen.Open();
    EXPECT_EQ(Cash(), 2400);
    EXPECT_EQ(screen.TotalCoinsTxt->text, "2400");
}

TEST_F(ResultScreens, TheEntranceGrowsTheTitleAndButtonsAndFliesThePanelsInOneAfterAnother) {
    LevelComplete& screen = Complete();
    screen.Title->transform().SetLocalScale({2, 2, 2});  // set back to 1 before growing
    // Wrong on all three axes, so the checks at the end prove that the entrance sets the whole
    // position, not just x: {40, 300, 7} has to become {0, -20, 0}.
    screen.Panel2->transform().SetLocalPosition({40, 300, 7});
    screen.Open();
    Frames(1);  // a tween made in a frame counts from the next one
    auto x = [](const eng::Ref<Object>& o) { return o->transform().localPosition().x; };
    auto scale = [](const eng::Ref<Object>& o) { return o->transform().localScale(); };
    // Before its delay each panel waits off the right of the screen.
    EXPECT_NEAR(x(screen.Panel1), 1500, 1);
    EXPECT_NEAR(x(screen.Panel3), 1500, 1);
    EXPECT_NEAR(scale(screen.HomeBtn).x, 0, 1e-3);
    EXPECT_NEAR(scale(screen.Title).z, 1, 1e-6) << "only x and y grow";
    // With the frame above this is 0.18 s, between the start of panel 1 at 0.15 s and that of
    // panel 2 at 0.2 s. A longer run would let both move and prove no order.
    RunSeconds(0.16f);
    EXPECT_LT(x(screen.Panel1), 1499) << "panel 1 set off at 0.15 s";
    EXPECT_NEAR(x(screen.Panel2), 1500, 1) << "panel 2 still waits for 0.2 s";
    RunSeconds(0.3f);  // 0.48 s
    EXPECT_GT(scale(screen.HomeBtn).x, 0) << "Home grows from 0.4 s";
    // Compared exactly, because a button still waiting for its delay has to stay at the scale of 0
    // it was given, with no growth at all.
    EXPECT_EQ(scale(screen.NextBtn).x, 0) << "Next from 0.5 s";
    RunSeconds(0.5f);  // past every tween's end
    EXPECT_NEAR(x(screen.Panel1), -285, 1e-3);
    EXPECT_NEAR(x(screen.Panel2), 0, 1e-3);
    EXPECT_NEAR(x(screen.Panel3), 285, 1e-3);
    for (const auto* p : {&screen.Panel1, &screen.Panel2, &screen.Panel3})
        EXPECT_EQ((*p)->transform().localPosition().y, -20);
    EXPECT_EQ(screen.Panel2->transform().localPosition().z, 0);
    // The length of the difference covers all three axes, so z must be 1 as well, also for the
    // title that started at 2.
    for (const auto* p : {&screen.Title, &screen.HomeBtn, &screen.NextBtn})
        EXPECT_LT((scale(*p) - Vec3{1, 1, 1}).Length(), 1e-3);
}

TEST_F(ResultScreens, OpeningAgainRestartsTheEntranceRatherThanStackingIt) {
    LevelFail& screen = Fail();
    screen.Open();
    RunSeconds(0.3f);
    screen.Open();
    // The tweens were installed in SetUp; this call hands back the same ones. A new, empty set
    // would count 0 on each part.
    auto& tweens = eng::Tweens::Install(engine);
    // A second Open that only added its tweens would leave two on a part, both writing the same
    // position or scale.
    for (const auto* p : {&screen.Title, &screen.Panel1, &screen.RetryBtn})
        EXPECT_EQ(tweens.CountOn(**p), 1);
    RunSeconds(1.5f);
    EXPECT_NEAR(screen.Panel3->transform().localPosition().x, 285, 1);
    EXPECT_NEAR(screen.RetryBtn->transform().localScale().x, 1, 1e-3);
}

}  // namespace
