#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Modal.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng {
namespace {

// A page with two buttons on a canvas of order 0, and a window on a canvas of order 10 that holds a
// hidden button, a switched-off one and two usable ones ("Watch", "Close").
class ModalTest : public test::UiFixture {
  protected:
    ModalTest() {
        Object* pageCanvas = MakeCanvas("PageCanvas");
        play = Track(MakeButton(pageCanvas, "Play", {-450, 0}, {150, 100}));
        levels = Track(MakeButton(pageCanvas, "Levels", {450, 0}, {150, 100}));
        windowCanvas = MakeCanvas("WindowCanvas", 10);
        window = Make(windowCanvas, "Window", {0, 0}, {600, 400});
        hidden = Track(MakeButton(&window->object(), "Hidden", {0, 150}, {100, 50}));
        hidden->object().SetActive(false);
        locked = Track(MakeButton(&window->object(), "Locked", {0, 80}, {100, 50}));
        locked->interactable = false;
        watch = Track(MakeButton(&window->object(), "Watch", {0, 0}, {200, 60}));
        close = Track(MakeButton(&window->object(), "Close", {0, -100}, {100, 50}));
        window->object().SetActive(false);
        modal = window->object().AddComponent<Modal>();
    }
    Button* Track(Button* b) {
        b->onClick.AddListener([this, b] { clicks.push_back(b->object().name); });
        return b;
    }
    std::string Selected() const {
        Object* o = ui.currentSelectedGameObject();
        return o ? o->name : "";
    }
    void Press(const char* key) {
        engine.input().KeyDown(key);
        Frames(1);
        engine.input().KeyUp(key);
        Frames(1);
    }

    Object* windowCanvas = nullptr;
    Image* window = nullptr;
    Button *play = nullptr, *levels = nullptr, *hidden = nullptr, *locked = nullptr, *watch = nullptr,
           *close = nullptr;
    Modal* modal = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(ModalTest, AShownWindowTakesTheFocusAndGivesItBackWhenItGoes) {
    struct Case {
        const char* name;
        std::function<void()> show, hide;
    };
    const Case cases[] = {
        {"activated whole", [this] { window->object().SetActive(true); },
         [this] { window->object().SetActive(false); }},
        // The root stays active and only its panel shows, as the garage's popup does.
        {"by showing its part",
         [this] {
             modal->parts = {&watch->object()};
             window->object().SetActive(true);
             for (Button* b : {hidden, locked, close})
                 b->object().SetActive(false);
             watch->object().SetActive(false);
             Frames(1);
             watch->object().SetActive(true);
         },
         [this] { watch->object().SetActive(false); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.SetSelectedGameObject(&levels->object());
        c.show();
        EXPECT_TRUE(modal->IsShown());
        EXPECT_EQ(ui.TopModal(), modal);
        EXPECT_EQ(Selected(), "Watch") << "the first control that can be pressed";
        EXPECT_FALSE(levels->highlighted());
        EXPECT_FALSE(ui.Accepts(play->object()));
        EXPECT_TRUE(ui.Accepts(watch->object()));
        c.hide();
        EXPECT_EQ(ui.TopModal(), nullptr);
        EXPECT_EQ(Selected(), "Levels") << "the focus is back where it was";
        EXPECT_TRUE(ui.Accepts(play->object()));
        modal->parts.clear();
        window->object().SetActive(false);
        for (Button* b : {locked, watch, close})
            b->object().SetActive(true);
    }
}

TEST_F(ModalTest, WhichControlTheWindowFocuses) {
    struct Case {
        const char* name;
        std::function<void()> setup;
        std::string focused;
    };
    const Case cases[] = {
        {"first usable in drawing order", [] {}, "Watch"},
        {"the one named in the data", [this] { modal->firstSelected = close; }, "Close"},
        {"the named one cannot be pressed: the first usable", [this] { modal->firstSelected = locked; },
         "Watch"},
        {"the window chose its own as it opened",
         [this] {
             window->object().SetActive(true);
             ui.SetSelectedGameObject(&close->object());
         },
         "Close"},
        {"nothing to press: no focus at all",
         [this] {
             watch->interactable = false;
             close->SetEnabled(false);
         },
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.SetSelectedGameObject(&play->object());
        c.setup();
        window->object().SetActive(true);
        Frames(1);
        EXPECT_EQ(Selected(), c.focused);
        window->object().SetActive(false);
        EXPECT_EQ(Selected(), "Play");
        modal->firstSelected = nullptr;
        watch->interactable = true;
        close->SetEnabled(true);
    }
}

TEST_F(ModalTest, PressesAndSelectionStayInsideTheWindow) {
    window->object().SetActive(true);
    Tap(Screen({-450, 0}));  // the page's Play, behind the window's canvas but not under the window
    EXPECT_TRUE(clicks.empty()) << "a press behind a window does nothing";
    EXPECT_EQ(Selected(), "Watch") << "and leaves the focus alone";
    Object* diagnostics = MakeCanvas("Overlay", 50);  // drawn above the window
    Button* overlay = Track(MakeButton(diagnostics, "OverlayButton", {500, 300}, {100, 60}));
    Tap(Screen({500, 300}));
    EXPECT_TRUE(clicks.empty()) << "even above it, what is not the window gets nothing";
    overlay->object().SetActive(false);

    Tap(Screen({0, -100}));
    EXPECT_EQ(clicks, std::vector<std::string>{"Close"});
    EXPECT_EQ(Selected(), "Close");
    ui.ClearSelection();  // code behind the window dropping its focus
    EXPECT_EQ(Selected(), "Close") << "does not take the window's";
    Tap(Screen({250, 150}));  // the window's own backdrop: an empty spot of it
    EXPECT_EQ(Selected(), "");

    // Asked for while the window is up, a page's control gets the focus once the window has gone.
    ui.SetSelectedGameObject(&levels->object());
    EXPECT_EQ(Selected(), "");
    window->object().SetActive(false);
    EXPECT_EQ(Selected(), "Levels");
}

TEST_F(ModalTest, TheWindowDrawnOnTopOwnsTheInputWhicheverOpenedFirst) {
    window->object().SetActive(true);
    ASSERT_EQ(Selected(), "Watch");
    // A window under the first one (lower canvas order), shown later, choosing its own focus.
    Object* lowCanvas = MakeCanvas("LowCanvas", 5);
    Image* low = Make(lowCanvas, "Low", {0, 0}, {1280, 720});
    Button* letsGo = Track(MakeButton(&low->object(), "LetsGo", {0, -250}, {200, 60}));
    low->object().SetActive(false);
    auto* lowModal = low->object().AddComponent<Modal>();
    low->object().SetActive(true);
    ui.SetSelectedGameObject(&letsGo->object());
    EXPECT_EQ(ui.TopModal(), modal);
    EXPECT_EQ(Selected(), "Watch") << "the covered window does not take the focus";
    Tap(Screen({0, -250}));
    EXPECT_TRUE(clicks.empty());

    window->object().SetActive(false);
    EXPECT_EQ(ui.TopModal(), lowModal);
    EXPECT_EQ(Selected(), "LetsGo") << "the window below gets the focus it asked for";

    // Within one canvas, the later sibling is drawn, and so owns the input, on top.
    Image* later = Make(lowCanvas, "Later", {0, 0}, {300, 200});
    Track(MakeButton(&later->object(), "Ok", {0, 0}, {100, 50}));
    later->object().AddComponent<Modal>();
    EXPECT_EQ(Selected(), "Ok");
    engine.Destroy(&later->object());
    Frames(1);
    EXPECT_EQ(Selected(), "LetsGo") << "a destroyed window hands the focus back too";

    // Two root canvases of one order: the one made later is drawn, and so owns the input, on top.
    Object* twin = MakeCanvas("Twin", 5);
    Image* twinWindow = Make(twin, "TwinWindow", {0, 0}, {300, 200});
    Track(MakeButton(&twinWindow->object(), "TwinOk", {0, 0}, {100, 50}));
    auto* twinModal = twinWindow->object().AddComponent<Modal>();
    EXPECT_EQ(ui.TopModal(), twinModal);
    EXPECT_EQ(Selected(), "TwinOk");
}

TEST_F(ModalTest, BackPressesTheWindowsBackControlOnlyWhileItCanBePressed) {
    modal->backButton = close;
    close->onClick.AddListener([this] { window->object().SetActive(false); });
    ui.SetSelectedGameObject(&play->object());
    window->object().SetActive(true);
    close->object().SetActive(false);  // a close control that shows up later
    Press("Escape");
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(modal->IsShown()) << "Back does nothing while the window may not be closed";
    close->object().SetActive(true);
    Press("AC Back");
    EXPECT_EQ(clicks, std::vector<std::string>{"Close"});
    EXPECT_FALSE(modal->IsShown());
    EXPECT_EQ(Selected(), "Play");

    // The frame in which Back closed the window is marked, so the page's keys do nothing more in it.
    window->object().SetActive(true);
    Frames(1);
    EXPECT_FALSE(ui.ModalChangedThisFrame()) << "shown between frames: this frame's keys are its own";
    engine.input().KeyDown("Escape");
    Frames(1);
    EXPECT_FALSE(modal->IsShown());
    EXPECT_TRUE(ui.ModalChangedThisFrame());
    engine.input().KeyUp("Escape");
    Frames(1);
    EXPECT_FALSE(ui.ModalChangedThisFrame());
    window->object().SetActive(true);
    modal->backButton = nullptr;
    Press("Escape");
    EXPECT_TRUE(modal->IsShown()) << "a window without a back control ignores Back";
}

}  // namespace
}  // namespace eng
