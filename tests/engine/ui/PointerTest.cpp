/*
 * Follows a press from the pointer or the input state to the control that receives it, and checks
 * what that does to clicks and to the selection. Some tests call the UI's pointer functions
 * directly; others set mouse and touch state on the engine's input and run a frame so that the UI
 * picks it up. A click needs a press and a release that belong to the same pointer id and the same
 * receiver. The selection is shared by all pointers and is already decided by the press.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng {
namespace {

// Records the clicks it gets, with their positions.
struct ClickProbe : Component, IPointerClickHandler {
    std::vector<Vec2> clicks;
    void OnPointerClick(const PointerEventData& d) override { clicks.push_back(d.position); }
};

class PointerTest : public test::UiFixture {};

TEST_F(PointerTest, PressGoesToTheTopTarget) {
    struct Case {
        const char* name;
        // Runs once both canvases, both buttons and the hidden overlay exist, just before the tap.
        // The generic lambdas swallow the arguments they don't use.
        std::function<void(Object* low, Object* high, Button* a, Button* b, Image* overlay)> setup;
        std::string clicked;  // "" for none
    };
    // A and B cover the same spot, so the name that comes back tells which one was on top. With
    // the overlay shown nothing is clicked: it is the top graphic and has no click receiver, and B
    // is its sibling, not its parent, so the click does not pass to it.
    const Case cases[] = {
        {"higher sorting order wins", [](auto...) {}, "B"},
        {"disabled raycaster lets presses through",
         [](Object*, Object* high, auto...) { high->GetComponent<GraphicRaycaster>()->SetEnabled(false); },
         "A"},
        {"disabled canvas takes nothing",
         [](Object*, Object* high, auto...) { high->GetComponent<Canvas>()->SetEnabled(false); }, "A"},
        {"inactive button takes nothing",
         [](Object*, Object*, Button*, Button* b, Image*) { b->object().SetActive(false); }, "A"},
        {"graphic that is no raycast target lets presses through",
         [](Object*, Object*, Button*, Button* b, Image*) {
             b->GetComponent<Image>()->raycastTarget = false;
         },
         "A"},
        {"an overlay image blocks what lies below",
         [](Object*, Object*, Button*, Button*, Image* overlay) { overlay->object().SetActive(true); }, ""},
        {"equal orders: the later canvas is on top",
         [](Object*, Object* high, auto...) { high->GetComponent<Canvas>()->sortingOrder = 0; }, "B"},
        {"sorting order beats creation order",
         [](Object* low, Object*, auto...) { low->GetComponent<Canvas>()->sortingOrder = 9; }, "A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object* low = MakeCanvas("Low", 0);
        Object* high = MakeCanvas("High", 1);
        Button* a = MakeButton(low, "A", {0, 0}, {200, 100});
        Button* b = MakeButton(high, "B", {0, 0}, {200, 100});
        // A full-screen panel after B on the high canvas: drawn, and hit, above it.
        Image* overlay = Make(high, "Overlay", {0, 0}, {1280, 720});
        overlay->object().SetActive(false);
        std::string clicked;
        // Appending instead of assigning makes a tap that reached both buttons, or one of them
        // twice, show up as a wrong string.
        a->onClick.AddListener([&] { clicked += "A"; });
        b->onClick.AddListener([&] { clicked += "B"; });
        c.setup(low, high, a, b, overlay);
        Tap(Screen({10, 10}));
        EXPECT_EQ(clicked, c.clicked);
        // The listeners hold a reference to this round's string, so the canvases must be gone
        // before it leaves scope. Left in place, they would also compete with the next case's
        // canvases for the tap.
        engine.Destroy(low);
        engine.Destroy(high);
        Frames(1);
    }
}

TEST_F(PointerTest, ClickNeedsReleaseOverTheSameReceiver) {
    Object* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton(canvas, "A", {-200, 0}, {100, 100});
    Button* b = MakeButton(canvas, "B", {200, 0}, {100, 100});
    int clicksA = 0, clicksB = 0;
    a->onClick.AddListener([&] { ++clicksA; });
    b->onClick.AddListener([&] { ++clicksB; });
    ui.PointerDown(0, Screen({-200, 0}));
    ui.PointerUp(0, Screen({200, 0}));  // slid off onto B
    ui.PointerDown(1, Screen({-200, 0}));
    // The point is still inside A, which reaches from -250 to -150 across, so only the cancel flag
    // keeps this from being a click.
    ui.PointerUp(1, Screen({-180, 10}), /*canceled=*/true);
    EXPECT_EQ(clicksA + clicksB, 0);
    ui.PointerDown(2, Screen({-200, 0}));
    // The pointer moved 40 right and 30 up, within A's half size of 50. Movement alone does not
    // spoil a click.
    ui.PointerUp(2, Screen({-160, 30}));  // still on A
    EXPECT_EQ(clicksA, 1);
}

TEST_F(PointerTest, RoutesMouseAndTouchesFromInput) {
    Object* canvas = MakeCanvas("Canvas");
    Image* label = Make(canvas, "Label", {0, 0}, {300, 100});
    auto* probe = label->object().AddComponent<ClickProbe>();
    engine.input().TouchDown(3, Screen({5, 5}));
    Frames(1);
    engine.input().TouchUp(3, Screen({6, 5}));
    Frames(1);
    engine.input().MouseMove(Screen({-20, 0}));
    // The move comes first so that the button goes down at the new place. Press and release get a
    // frame each, so the UI sees both states.
    engine.input().MouseButton(0, true);
    Frames(1);
    engine.input().MouseButton(0, false);
    Frames(1);
    ASSERT_EQ(probe->clicks.size(), 2u);
    // The finger went down at (5, 5) and up at (6, 5): a click carries the position of the
    // release.
    EXPECT_EQ(probe->clicks[0], Screen({6, 5}));
    EXPECT_EQ(probe->clicks[1], Screen({-20, 0}));
}

TEST_F(PointerTest, ClickBubblesToTheNearestReceiverAbove) {
    Object* canvas = MakeCanvas("Canvas");
    Image* panel = Make(canvas, "Panel", {0, 0}, {400, 400});
    auto* probe = panel->object().AddComponent<ClickProbe>();
    Make(&panel->object(), "Icon", {0, 0}, {50, 50});  // an image without a receiver of its own
    Tap(Screen({0, 0}));
    EXPECT_EQ(probe->clicks.size(), 1u);
}

TEST_F(PointerTest, SelectionFollowsPresses) {
    Object* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton(canvas, "A", {-200, 0}, {100, 100});
    Button* locked = MakeButton(canvas, "Locked", {200, 0}, {100, 100});
    locked->interactable = false;
    Make(canvas, "Backdrop", {0, 250}, {1280, 100});  // a plain image, nothing selectable

    Tap(Screen({-200, 0}));
    EXPECT_EQ(ui.currentSelectedGameObject(), &a->object());
    EXPECT_TRUE(a->highlighted());
    Tap(Screen({0, 250}));  // a non-selectable graphic clears it
    EXPECT_EQ(ui.currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(a->highlighted());
    // Selects A again so that the next tap has something to clear; without it the null check would
    // pass on the state left by the tap before.
    a->Select();
    Tap(Screen({600, -340}));  // empty space
    EXPECT_EQ(ui.currentSelectedGameObject(), nullptr);
    a->Select();
    Tap(Screen({200, 0}));  // a button that is not interactable neither selects nor keeps the old one
    EXPECT_EQ(ui.currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(locked->highlighted());
}

TEST_F(PointerTest, SelectAndDeselect) {
    Object* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton(canvas, "A", {-200, 0}, {100, 100});
    Button* b = MakeButton(canvas, "B", {200, 0}, {100, 100});
    ui.SetSelectedGameObject(&a->object());
    EXPECT_TRUE(a->highlighted());
    b->Select();
    EXPECT_FALSE(a->highlighted());
    EXPECT_TRUE(b->highlighted());
    EXPECT_EQ(ui.currentSelectedGameObject(), &b->object());
    // Navigation code may drop the highlight by hand; the selection stays.
    b->OnDeselect();
    EXPECT_FALSE(b->highlighted());
    EXPECT_EQ(ui.currentSelectedGameObject(), &b->object());
    // The tint follows the highlight, not the selection: b is still selected here but shows its
    // normal colour.
    EXPECT_EQ(b->currentTint(), b->colors.normalColor);
    b->Select();  // already selected: no change, so no OnSelect either
    // Clearing first makes the following Select a real change, and that brings the highlighted
    // colour back.
    ui.ClearSelection();
    b->Select();
    EXPECT_EQ(b->currentTint(), b->colors.highlightedColor);
    // Destroying the selected object must also empty the selection, or it would point at an object
    // that no longer exists.
    engine.Destroy(&b->object());
    Frames(1);
    EXPECT_EQ(ui.currentSelectedGameObject(), nullptr);
}

TEST_F(PointerTest, NotInteractableButtonIgnoresPressButKeepsItsEvent) {
    Object* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton(canvas, "A", {0, 0}, {100, 100});
    int clicks = 0;
    a->onClick.AddListener([&] { ++clicks; });
    a->interactable = false;
    Tap(Screen({0, 0}));
    // Tap goes through the pointer route and Press calls the button directly; the single count of
    // 0 covers both.
    a->Press();
    EXPECT_EQ(clicks, 0);
    a->onClick.Invoke();  // raising the event directly still runs it
    EXPECT_EQ(clicks, 1);
    a->interactable = true;
    a->Press();
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, ReceiverDestroyedBetweenPressAndRelease) {
    Object* low = MakeCanvas("Low", 0);
    Object* high = MakeCanvas("High", 1);
    Button* under = MakeButton(low, "Under", {0, 0}, {100, 100});
    Button* a = MakeButton(high, "A", {0, 0}, {100, 100});
    int clicksA = 0, clicksUnder = 0;
    a->onClick.AddListener([&] { ++clicksA; });
    under->onClick.AddListener([&] { ++clicksUnder; });
    // This press also selects A, which is why the selection is checked after A has been destroyed.
    ui.PointerDown(0, Screen({0, 0}));
    engine.Destroy(&a->object());
    Frames(1);
    // The pointer is still down although its receiver is gone, so both the move and the release
    // must cope with a missing target.
    ui.PointerMove(0, Screen({1, 1}));
    ui.PointerUp(0, Screen({1, 1}));
    EXPECT_EQ(clicksA, 0);
    EXPECT_EQ(clicksUnder, 0) << "the release belongs to the press, not to what is under it now";
    EXPECT_EQ(ui.currentSelectedGameObject(), nullptr) << "the pressed button took the focus and went";
    Tap(Screen({0, 0}));
    EXPECT_EQ(clicksUnder, 1) << "the next press routes as usual";
}

// The desktop program reports the left button both as the mouse and as a finger at the same place, so
// that touch controls work with a mouse; one click must still press a button once.
TEST_F(PointerTest, AMouseClickReportedAsAFingerTooPressesOnce) {
    Object* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton(canvas, "A", {0, 0}, {200, 100});
    int clicks = 0;
    a->onClick.AddListener([&] { ++clicks; });
    // Mouse and finger change state before the same frame runs, so the UI meets both at once, on
    // the way down and on the way up.
    auto click = [&](Vec2 mouse, Vec2 finger) {
        engine.input().MouseMove(mouse);
        engine.input().MouseButton(0, true);
        engine.input().TouchDown(0, finger);
        Frames(1);
        engine.input().MouseButton(0, false);
        engine.input().TouchUp(0, finger);
        Frames(1);
    };
    click(Screen({0, 0}), Screen({0, 0}));
    EXPECT_EQ(clicks, 1);
    // A second place shows that the pairing compares the current positions and also works again
    // after an earlier click.
    click(Screen({10, 5}), Screen({10, 5}));
    EXPECT_EQ(clicks, 2);
    // A real finger elsewhere while the mouse clicks is a second pointer of its own.
    click(Screen({0, 0}), Screen({60, 20}));
    // Both points lie inside the 200x100 button, whose half size is 100 by 50, so mouse and finger
    // add one click each: 2 + 2 = 4.
    EXPECT_EQ(clicks, 4);
}

}  // namespace
}  // namespace eng
