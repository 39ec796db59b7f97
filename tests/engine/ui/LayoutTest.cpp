/*
 * Turns anchors, pivot, offset, size and scale into pixel rectangles and compares them with values
 * worked out by hand. The rectangle tests build images under a canvas, then ask their
 * RectTransform for ScreenRect with a screen size passed in. The scaler test needs no scene: it
 * calls ScaleFactorFor on a CanvasScaler of its own, covering the factor that enlarges the layout
 * on a bigger screen.
 */
#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"

namespace eng {
namespace {

class LayoutTest : public test::UiFixture {};

TEST_F(LayoutTest, ScreenRectangles) {
    struct Case {
        const char* name;
        Vec2 screen;
        Vec2 anchorMin, anchorMax, pivot, pos, size;
        Vec3 scale;
        Rect expected;  // pixels, bottom-left origin
    };
    // In the stretched case the anchors span the whole 1280x720, and the negative size is added to
    // that span: 1280 - 40 = 1240 and 720 - 20 = 700, centred, so the corner is at (20, 10). In
    // the scaled case the pivot sits at (740, 360) and the 100x100 box becomes 200x50 around it,
    // which puts the corner at (640, 335).
    const Case cases[] = {
        {"centred",
         {1280, 720},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {1, 1, 1},
         {540, 310, 200, 100}},
        {"top-left label",
         {1280, 720},
         {0, 1},
         {0, 1},
         {0, 1},
         {10, -10},
         {160, 30},
         {1, 1, 1},
         {10, 680, 160, 30}},
        {"stretched with margins",
         {1280, 720},
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -20},
         {1, 1, 1},
         {20, 10, 1240, 700}},
        {"bottom-right corner",
         {1280, 720},
         {1, 0},
         {1, 0},
         {1, 0},
         {-5, 5},
         {50, 50},
         {1, 1, 1},
         {1225, 5, 50, 50}},
        {"scaled about its pivot",
         {1280, 720},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 0},
         {100, 100},
         {2, 0.5f, 1},
         {640, 335, 200, 50}},
        // 1920x1080 is 1.5 times the reference on both axes.
        {"larger screen",
         {1920, 1080},
         {0, 1},
         {0, 1},
         {0, 1},
         {10, -10},
         {160, 30},
         {1, 1, 1},
         {15, 1020, 240, 45}},
    };
    Object* canvas = MakeCanvas("Canvas");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Image* img = Make(canvas, "e", c.pos, c.size);
        auto* rt = img->object().GetComponent<RectTransform>();
        // Position and size keep their meaning as offsets from whatever anchors are set here, so
        // the order after Make does not matter.
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        img->transform().SetLocalScale(c.scale);
        Rect r = rt->ScreenRect(c.screen);
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
        engine.Destroy(&img->object());
        Frames(1);
    }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsPositionAndScale) {
    Object* canvas = MakeCanvas("Canvas");
    Image* panel = Make(canvas, "Panel", {-285, -20}, {200, 300});
    Image* icon = Make(&panel->object(), "Icon", {0, 100}, {50, 50});
    // Only the panel is scaled, and after the icon was made, so the icon has to take the scale
    // from its parent when its rectangle is asked for.
    panel->transform().SetLocalScale({0.5f, 0.5f, 1});
    Rect r = icon->object().GetComponent<RectTransform>()->ScreenRect({1280, 720});
    // Panel pivot at (355, 340); the icon 100 units up at half scale: centre (355, 390), 25 px wide.
    EXPECT_NEAR(r.center().x, 355, 1e-3f);
    EXPECT_NEAR(r.center().y, 390, 1e-3f);
    EXPECT_NEAR(r.width, 25, 1e-3f);
}

TEST_F(LayoutTest, ScalerMatchesWidthOrHeight) {
    CanvasScaler s;
    struct Case {
        float match;
        Vec2 screen;
        float factor;
    };
    // Against 1280x720, a 2560x720 screen is 2 times as wide and 1 time as high. Match 0 takes the
    // width ratio, 1 the height ratio, and 0.5 their geometric mean, sqrt(2 * 1) = 1.41421, not
    // the average 1.5. A zero-sized screen must give 1.
    const Case cases[] = {
        {0, {2560, 720}, 2},    {1, {2560, 720}, 1}, {0.5f, {2560, 720}, 1.41421f},
        {0.5f, {1280, 720}, 1}, {0.5f, {0, 0}, 1},  // no screen yet
    };
    for (const auto& c : cases) {
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.ScaleFactorFor(c.screen), c.factor, 1e-4f) << c.match;
    }
    // In this mode the screen size and the match value left over from the loop no longer count.
    s.uiScaleMode = ScaleMode::ConstantPixelSize;
    s.scaleFactor = 3;
    EXPECT_FLOAT_EQ(s.ScaleFactorFor({2560, 720}), 3);
}

}  // namespace
}  // namespace eng
