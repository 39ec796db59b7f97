/*
 * Checks the consent window and the clickable links of its texts. The Window struct builds the
 * scene's objects, wires them to the controller and sums up what is visible in one word, which the
 * tests compare after each button press. The controller and its window outlive a scene load, while
 * a copy brought by the next load removes itself. The link tests press or click through
 * TextLinkHandler and look at the addresses the simulated application was asked to open.
 */
#include "engine/ui/Canvas.h"
#include "game/services/ConsentWindowController.h"
#include "game/services/TextLinkHandler.h"
#include "tests/game/services/GameRun.h"

namespace game::test {
namespace {

// The window of the Menu scene: a root with the overlay, the window and its two buttons, and a play button.
struct Window {
    ConsentWindowController* controller;
    eng::Object* root;
    eng::Object* window;
    eng::Button* overlay;
    eng::Button* close;
    eng::Button* letsGo;
    eng::Object* play;
    int sceneBound = 0;

    explicit Window(GameRun& run) {
        // The controller's references are assigned before the batch ends, so it wakes with its
        // window, overlay and buttons already in place.
        run.engine.BeginBatch();
        root = run.engine.CreateObject("ConsentWindow");
        overlay = run.MakeButton("BackgroundOverlay", root);
        window = run.Ui("Window", root);
        close = run.MakeButton("CloseButton", window);
        letsGo = run.MakeButton("LetsGoButton", window);
        // Made without a parent, so unlike the other parts it does not belong to the window's root
        // and is not kept with it across a scene load.
        play = &run.MakeButton("PlayButton")->object();
        controller = root->AddComponent<ConsentWindowController>();
        controller->consentWindow = window;
        controller->backgroundOverlay = overlay;
        controller->closeButton = close;
        controller->letsGoButton = letsGo;
        controller->playButton = play;
        run.engine.EndBatch();
    }
    // Shown, Closed or Dismissed, from what is on screen.
    std::string State() const {
        // Each state needs all three objects to agree. In Closed the overlay remains, so pressing
        // it can bring the window back; in Dismissed it is gone too. A mixture, such as window and
        // play button both visible, gives "?" and fails the comparison.
        if (window->activeSelf() && overlay->object().activeSelf() && !play->activeSelf()) return "Shown";
        if (!window->activeSelf() && overlay->object().activeSelf() && play->activeSelf()) return "Closed";
        if (!window->activeSelf() && !overlay->object().activeSelf() && play->activeSelf())
            return "Dismissed";
        return "?";
    }
};

class ConsentWindow : public ::testing::Test {
  protected:
    eng::test::TempDir dir;
};

TEST_F(ConsentWindow, StatesWithinARun) {
    GameRun run(dir.path());
    Window w(run);
    struct Step {
        const char* action;
        std::function<void()> act;
        const char* state;
        const char* selected;
    };
    // The steps build on one another, each starting from the state the last one left. The first
    // does nothing and so checks what waking alone has shown. Pressing the overlay while the
    // window is open must change nothing, and letting go hides the window but leaves its button
    // selected.
    const Step steps[] = {
        {"wake", [] {}, "Shown", "LetsGoButton"},
        {"close", [&] { w.close->Press(); }, "Closed", "BackgroundOverlay"},
        {"overlay", [&] { w.overlay->Press(); }, "Shown", "LetsGoButton"},
        {"overlay while shown", [&] { w.overlay->Press(); }, "Shown", "LetsGoButton"},
        {"let's go", [&] { w.letsGo->Press(); }, "Dismissed", "LetsGoButton"},
    };
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(w.State(), s.state) << s.action;
        auto* sel = run.ui->currentSelectedGameObject();
        EXPECT_EQ(sel ? sel->name : "", s.selected) << s.action;
    }
    EXPECT_TRUE(ConsentWindowController::hasShownConsent);

    // The Menu scene loaded again: its copy of the window goes, and no window is shown.
    run.engine.DestroySceneObjects();
    Window again(run);
    // Holds no ownership and turns empty once the object is destroyed, so the check after the
    // frame is possible where a plain pointer would dangle.
    eng::Ref<eng::Object> copy(again.root);
    run.Frames(1);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(w.root->activeSelf());
    EXPECT_FALSE(w.window->activeSelf());
    EXPECT_FALSE(w.overlay->object().activeSelf());
    // The new scene's play button must be usable even though the surviving controller was wired to
    // the one from the first load.
    EXPECT_TRUE(again.play->activeSelf());
    EXPECT_EQ(ConsentWindowController::instance.get(), w.controller);
    EXPECT_EQ(run.engine.Find("ConsentWindow/Window", true), w.window);
}

TEST_F(ConsentWindow, EachHandlerOnceHoweverOftenItOpens) {
    GameRun run(dir.path());
    Window w(run);
    int sceneBoundCalls = 0;
    w.close->onClick.AddListener([&] { ++sceneBoundCalls; });  // replaced at the next opening
    // The window has opened once on waking, so this makes six openings. Listeners added on each
    // without removing the old ones would leave six, and one press would run the handler six
    // times.
    for (int i = 0; i < 5; ++i)
        w.controller->ShowConsentWindow();
    EXPECT_EQ(w.close->onClick.runtimeListenerCount(), 1);
    EXPECT_EQ(w.letsGo->onClick.runtimeListenerCount(), 1);
    EXPECT_EQ(w.overlay->onClick.runtimeListenerCount(), 1);
    w.close->Press();
    EXPECT_EQ(w.State(), "Closed");
    EXPECT_EQ(sceneBoundCalls, 0);
}

TEST_F(ConsentWindow, LetsGoWithoutItsPartsOnlyWarns) {
    GameRun run(dir.path());
    Window w(run);
    // With one of the two parts gone, LetsGo must do nothing by halves: it warns, leaves the
    // remaining parts as they are and does not record consent as shown.
    w.controller->consentWindow = nullptr;
    w.controller->LetsGo();
    EXPECT_TRUE(run.Logged("ConsentWindow or BackgroundOverlay is not assigned in the inspector!"));
    // The flag is static and is left true by the test of the states, so a false here also depends
    // on a new run starting with it cleared.
    EXPECT_FALSE(ConsentWindowController::hasShownConsent);
    EXPECT_TRUE(w.window->activeSelf());
}

TEST_F(ConsentWindow, UrlButtonBlocksRepeatsFor0_2ScaledSeconds) {
    struct Case {
        const char* name;
        const char* url;
        float timeScale;
        std::vector<float> tapsAt;  // seconds after the first tap
        int opened;
    };
    // The block lasts 0.2 s of game time. A tap after 0.1 s is swallowed and one after 0.3 s opens
    // the address again. With time stopped the block never runs out, so even a tap a full second
    // later does nothing.
    const Case cases[] = {
        {"double tap", "https://example.org/privacy", 1, {0, 0.1f}, 1},
        {"tap after the block", "https://example.org/privacy", 1, {0, 0.3f}, 2},
        {"time stopped", "https://example.org/privacy", 0, {0, 0.3f, 1.0f}, 1},
        {"empty address", "", 1, {0, 0.1f}, 0},
    };
    for (const auto& c : cases) {
        eng::test::TempDir fresh;
        GameRun run(fresh.path());
        run.engine.BeginBatch();
        auto* b = run.MakeButton("Privacy");
        b->object().AddComponent<eng::Text>()->text = "Privacy";
        auto* h = b->object().AddComponent<TextLinkHandler>();
        h->isButton = true;
        h->buttonURL = c.url;
        run.engine.EndBatch();
        run.engine.time().timeScale = c.timeScale;
        float now = 0;
        for (float t : c.tapsAt) {
            // Taps are given from the first one, so only the difference is run: for 0, 0.3 and 1.0
            // the steps are 0, 0.3 and 0.7 s.
            run.Seconds(t - now);
            now = t;
            b->Press();
        }
        EXPECT_EQ(static_cast<int>(run.app->openedUrls().size()), c.opened) << c.name;
        EXPECT_EQ(run.Count(std::string("Click on Button: ") + c.url),
                  std::string(c.url).empty() ? 0 : c.opened)
            << c.name;
        // Holds for the empty address as well: the tap opens and logs nothing, yet it still sets
        // the block.
        EXPECT_TRUE(h->hasClicked) << c.name;
    }
}

TEST_F(ConsentWindow, LinkLabelsOpenTheLinkUnderThePointer) {
    GameRun run(dir.path());
    run.engine.BeginBatch();
    auto* canvasObject = run.Ui("Canvas");
    canvasObject->AddComponent<eng::Canvas>();
    auto* label = run.Ui("Terms", canvasObject);
    auto* rect = label->GetComponent<eng::RectTransform>();
    // As large as the screen positions used below, so both clicks land on the label and differ
    // only in whether a link lies under them.
    rect->sizeDelta = {1280, 720};
    auto* text = label->AddComponent<eng::Text>();
    text->text = "<link=\"https://example.org/terms\">Terms</link> and more words";
    text->fontSize = 40;
    auto* h = label->AddComponent<TextLinkHandler>();
    run.engine.EndBatch();
    eng::PointerEventData onLink, offLink;
    // Top-left corner of the full-screen label: the first word; far right bottom: nothing.
    onLink.position = {5, 715};
    offLink.position = {1275, 5};
    // Stops the test here if the first position misses the link, since the clicks below would then
    // say nothing about the handler.
    ASSERT_GE(text->FindIntersectingLink(onLink.position), 0);
    h->OnPointerClick(onLink);
    h->OnPointerClick(offLink);
    EXPECT_EQ(run.app->openedUrls(), std::vector<std::string>{"https://example.org/terms"});
    EXPECT_TRUE(run.Logged("Click on Link: https://example.org/terms"));
    EXPECT_TRUE(run.Logged("No link detected!"));
}

}  // namespace
}  // namespace game::test
