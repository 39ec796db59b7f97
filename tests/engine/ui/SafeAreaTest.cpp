// The UI's safe area: on for a TV-like display unless the player chose, and the UI laid out again when
// it changes.
#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

class SafeAreaTest : public test::EngineFixture {};

TEST_F(SafeAreaTest, TheStoredChoiceElseTheKindOfDisplay) {
    struct Case {
        const char* name;
        bool tv;
        // 0 is a real choice (off), so absence needs a value of its own below it.
        int stored;  // -1: no choice stored
        bool on;
    };
    const Case cases[] = {
        {"a TV", true, -1, true},
        {"a phone or a desktop window", false, -1, false},
        {"a TV whose player turned it off", true, 0, false},
        {"a window whose player turned it on", false, 1, true},
    };
    auto& prefs = Preferences::Install(engine, dataDir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app->SetTvLike(c.tv);
        // The cases share one store, so the last case's choice has to go first, or a row with -1
        // would read it instead of falling back to the display.
        prefs.DeleteKey(SafeArea::kPrefKey);
        if (c.stored >= 0) prefs.SetInt(SafeArea::kPrefKey, c.stored);
        SafeArea::Choose(engine);
        EXPECT_EQ(SafeArea::Of(engine).on(), c.on);
        EXPECT_FLOAT_EQ(SafeArea::Of(engine).margin(), c.on ? 0.05f : 0.0f);
    }
}

TEST_F(SafeAreaTest, TheUiIsLaidOutAgainAtOnceAndTheChoiceKept) {
    auto& prefs = Preferences::Install(engine, dataDir.path());
    auto& ui = EventSystem::Install(engine);
    SafeArea& area = SafeArea::Of(engine);
    EXPECT_TRUE(area.on()) << "until the program chooses, the margin that fits every screen";
    area.Fit({1920, 1080});
    // The margin is taken from both sides: 1920 * 0.05 = 96 and 1080 * 0.05 = 54, which leaves
    // 1920 - 192 = 1728 by 1080 - 108 = 972, starting at (96, 54).
    EXPECT_EQ(ui.screenSize(), (Vec2{1728, 972}));
    EXPECT_EQ(area.For({1920, 1080}), (Rect{96, 54, 1728, 972}));
    // Store saves the choice and also refits the UI: the full size is expected below with no
    // second call to Fit.
    SafeArea::Store(engine, false);
    EXPECT_EQ(ui.screenSize(), (Vec2{1920, 1080}));
    EXPECT_EQ(area.For({1920, 1080}), (Rect{0, 0, 1920, 1080}));
    EXPECT_EQ(prefs.GetInt(SafeArea::kPrefKey, -1), 0);
    // The TV flag alone would turn the area on, so staying off shows that the stored 0 wins.
    app->SetTvLike(true);
    SafeArea::Choose(engine);  // the next start, on the same TV
    EXPECT_FALSE(area.on());
}

}  // namespace
}  // namespace eng
