// Frame statistics and the quality governor, fed frame times by hand: no GL, no clock.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/FrameStats.h"
#include "engine/render/GLBackend.h"
#include "engine/render/QualityGovernor.h"

namespace eng::test {
namespace {

TEST(FrameStatsTest, MedianP99AndLongestOfTheFrames) {
    struct Case {
        const char* name;
        std::vector<double> ms;
        double median, p99, longest;
    };
    std::vector<double> mostlySteady(99, 20.0);
    mostlySteady.push_back(80.0);
    std::vector<double> twoSlow(98, 16.0);
    twoSlow.insert(twoSlow.end(), {40.0, 3000.0});
    const Case cases[] = {
        {"no frames", {}, 0, 0, 0},
        {"one frame", {16.0}, 16.05, 16.05, 16.0},
        {"the middle of three", {10, 30, 20}, 20.05, 30.05, 30},
        {"one slow frame in a hundred is the p99", mostlySteady, 20.05, 20.05, 80},
        {"a frame past a second counts as the longest", twoSlow, 16.05, 40.05, 3000},
    };
    for (const Case& c : cases) {
        FrameStats stats;
        for (double ms : c.ms)
            stats.Add(ms / 1000);
        EXPECT_EQ(stats.frames(), c.ms.size()) << c.name;
        EXPECT_NEAR(stats.medianMs(), c.median, 0.051) << c.name;
        EXPECT_NEAR(stats.p99Ms(), c.p99, 0.051) << c.name;
        EXPECT_NEAR(stats.longestMs(), c.longest, 1e-6) << c.name;
    }
}

// Feeds `frames` frames of `ms` milliseconds; returns the rung it ends on.
int Feed(QualityGovernor& g, double ms, int frames) {
    for (int i = 0; i < frames; ++i)
        g.AddFrame(ms / 1000);
    return g.rung();
}

TEST(QualityGovernorTest, StepsDownWhileSlowAndBackUpNoRicherThanTheLevel) {
    QualityGovernor g;
    g.SetLevel(2);
    ASSERT_EQ(g.rung(), QualityGovernor::RungOfLevel(2));
    EXPECT_TRUE(g.profile().shadows);
    // 30 frames a second: one rung a window until the lightest.
    Feed(g, 33, 50);
    EXPECT_EQ(g.rung(), 1);
    EXPECT_EQ(Feed(g, 33, 2000), QualityGovernor::RungCount() - 1);
    EXPECT_FALSE(g.profile().shadows);
    EXPECT_EQ(g.profile().renderScale, 0.5f);
    // Fast again: back up to the level's own profile, never past it.
    EXPECT_EQ(Feed(g, 8, 2000), QualityGovernor::RungOfLevel(2));
    EXPECT_EQ(g.profile().shadowMapSize, 2048);
    // A rate between the two limits holds where it is.
    Feed(g, 33, 50);
    const int held = g.rung();
    EXPECT_EQ(Feed(g, 20, 2000), held);
}

TEST(QualityGovernorTest, TheLevelIsTheCeilingAndHitchesAreNotJudged) {
    QualityGovernor g;
    g.SetLevel(0);
    EXPECT_EQ(Feed(g, 5, 1000), QualityGovernor::RungOfLevel(0)) << "no richer than level 0";
    EXPECT_EQ(g.profile().renderScale, QualityProfile::ForLevel(0).renderScale);
    EXPECT_EQ(Feed(g, 400, 1000), QualityGovernor::RungOfLevel(0)) << "loads and hitches say nothing";
    EXPECT_EQ(g.changes(), 0);
    // A new level starts from its own rung.
    g.SetLevel(1);
    EXPECT_EQ(g.rung(), QualityGovernor::RungOfLevel(1));
}

TEST(QualityGovernorTest, AStepUpThatFailsWaitsLongerEachTime) {
    // Rung 3 runs fast enough to try the one above, which runs at 30 frames a second: every try up comes
    // back down, and the tries grow rarer.
    QualityGovernor g;
    g.highFps = 45;
    g.SetLevel(2);
    const int light = 3;
    Feed(g, 33, 400);
    while (g.rung() > light)
        Feed(g, 10, 1);
    std::vector<int> gaps;
    int since = 0;
    for (int frame = 0; frame < 6000 && gaps.size() < 3; ++frame) {
        bool up = g.rung() < light;
        g.AddFrame(up ? 0.033 : (g.rung() == light ? 0.010 : 0.020));
        ++since;
        if (g.rung() < light && !up) {
            gaps.push_back(since);
            since = 0;
        }
    }
    ASSERT_EQ(gaps.size(), 3u);
    EXPECT_GT(gaps[1], gaps[0]);
    EXPECT_GT(gaps[2], gaps[1]);
}

TEST(GraphicsDeviceTest, SoftwareRenderersAreKnownByName) {
    struct Case {
        const char* name;
        bool software;
    } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
                 {"softpipe", true},
                 {"Software Rasterizer", true},
                 {"Google SwiftShader", true},
                 {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                 {"Adreno (TM) 640", false},
                 {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsSoftwareRenderer(c.name), c.software) << c.name;
}

}  // namespace
}  // namespace eng::test
