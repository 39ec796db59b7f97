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
    explicit BootRun(const std::filesystem::path& data) {
        eng::EventSystem::Install(engine);
        prefs = &eng::Preferences::Install(engine, data);
        eng::KitSettings kits;
        kits.dataDir = data;
        kits.ads.advertSeconds = 0;
        eng::Kits::Install(engine, kits);
    }
    ~BootRun() { engine.DestroySceneObjects(); }
    eng::Preferences* prefs;
};

class Boot : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { eng::RunRegistrations(); }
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
        run.RunSeconds(c.fillingTime / 2);
        EXPECT_NEAR(slider->Value(), 0.5f, 0.02f);
        EXPECT_TRUE(fill->isFilling);
        run.RunSeconds(c.fillingTime / 2 + 0.02f);
        EXPECT_FALSE(bar->activeSelf());
        EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
        EXPECT_TRUE(run.capture->Contains("SHOW OPEN"));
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
    run.engine.CreateObject("Timer")->AddComponent<XMLMenu>();
    run.RunSeconds(2.9f);
    EXPECT_EQ(scenes.activeSceneName(), "Splash");
    run.RunSeconds(0.2f);
    EXPECT_EQ(scenes.activeSceneName(), "Menu");
}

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
        run.app->SetQualityLevel(1);
        run.engine.CreateObject("Quality")->AddComponent<QualitySettingsInGame>();
        run.engine.RunFrames(1);
        EXPECT_EQ(run.app->qualityLevel(), c.level) << c.memoryMB << (c.software ? " software" : "");
    }
}

TEST_F(Boot, NamePanelKeepsNamesOfFourCharactersOrMore) {
    struct Case {
        const char* name;
        bool stored;
    } cases[] = {{"Ann", false}, {"Anna", true}, {"Анна", true}, {"", false}};
    for (auto& c : cases) {
        eng::test::TempDir folder;
        {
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
            EXPECT_EQ(run.prefs->GetString("myName"), c.stored ? c.name : "") << c.name;
            EXPECT_EQ(panel->activeSelf(), !c.stored) << c.name;
            EXPECT_EQ(warning->activeSelf(), !c.stored) << c.name;
            run.prefs->Save();
        }
        BootRun next(folder.path());  // the next start of the game
        next.engine.BeginBatch();
        eng::Object* panel = next.engine.CreateObject("EnterPlayerName");
        panel->AddComponent<EnterPlayerName>();
        next.engine.EndBatch();
        EXPECT_EQ(panel->activeSelf(), !c.stored) << c.name;
    }
}

TEST_F(Boot, AStoredNameOfThreeCharactersLeavesThePanelVisible) {
    BootRun run(data.path());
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
    for (int i = 0; i < 60; ++i) {
        panel->SetActive(false);
        panel->SetActive(true);
        seen.insert(hint->text);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));

    page->HelpText.clear();
    hint->text = "kept";
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(hint->text, "kept") << "no hints: nothing is read";
}

}  // namespace
