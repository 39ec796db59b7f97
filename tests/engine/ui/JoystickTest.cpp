// The on-screen joystick: a finger's drag gives the direction, inside the unit circle and past a small
// dead zone; without a finger the input axes steer it, so keys and a controller's stick walk too.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/Joystick.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng {
namespace {

class JoystickTest : public test::UiFixture {
  protected:
    JoystickTest() {
        Object* canvas = MakeCanvas("Controls");
        Image* base = Make(canvas, "Joystick", kCentre, {200, 200});
        knob = Make(&base->object(), "Knob", {0, 0}, {80, 80})->object().GetComponent<RectTransform>();
        stick = base->object().AddComponent<Joystick>();
        stick->handle = knob;
        Frames(1);
    }
    // A screen point offset from the base's centre by canvas units.
    static Vec2 At(Vec2 offset) { return Screen({kCentre.x + offset.x, kCentre.y + offset.y}); }

    static constexpr Vec2 kCentre{-400, -200};
    Joystick* stick = nullptr;
    RectTransform* knob = nullptr;
};

TEST_F(JoystickTest, ADragGivesTheDirectionWithinTheCircle) {
    struct Case {
        const char* name;
        Vec2 drag;
        Vec2 expected;
    };
    const Case cases[] = {
        {"half way right", {50, 0}, {0.5f, 0}},
        {"the rim, down", {0, -100}, {0, -1}},
        {"far past the rim: on the circle", {300, 400}, {0.6f, 0.8f}},
        {"inside the dead zone", {5, -4}, {0, 0}},
        {"up and left", {-60, 60}, {-0.6f, 0.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.PointerDown(1, At({0, 0}));
        ui.PointerMove(1, At(c.drag));
        EXPECT_TRUE(stick->isHeld());
        EXPECT_NEAR(stick->Horizontal(), c.expected.x, 1e-4f);
        EXPECT_NEAR(stick->Vertical(), c.expected.y, 1e-4f);
        Frames(1);
        EXPECT_NEAR(knob->anchoredPosition().x, c.expected.x * 100, 1e-2f) << "the knob shows it";
        EXPECT_NEAR(knob->anchoredPosition().y, c.expected.y * 100, 1e-2f);
        ui.PointerUp(1, At(c.drag));
        EXPECT_FALSE(stick->isHeld());
        EXPECT_EQ(stick->Horizontal(), 0);
        EXPECT_EQ(stick->Vertical(), 0);
    }
}

TEST_F(JoystickTest, WithoutAFingerTheInputAxesSteerIt) {
    engine.input().SetAxis("Horizontal", 0.4f);  // a controller's stick
    engine.input().SetAxis("Vertical", -0.3f);
    Frames(1);
    EXPECT_NEAR(stick->Horizontal(), 0.4f, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), -0.3f, 1e-5f);
    EXPECT_NEAR(knob->anchoredPosition().x, 40, 1e-2f);
    // A finger takes over from the axes while it holds, and only the first finger counts.
    ui.PointerDown(1, At({-50, 0}));
    ui.PointerDown(2, At({0, 90}));
    EXPECT_NEAR(stick->Horizontal(), -0.5f, 1e-4f);
    EXPECT_EQ(stick->Vertical(), 0);
    ui.PointerUp(1, At({-50, 0}));
    EXPECT_NEAR(stick->Horizontal(), 0.4f, 1e-5f);
    ui.PointerUp(2, At({0, 90}));
    engine.input().SetAxis("Horizontal", 0);
    engine.input().SetAxis("Vertical", 0);
    // The arrows: the smoothed keyboard axis reaches the rim after a moment.
    engine.input().KeyDown("Up");
    engine.input().KeyDown("Right");
    RunSeconds(0.5f);
    EXPECT_NEAR(stick->Vertical(), std::sqrt(0.5f), 1e-4f) << "both keys: a diagonal on the circle";
    EXPECT_NEAR(stick->Horizontal(), std::sqrt(0.5f), 1e-4f);
}

TEST_F(JoystickTest, HidingItLetsGo) {
    ui.PointerDown(1, At({0, 0}));
    ui.PointerMove(1, At({0, 80}));
    ASSERT_NEAR(stick->Vertical(), 0.8f, 1e-4f);
    stick->object().SetActive(false);
    EXPECT_FALSE(stick->isHeld());
    EXPECT_EQ(stick->Vertical(), 0);
    EXPECT_EQ(knob->anchoredPosition().y, 0) << "the knob is back in the middle";
    stick->object().SetActive(true);
    ui.PointerMove(1, At({0, -80}));
    EXPECT_EQ(stick->Vertical(), 0) << "the old finger no longer steers";
}

}  // namespace
}  // namespace eng
