/*
 * Checks the start-up components between launch and menu: the filling bar and its app-open advert,
 * the splash timer, the name panel, the quality choice and the loading hints. A test builds a
 * small scene in code on a BootRun, advances time with RunSeconds or RunFrames where it needs to,
 * then reads component state, preferences, advert request names or the captured log. Components
 * added inside a batch wake at EndBatch, so their fields are set before it. Saved state passes
 * from one run to the next through the data folder, so a second BootRun on the same folder plays
 * the next start.
 */
#include <gtest/gtest.h>

#include "engine/kits/Kits.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/boot/EnterPlayerName.h"
#include "game/boot/ImageFillController.h"
#include "game/boot/LoadingPage.h"
#include "game/boot/QualitySettingsInGame.h"
#include "game/boot/XMLMenu.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/MiniAssets.h"

namespace {

// A headless run of the game's start-up services in one data folder.
struct BootRun : eng::test::Headless {
    // Preferences and kits share the folder. The services go in here, before a test adds
    // components that look them up.
    explicit BootRun(const std::filesystem::path& data) {
        eng::EventSystem::Install(engine);
        prefs = &eng::Preferences::Install(engine, data);
        eng::KitSettings kits;
        kits.dataDir = data;
        kits.ads.advertSeconds = 0;
        eng::Kits::Install(engine, kits);
    }
    // This body runs before the Headless base is torn down, so components are destroyed while the
    // engine they belong to still exists.
    ~BootRun() { engine.DestroySceneObjects(); }
    eng::Preferences* prefs;
};

class Boot : public ::testing::Test {
  protected:
    // Runs once for the suite, before the first test, as registration is process-wide and not tied
    // to one engine.
    static void SetUpTestSuite() { eng::RunRegistrations(); }
    // New for each test, but shared by the runs that a loop inside one test creates on it.
    eng::test::TempDir data;
};

TEST_F(Boot, FillBarFillsHidesItselfAndAsksForTheAppOpenAdvertOnce) {
    struct Case {
        float fillingTime;
        float openAfterSeconds;
    } cases[] = {{2.0f, 2.0f}, {5.0f, 5.0f}};
    for (auto& c : cases) {
        BootRun run(data.path());
        eng::Object* bar = run.engine.CreateObject("FillBar");
        run.engine.BeginBatch();
        auto* slider = bar->AddComponent<eng::Slider>();
        auto* fill = bar->AddComponent<ImageFillController>();
        fill->fillSlider = slider;
        fill->fillingTime = c.fillingTime;
        run.engine.EndBatch();
        EXPECT_TRUE(run.engine.SurvivesSceneChange(*bar));
        // Filling is linear: with fillingTime 2 the slider stands near 0.5 after 1 s. The second
        // wait runs 0.02 s past the end, so rounding in the summed frame times cannot leave the
        // bar just short of full.
        run.RunSeconds(c.fillingTime / 2);
        EXPECT_NEAR(slider->Value(), 0.5f, 0.02f);
        EXPECT_TRUE(fill->isFilling);
        run.RunSeconds(c.fillingTime / 2 + 0.02f);
        EXPECT_FALSE(bar->activeSelf());
        EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
        EXPECT_TRUE(run.capture->Contains("SHOW OPEN"));
        // One more second gives a repeated request time to show up; the count below must still be
        // 1.
        run.RunSeconds(1);
        auto requests = run.engine.Get<eng::Kits>()->ads().RequestNames();
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "app-open"), 1) << c.fillingTime;
    }
}

TEST_F(Boot, SplashTimerLoadsTheMenuAfterThreeScaledSeconds) {
    eng::test::TempDir assets;
    eng::test::WriteMiniAssets(assets.path(), {"Splash", "Menu", "FinalScene"});
    BootRun run(data.path());
    auto& scenes = eng::SceneManager::Install(run.engine, assets.path());
    ASSERT_TRUE(scenes.LoadSceneNow("Splash"));
    // Added after the splash has loaded, so the three seconds count from here: at 2.9 s the splash
    // is still active, at 3.1 s the menu is.
    run.engine.CreateObject("Timer")->AddComponent<XMLMenu>();
    run.RunSeconds(2.9f);
    EXPECT_EQ(scenes.activeSceneName(), "Splash");
    run.RunSeconds(0.2f);
    EXPECT_EQ(scenes.activeSceneName(), "Menu");
}

// A first start is not cut off: with the name entry up the splash stays until the name is in.
TEST_F(Boot, SplashWaitsForTheNameOfAFirstStart) {
    eng::test::TempDir assets;
    eng::test::WriteMiniAssets(assets.path(), {"Splash", "Menu", "FinalScene"});
    BootRun run(data.path());
    auto& scenes = eng::SceneManager::Install(run.engine, assets.path());
    ASSERT_TRUE(scenes.LoadSceneNow("Splash"));
    run.engine.BeginBatch();
    eng::Object* panel = run.engine.CreateObject("EnterPlayerName");
    auto* field = panel->CreateChild("Input")->AddComponent<eng::InputField>();
    auto* entry = panel->AddComponent<EnterPlayerName>();
    entry->_inputtext = field;
    run.engine.CreateObject("Timer")->AddComponent<XMLMenu>();
    run.engine.EndBatch();
    // Far past the three seconds, so the timer has run out and only the open name entry holds the
    // splash. That is why 0.1 s is enough for the menu once the name is accepted.
    run.RunSeconds(10.0f);
    EXPECT_EQ(scenes.activeSceneName(), "Splash");
    field->text = "Anna";
    entry->Okaybuttonclikced();
    run.RunSeconds(0.1f);
    EXPECT_EQ(scenes.activeSceneName(), "Menu");
}

// The app-open advert covers no window of the first start: it waits for the name entry and for the
// windows the scene lists (the partner's form), and comes once they are gone.
TEST_F(Boot, AppOpenAdvertWaitsForTheWindowsOfAFirstStart) {
    struct Case {
        const char* name;
        bool namePanel, form;
    } cases[] = {{"name entry", true, false}, {"partner's form", false, true}, {"both", true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case, so nothing saved in one case can reach the next.
        eng::test::TempDir folder;
        BootRun run(folder.path());
        run.engine.BeginBatch();
        eng::Object* panel = run.engine.CreateObject("EnterPlayerName");
        panel->AddComponent<EnterPlayerName>();
        panel->SetActive(c.namePanel);
        eng::Object* form = run.engine.CreateObject("PartnerConsentForm");
        form->SetActive(c.form);
        eng::Object* bar = run.engine.CreateObject("FillBar");
        auto* fill = bar->AddComponent<ImageFillController>();
        // Only the form is listed; the name panel must hold the advert without being in this list.
        // The bar has no slider here, so filling must also work with fillSlider unset.
        fill->holdAdvertWhile = {form};
        run.engine.EndBatch();
        auto requests = [&] {
            auto r = run.engine.Get<eng::Kits>()->ads().RequestNames();
            return std::count(r.begin(), r.end(), "app-open");
        };
        // The bar deactivates itself when full, yet the held advert has to come later, so the
        // waiting must go on without an active bar.
        run.RunSeconds(5.0f);
        EXPECT_FALSE(bar->activeSelf()) << "the bar has filled and gone";
        EXPECT_EQ(requests(), 0);
        EXPECT_TRUE(run.capture->Contains("App-open advert held: a window of the first start is up"));
        EXPECT_FALSE(run.capture->Contains("SHOW OPEN"));
        panel->SetActive(false);
        run.RunSeconds(0.3f);
        // With only the name entry up, closing it releases the advert. In the other two cases the
        // form still holds it, and the count stays 0 until the form goes as well.
        EXPECT_EQ(requests(), c.form ? 0 : 1);
        form->SetActive(false);
        run.RunSeconds(0.3f);
        EXPECT_EQ(requests(), 1);
        EXPECT_TRUE(run.capture->Contains("SHOW OPEN"));
        run.RunSeconds(1.0f);
        EXPECT_EQ(requests(), 1) << "once per run";
    }
}

// The memory limit is inclusive: 2048 MB still gives level 0 and 2049 MB gives level 2. A software
// renderer gives level 0 whatever the memory, as the 8192 MB pair shows.
TEST_F(Boot, QualityByMemoryAndRenderer) {
    struct Case {
        int memoryMB;
        bool software;
        int level;
    } cases[] = {{1024, false, 0}, {2048, false, 0}, {2049, false, 2}, {8192, false, 2}, {8192, true, 0}};
    for (auto& c : cases) {
        BootRun run(data.path());
        run.app->SetSystemMemoryMB(c.memoryMB);
        run.app->SetGraphicsDevice({c.software ? "llvmpipe" : "a GPU", c.software});
        // Level 1 is the expected result of no case, so a component that leaves the level alone
        // fails them all.
        run.app->SetQualityLevel(1);
        run.engine.CreateObject("Quality")->AddComponent<QualitySettingsInGame>();
        run.engine.RunFrames(1);
        EXPECT_EQ(run.app->qualityLevel(), c.level) << c.memoryMB << (c.software ? " software" : "");
    }
}

// The length is taken after trimming outer spaces: " Ann " counts 3 and is refused, "  Ann Li " is
// stored as "Ann Li" with its inner space, and four spaces count as nothing.
TEST_F(Boot, NamePanelKeepsNamesOfFourCharactersOrMore) {
    struct Case {
        const char* name;
        bool stored;
        const char* kept;  // what is stored
    } cases[] = {{"Ann", false, ""},  {"Anna", true, "Anna"}, {"Анна", true, "Анна"},       {"", false, ""},
                 {"    ", false, ""}, {" Ann ", false, ""},   {"  Ann Li ", true, "Ann Li"}};
    for (auto& c : cases) {
        eng::test::TempDir folder;
        {
            // The inner block ends this run before the next start opens the same folder.
            BootRun run(folder.path());
            run.engine.BeginBatch();
            eng::Object* panel = run.engine.CreateObject("EnterPlayerName");
            auto* field = panel->CreateChild("Input")->AddComponent<eng::InputField>();
            eng::Object* warning = panel->CreateChild("Minlength");
            auto* entry = panel->AddComponent<EnterPlayerName>();
            entry->_inputtext = field;
            entry->_Minlength = warning;
            run.engine.EndBatch();
            EXPECT_FALSE(warning->activeSelf()) << "the warning starts hidden";
            EXPECT_EQ(EnterPlayerName::Obj.get(), entry);
            field->text = c.name;
            entry->Okaybuttonclikced();
            EXPECT_EQ(run.prefs->GetString("myName"), c.kept) << c.name;
            // A refused name keeps the panel open and raises the warning. An accepted one closes
            // the panel, and the warning's own flag stays off, not merely hidden by its parent.
            EXPECT_EQ(panel->activeSelf(), !c.stored) << c.name;
            EXPECT_EQ(warning->activeSelf(), !c.stored) << c.name;
            // Written out explicitly, so the second run can read the name from disk.
            run.prefs->Save();
        }
        BootRun next(folder.path());  // the next start of the game
        next.engine.BeginBatch();
        eng::Object* panel = next.engine.CreateObject("EnterPlayerName");
        panel->AddComponent<EnterPlayerName>();
        next.engine.EndBatch();
        // Only a stored name closes the panel at start; after a refusal the player is asked again.
        EXPECT_EQ(panel->activeSelf(), !c.stored) << c.name;
    }
}

TEST_F(Boot, AStoredNameOfThreeCharactersLeavesThePanelVisible) {
    BootRun run(data.path());
    // Written straight to the preferences, past the button's length check: a name being present is
    // not enough, its length counts at start too.
    run.prefs->SetString("myName", "Bob");
    eng::Object* panel = run.engine.CreateObject("EnterPlayerName");
    panel->AddComponent<EnterPlayerName>();
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(Boot, LoadingPagePicksAHintEachTimeItShows) {
    BootRun run(data.path());
    run.engine.BeginBatch();
    eng::Object* panel = run.engine.CreateObject("Loading");
    auto* hint = panel->CreateChild("Hint")->AddComponent<eng::Text>();
    auto* page = panel->AddComponent<LoadingPage>();
    page->Hint_txt = hint;
    page->HelpText = {"Only hint"};
    run.engine.EndBatch();
    EXPECT_EQ(hint->text, "Only hint");

    page->HelpText = {"a", "b", "c"};
    std::set<std::string> seen;
    // Switching the panel off and on is what counts as showing it, and the hint is written within
    // SetActive, with no frame run. With even picks, the chance that 60 shows miss one of the
    // three hints is about 3 × (2/3)^60, below one in ten billion.
    for (int i = 0; i < 60; ++i) {
        panel->SetActive(false);
        panel->SetActive(true);
        seen.insert(hint->text);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));

    // An empty list has no valid index to pick, so the text from before must stay.
    page->HelpText.clear();
    hint->text = "kept";
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(hint->text, "kept") << "no hints: nothing is read";
}

}  // namespace
