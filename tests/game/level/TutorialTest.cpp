/*
 * Steps a help popup through its hints, checking text, step counter and visible arrow, and then
 * checks that one handler switches a canvas together with its scaler and raycaster. Popup builds
 * the help by hand and keeps its text, counter and arrows in the fixture, so the tests drive the
 * script and read the outcome from those objects. Each popup test runs one frame before its first
 * check, which gives the script the chance to show the first hint. The canvas test runs on an
 * engine of its own and shares nothing with the fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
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

    // The help popup with `arrows` hidden arrows, its hint text and three hints.
    TutorialScript* Popup(int arrows) {
        eng::Object* popup = engine.CreateObject("Help");
        text = engine.CreateObject("Hint", popup)->AddComponent<eng::Text>();
        counter = engine.CreateObject("Step", popup)->AddComponent<eng::Text>();
        auto* t = popup->AddComponent<TutorialScript>();
        for (int i = 0; i < arrows; ++i) {
            eng::Object* a = engine.CreateObject("Arrow" + std::to_string(i), popup);
            // Hidden at first, so an arrow seen later was switched on by the script.
            a->SetActive(false);
            t->Arrows.push_back(a);
            // A second list in the same order, so Visible reports indices that match the steps
            // without relying on the script's own Arrows.
            shown.push_back(a);
        }
        t->_Tutorialtext = text;
        t->Stepcounter = counter;
        // Each hint has three wordings in a fixed order: touch, keyboard, controller. Swapping two
        // of them would tell the player about the wrong device.
        t->Tips = {{"Tap < and >.", "Left and Right.", "The left stick."},
                   {"Hold GAS.", "Hold Up.", "Hold RT."},
                   {"II pauses.", "Esc pauses.", "Start pauses."}};
        return t;
    }
    std::vector<int> Visible() const {
        std::vector<int> out;
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (shown[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }

    eng::Text* text = nullptr;
    eng::Text* counter = nullptr;
    std::vector<eng::Object*> shown;
};

TEST_F(Tutorial, OkStepsThroughTheHintsEachWithItsOwnArrow) {
    auto* t = Popup(3);
    Frames(1);
    EXPECT_EQ(text->text, "Left and Right.") << "the keys, before any device was used";
    EXPECT_EQ(counter->text, "1/3");
    EXPECT_EQ(Visible(), std::vector<int>{0});
    const char* hints[] = {"Hold Up.", "Esc pauses."};
    // count starts at 0 and the counter shows count + 1: after the first OK count is 1, the
    // counter reads "2/3" and arrow 1 alone is visible.
    for (int step = 1; step <= 2; ++step) {
        t->Onbuttonclick("OK");
        EXPECT_EQ(t->count, step);
        EXPECT_EQ(text->text, hints[step - 1]);
        EXPECT_EQ(counter->text, std::to_string(step + 1) + "/3");
        EXPECT_EQ(Visible(), std::vector<int>{step}) << "each step hides the arrow before it";
    }
    // OK on the last hint is the help's end: without a HUD there is nothing to close, and the step stays.
    t->Onbuttonclick("OK");
    EXPECT_EQ(t->count, 2);
}

TEST_F(Tutorial, TheHintsNameTheDeviceInUse) {
    struct Case {
        eng::InputDevice device;
        const char* hint;
    };
    auto* t = Popup(3);
    Frames(1);
    // The keyboard comes last because its wording is also the one shown before any device was
    // used; placed first, it would pass without any change.
    for (Case c : {Case{eng::InputDevice::Controller, "The left stick."},
                   Case{eng::InputDevice::Touch, "Tap < and >."},
                   Case{eng::InputDevice::Keyboard, "Left and Right."}}) {
        engine.input().lastDevice = c.device;
        Frames(1);
        EXPECT_EQ(text->text, c.hint) << "reworded as the player changes device";
    }
    // No frame runs between the change and the click, so OK itself has to choose the wording for
    // the current device.
    engine.input().lastDevice = eng::InputDevice::Controller;
    t->Onbuttonclick("OK");
    EXPECT_EQ(text->text, "Hold RT.");
}

// The name is compared as a whole: other capitals, a trailing space or an empty name must not
// advance the hints.
TEST_F(Tutorial, OnlyTheExactNameOkCounts) {
    auto* t = Popup(3);
    Frames(1);
    for (const char* name : {"ok", "Ok", "OK ", "", "Close"}) {
        t->Onbuttonclick(name);
        EXPECT_EQ(t->count, 0) << '"' << name << '"';
    }
    EXPECT_EQ(text->text, "Left and Right.");
}

TEST_F(Tutorial, AStepOutOfRangeChangesNothing) {
    auto* t = Popup(3);
    Frames(1);
    // With three hints the valid steps are 0 to 2. -1 lies just before them, 3 just after, and 42
    // far outside.
    for (int count : {-1, 3, 42}) {
        t->count = count;
        t->ChangeTutorial();
        EXPECT_EQ(text->text, "Left and Right.") << count;
        EXPECT_EQ(Visible(), std::vector<int>{0}) << count;
    }
}

TEST_F(Tutorial, APopupWithFewerArrowsStillShowsEveryHint) {
    // One arrow for three hints: steps 1 and 2 have no entry in Arrows, so the script must check
    // the index before it shows one.
    auto* t = Popup(1);
    Frames(1);
    t->Onbuttonclick("OK");
    t->Onbuttonclick("OK");
    EXPECT_EQ(t->count, 2);
    EXPECT_EQ(text->text, "Esc pauses.");
    EXPECT_TRUE(Visible().empty()) << "the one arrow there is was hidden at step 2";
}

TEST(CanvasSwitch, TheCanvasScalerAndRaycasterFollowTheHandler) {
    // This test does not use the fixture whose suite set-up runs the registrations, so it runs
    // them itself before it adds components.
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
    // Reads the components anew on each call, in the order canvas, scaler, raycaster.
    auto states = [&] {
        return std::vector<bool>{canvas->enabled(), scaler->enabled(), raycaster->enabled()};
    };
    handler->SetEnabled(false);
    // Only the three components are switched off; the panel object stays active.
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
    handler->SetEnabled(true);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true}));
    // Setstatus reaches the same three components directly, here while the handler has just been
    // enabled.
    handler->Setstatus(false);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
    // A handler with nothing wired switches nothing and does not fail.
    auto* bare = h.engine.CreateObject("Bare")->AddComponent<Canvashandler>();
    bare->SetEnabled(false);
    bare->Setstatus(true);
}

}  // namespace
