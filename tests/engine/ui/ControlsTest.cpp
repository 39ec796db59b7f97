/*
 * Drives a slider, a scrollbar and an input field through simulated pointer and keyboard input and
 * checks the values, handle rectangles and events that result. Pointer positions are screen pixels
 * with the canvas centre at (640, 360), so expected values follow from a control's size around
 * that point. Pointer calls act at once, while typed text and keys are queued and need a frame to
 * reach the selected field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/InputField.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng {
namespace {

class ControlsTest : public test::UiFixture {};

TEST_F(ControlsTest, SliderFollowsPressAndDrag) {
    Object* canvas = MakeCanvas("Canvas");
    // 200 wide, centred: pixels 540..740.
    Slider* s = Make<Slider>(canvas, "Volume", {0, 0}, {200, 20});
    s->object().AddComponent<Image>();  // its background takes the presses
    Image* fill = Make(&s->object(), "Fill", {0, 0}, {0, 0});
    s->fillRect = fill->object().GetComponent<RectTransform>();
    s->minValue = 0;
    s->maxValue = 10;
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // The press is 50 pixels into a bar 200 wide, a quarter of the range 0..10, so 2.5.
    ui.PointerDown(0, {590, 360});
    EXPECT_NEAR(s->Value(), 2.5f, 1e-4f);
    ui.PointerMove(0, {1000, 360});  // dragged past the end
    EXPECT_FLOAT_EQ(s->Value(), 10);
    EXPECT_FLOAT_EQ(s->fillRect->anchorMax.x, 1);
    ui.PointerUp(0, {1000, 360});
    // Whole numbers round 3.4 to 3, and the fill follows the rounded value: 3 of 10 is 0.3.
    s->wholeNumbers = true;
    s->SetValue(3.4f);
    EXPECT_FLOAT_EQ(s->Value(), 3);
    EXPECT_NEAR(s->fillRect->anchorMax.x, 0.3f, 1e-6f);
    s->SetValue(-5);
    // One event for each change: the press, the drag, the rounded 3, and -5 clamped to 0.
    // Releasing the pointer adds none.
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 10, 3, 0}));
    s->interactable = false;
    // This press would give 8 if the slider still accepted input.
    ui.PointerDown(1, {700, 360});
    EXPECT_FLOAT_EQ(s->Value(), 0);
}

TEST_F(ControlsTest, ScrollbarCentresItsHandleOnThePointer) {
    Object* canvas = MakeCanvas("Canvas");
    Scrollbar* sb = Make<Scrollbar>(canvas, "Bar", {0, 0}, {20, 200});  // pixels 260..460 tall
    sb->object().AddComponent<Image>();
    sb->direction = ScrollbarDirection::BottomToTop;
    sb->size = 0.5f;
    Image* handle = Make(&sb->object(), "Handle", {0, 0}, {0, 0});
    sb->handleRect = handle->object().GetComponent<RectTransform>();
    ui.PointerDown(0, {640, 360});  // the middle
    // The handle fills half the bar, so its lower edge travels over the other half: 0.5 * 0.5 =
    // 0.25, and its upper edge lies at 0.75.
    EXPECT_NEAR(sb->Value(), 0.5f, 1e-5f);
    EXPECT_NEAR(sb->handleRect->anchorMin.y, 0.25f, 1e-5f);
    EXPECT_NEAR(sb->handleRect->anchorMax.y, 0.75f, 1e-5f);
    ui.PointerMove(0, {640, 460});
    EXPECT_FLOAT_EQ(sb->Value(), 1);
    // Three steps allow 0, 0.5 and 1, and 0.3 is nearest to 0.5.
    sb->numberOfSteps = 3;
    sb->SetValue(0.3f);
    EXPECT_FLOAT_EQ(sb->Value(), 0.5f);
}

TEST_F(ControlsTest, InputFieldTakesTypedTextWhileSelected) {
    Object* canvas = MakeCanvas("Canvas");
    InputField* f = Make<InputField>(canvas, "Name", {0, 0}, {300, 40});
    Text* shown = Make<Text>(&f->object(), "Text", {0, 0}, {300, 40});
    f->textComponent = shown;
    // The three Cyrillic letters take six bytes in UTF-8, so counting bytes would leave no room
    // for the digits.
    f->characterLimit = 6;
    std::vector<std::string> ended;
    f->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });

    engine.input().TypeText("ignored");
    Frames(1);
    EXPECT_EQ(f->text, "");
    f->Select();
    engine.input().TypeText("Аня\t!");  // the tab is dropped
    Frames(1);
    EXPECT_EQ(f->text, "Аня!");
    EXPECT_EQ(shown->text, "Аня!");
    engine.input().KeyDown("Backspace");
    Frames(1);
    engine.input().KeyUp("Backspace");
    EXPECT_EQ(f->text, "Аня");
    engine.input().TypeText("12345");
    Frames(1);
    EXPECT_EQ(f->text, "Аня123");  // the limit counts characters, not bytes
    engine.input().KeyDown("Return");
    Frames(1);
    EXPECT_EQ(ended, (std::vector<std::string>{"Аня123"}));
    // Return has already reported the finished text; without a selection, further typing must not
    // reach the field.
    ui.ClearSelection();
    engine.input().TypeText("x");
    Frames(1);
    EXPECT_EQ(f->text, "Аня123");
}

}  // namespace
}  // namespace eng
