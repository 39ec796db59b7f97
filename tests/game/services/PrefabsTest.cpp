/*
 * Loads the service prefabs from the assets folder and works the forms in them as a player would,
 * by taps sent through the event system and not by calling the buttons. Place puts a prefab into
 * the fixture's run, and Tap presses at the middle of a named element, so whatever lies on top at
 * that point takes the press. Run some frames between the two, so that the forms have come up.
 */
#include "engine/scene/Resources.h"
#include "game/services/ConsentWindowController.h"
#include "tests/game/services/GameRun.h"

namespace game::test {
namespace {

class Prefabs : public ::testing::Test {
  protected:
    // Must stay above run: members are built in order, so the folder exists before the run opens
    // it and is removed only after the run has ended.
    eng::test::TempDir dir;
    GameRun run{dir.path()};
    eng::Object* Place(const char* path) {
        auto& resources = eng::Resources::Install(run.engine, SD_ASSETS_DIR);
        const eng::Object* t = resources.Load(path);
        EXPECT_NE(t, nullptr) << path;
        // EXPECT_NE records a failure but doesn't stop, so a prefab that failed to load must not
        // be dereferenced here; the caller gets null.
        return t ? run.engine.Instantiate(*t) : nullptr;
    }
    // A press and release at the middle of a UI element, through the pointer routing.
    void Tap(const std::string& path) {
        eng::Object* o = run.engine.Find(path);
        // A failed ASSERT leaves only Tap, so the calling test carries on with its next step.
        ASSERT_NE(o, nullptr) << path;
        auto* rect = o->GetComponent<eng::RectTransform>();
        ASSERT_NE(rect, nullptr) << path;
        eng::Vec2 at = rect->ScreenRect(run.ui->screenSize()).center();
        run.ui->PointerDown(-1, at);
        run.ui->PointerUp(-1, at);
    }
};

TEST_F(Prefabs, EveryServicesPrefabLoads) {
    for (const char* p : {"prefabs/services/AdManager", "prefabs/services/PartnerServices",
                          "prefabs/services/StartupConfigurator", "prefabs/services/ConsentWindow",
                          "prefabs/services/DiagnosticsOverlay"})
        EXPECT_NE(eng::Resources::Install(run.engine, SD_ASSETS_DIR).Load(p), nullptr) << p;
    // A prefab can come back non-null and still have logged errors on the way, so the log is
    // checked as well.
    EXPECT_TRUE(run.Lines(eng::LogLevel::Error).empty());
}

TEST_F(Prefabs, PartnerFormAndConsentWindowAnswerTaps) {
    Place("prefabs/services/PartnerServices");
    Place("prefabs/services/ConsentWindow");
    run.Frames(2);
    ASSERT_TRUE(run.engine.Find("PartnerServices/ConsentCanvas/PartnerConsentForm"));
    ASSERT_TRUE(run.engine.Find("ConsentWindow/Window"));
    // The partner form lies over the window: its accept button takes the tap.
    Tap("PartnerServices/ConsentCanvas/PartnerConsentForm/Panel/AcceptButton");
    EXPECT_TRUE(run.kits->partner()->optedIn());
    // The same path was found before the tap, so null now means that the form has closed.
    EXPECT_EQ(run.engine.Find("PartnerServices/ConsentCanvas/PartnerConsentForm"), nullptr);
    EXPECT_TRUE(run.Logged("Logging consent_accepted event to analytics..."));
    Tap("ConsentWindow/Window/LetsGoButton");
    EXPECT_TRUE(ConsentWindowController::hasShownConsent);
    EXPECT_EQ(run.engine.Find("ConsentWindow/Window"), nullptr);
    EXPECT_EQ(run.engine.Find("ConsentWindow/BackgroundOverlay"), nullptr) << "the dimmed overlay goes too";
    for (const auto& l : run.capture->Lines())
        EXPECT_NE(l.level, eng::LogLevel::Exception) << l.text;
}

TEST_F(Prefabs, PhonesGetTheMobileForm) {
    // Set before the prefab is placed, so that the choice between the two forms already sees a
    // phone.
    run.app->kind = eng::PlatformKind::Mobile;
    Place("prefabs/services/PartnerServices");
    run.Frames(2);
    EXPECT_NE(run.engine.Find("PartnerServices/ConsentCanvas/PartnerConsentFormMobile"), nullptr);
    EXPECT_EQ(run.engine.Find("PartnerServices/ConsentCanvas/PartnerConsentForm"), nullptr);
    Tap("PartnerServices/ConsentCanvas/PartnerConsentFormMobile/Panel/DeclineButton");
    EXPECT_FALSE(run.kits->partner()->optedIn());
    EXPECT_EQ(run.engine.Find("PartnerServices/ConsentCanvas/PartnerConsentFormMobile"), nullptr);
    EXPECT_TRUE(run.Logged("Hiding default consent"));
}

}  // namespace
}  // namespace game::test
