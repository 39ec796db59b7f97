/*
 * Steps a tutorial popup through its hints and switches a canvas panel's UI components, checking
 * the state after each call. The tutorial tests build a popup with hidden arrows, run one frame so
 * that the popup shows its opening hint, and then drive it through its button handler or by
 * setting the step directly. The hint text, the step count and the set of visible arrows are
 * compared after each action. The last test needs no popup: it wires a handler to three components
 * and reads their enabled flags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Text.h"
#include "game/level/Canvashandler.h"
#include "game/level/TutorialScript.h"
#include "tests/support/EngineFixture.h"

namespace {

class Tutorial : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() { eng::RunRegistrations(); }

    // The help popup with `arrows` hidden arrows and its hint text.
    TutorialScript* Popup(int arrows) {
        eng::Object* popup = engine.CreateObject("Help");
        text = engine.CreateObject("Hint", popup)->AddComponent<eng::Text>();
        auto* t = popup->AddComponent<TutorialScript>();
        for (int i = 0; i < arrows; ++i) {
            eng::Object* a = engine.CreateObject("Arrow" + std::to_string(i), popup);
            a->SetActive(false);
            t->Arrows.push_back(a);
            shown.push_back(a);
        }
        t->_Tutorialtext = text;
        return t;
    }
    // Returns the indexes of the active arrows in ascending order, so comparing with {3} proves
    // both that arrow 3 is on and that the others are off.
    std::vector<int> Visible() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }

    eng::Text* text = nullptr;
    std::vector<eng::Object*> shown;
};

TEST_F(Tutorial, OkStepsThroughTheTenHintsAndStopsAtTheLast) {
    auto* t = Popup(10);
    Frames(1);
    EXPECT_EQ(text->text, "Steer ");
    EXPECT_EQ(Visible(), std::vector<int>{0});
    // The opening hint is not in this table, so step n reads hints[n - 1]: step 1 is "Accelerate"
    // and step 9 is the race position.
    const char* hints[] = {"Accelerate",
                           "Brake ",
                           "Check your Lap Here.",
                           "Check your Time Left Here",
                           "Tap to pause the game.",
                           "Change Camera Angles Here.",
                           "Checkpoints Left.",
                           "Nitro Left.",
                           "Check your Race Position."};
    for (int step = 1; step <= 9; ++step) {
        t->Onbuttonclick("OK");
        EXPECT_EQ(t->count, step);
        EXPECT_EQ(text->text, hints[step - 1]);
        EXPECT_EQ(Visible(), std::vector<int>{step}) << "each step hides the arrow before it";
    }
    t->Onbuttonclick("OK");
    EXPECT_EQ(t->count, 9);
    EXPECT_EQ(Visible(), std::vector<int>{9});
}

TEST_F(Tutorial, OnlyTheExactNameOkCounts) {
    auto* t = Popup(10);
    Frames(1);
    for (const char* name : {"ok", "Ok", "OK ", "", "Close"}) {
        t->Onbuttonclick(name);
        EXPECT_EQ(t->count, 0) << '"' << name << '"';
    }
    EXPECT_EQ(text->text, "Steer ");
}

TEST_F(Tutorial, AStepOutOfRangeChangesNothing) {
    auto* t = Popup(10);
    Frames(1);
    // One below the range, the first value past the last step 9, and one far beyond. The step is
    // set directly because OK presses cannot reach these values.
    for (int count : {-1, 10, 42}) {
        t->count = count;
        t->ChangeTutorial();
        EXPECT_EQ(text->text, "Steer ") << count;
        EXPECT_EQ(Visible(), std::vector<int>{0}) << count;
    }
}

TEST_F(Tutorial, APopupWithFewerArrowsStillShowsEveryHint) {
    auto* t = Popup(3);
    Frames(1);
    // With arrows 0 to 2, step 3 hides arrow 2 and finds no arrow 3 to show, yet the text and the
    // count must go on to step 9.
    for (int step = 1; step <= 9; ++step)
        t->Onbuttonclick("OK");
    EXPECT_EQ(t->count, 9);
    EXPECT_EQ(text->text, "Check your Race Position.");
    EXPECT_TRUE(Visible().empty()) << "the last arrow there is was hidden at step 3";
}

TEST(CanvasSwitch, TheCanvasScalerAndRaycasterFollowTheHandler) {
    eng::RunRegistrations();
    eng::test::Headless h;
    eng::Object* panel = h.engine.CreateObject("CarCanvas");
    auto* canvas = panel->AddComponent<eng::Canvas>();
    auto* scaler = panel->AddComponent<eng::CanvasScaler>();
    auto* raycaster = panel->AddComponent<eng::GraphicRaycaster>();
    auto* handler = panel->AddComponent<Canvashandler>();
    handler->Thiscanvas = canvas;
    handler->Thiscanvasscaler = scaler;
    handler->Thisgraphicraycaster = raycaster;
    // Captures by reference, so each call reads the current flags.
    auto states = [&] {
        return std::vector<bool>{canvas->enabled(), scaler->enabled(), raycaster->enabled()};
    };
    handler->SetEnabled(false);
    // The components are switched off while their object stays active.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
    handler->SetEnabled(true);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true}));
    handler->Setstatus(false);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
    // A handler with nothing wired switches nothing and does not fail.
    auto* bare = h.engine.CreateObject("Bare")->AddComponent<Canvashandler>();
    bare->SetEnabled(false);
    bare->Setstatus(true);
}

}  // namespace
