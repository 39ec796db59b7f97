// Where the UI pass puts the focus frame in its drawing: over the focused control, under what comes later.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/GlyphAtlas.h"
#include "engine/render/UiPass.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng {
namespace {

class FocusFrameTest : public test::UiFixture {
  protected:
    // Index of the first vertex drawn in that colour, or -1.
    static int FirstOf(const std::vector<SpriteVertex>& v, Color c) {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i].r == c.r && v[i].g == c.g && v[i].b == c.b && v[i].a == c.a) return static_cast<int>(i);
        return -1;
    }
    GlyphAtlas atlas;  // not loaded: shapes only
};

TEST_F(FocusFrameTest, ACoverDrawnLaterHidesTheFocusAndOneBelowDoesNot) {
    const Color buttonColor{0.2f, 0.4f, 0.8f, 1}, coverColor{0.05f, 0.05f, 0.08f, 1};
    struct Case {
        const char* name;
        bool coverFirst;  // made before the button, so drawn under it
        bool ownCanvas;   // on a canvas of a higher sorting order
        bool focusOverCover;
    };
    const Case cases[] = {
        {"a loading panel after the page, on the same canvas", false, false, false},
        {"a backdrop before the page", true, false, true},
        {"an overlay on a canvas above", false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Object* canvas = MakeCanvas("Canvas");
        auto makeCover = [&] {
            Object* parent = c.ownCanvas ? MakeCanvas("Overlay", 5) : canvas;
            Make(parent, "Cover", {0, 0}, {1280, 720})->color = coverColor;
        };
        if (c.coverFirst) makeCover();
        Object* page = &Make(canvas, "Page", {0, 0}, {1000, 600})->object();
        Button* play = MakeButton(page, "Play", {0, 0}, {200, 80});
        play->GetComponent<Image>()->color = buttonColor;
        if (!c.coverFirst) makeCover();
        ui.SetSelectedGameObject(&play->object());

        UiPass pass(engine, atlas);
        std::vector<SpriteVertex> v;
        pass.Build({1280, 720}, v);
        const int button = FirstOf(v, buttonColor), frame = FirstOf(v, pass.focusColor),
                  cover = FirstOf(v, coverColor);
        ASSERT_GE(button, 0);
        ASSERT_GE(frame, 0) << "the focused control has its frame";
        ASSERT_GE(cover, 0);
        EXPECT_GT(frame, button) << "the frame goes over its control";
        EXPECT_EQ(frame > cover, c.focusOverCover);
        engine.DestroySceneObjects();
        Frames(1);
    }
}

}  // namespace
}  // namespace eng
