// What --autoplay prints of a level and of a run: the respawns count the level's own recoveries, the
// keys driver adds its looks and key presses, and the run ends with a table of its levels.
#include <gtest/gtest.h>

#include "app/Autoplay.h"

namespace {

app::LevelOutcome Outcome(int level, const char* name, bool finished, double seconds, int stars,
                          int respawns) {
    app::LevelOutcome o;
    o.level = level;
    o.name = name;
    o.finished = finished;
    o.playSeconds = seconds;
    o.stars = stars;
    o.starsThere = 3;
    o.respawns = respawns;
    return o;
}

TEST(AutoplayOutcome, LinesAndTheTableOfARun) {
    app::LevelOutcome full = Outcome(3, "Sandbox", true, 41.24, 3, 1);
    full.health = 0.88;
    EXPECT_EQ(app::OutcomeLine(full, "Car1"),
              "level 3 \"Sandbox\" Car1: finished in 41.2 s, 3/3 stars, 1 respawn, 88% health");
    app::LevelOutcome keys = Outcome(4, "Swing Time", true, 40, 2, 1);
    keys.recoveries = 1;
    keys.looks = 400;
    keys.keypresses = 93;
    EXPECT_EQ(app::OutcomeLine(keys, "Bike1"),
              "level 4 \"Swing Time\" Bike1: finished in 40.0 s, 2/3 stars, 2 respawns (1 by the level), no "
              "health to lose, 400 looks, 93 key presses");
    app::LevelOutcome failed = Outcome(5, "Lake Leap", false, 9.96, 0, 0);
    failed.why = "gave up";
    EXPECT_EQ(app::OutcomeTable({full, keys, failed}, "Car1", true),
              "keys driver, Car1:\n"
              "| level | name | finished | time | respawns |\n"
              "|---|---|---|---|---|\n"
              "| 3 | Sandbox | yes | 41.2 s | 1 |\n"
              "| 4 | Swing Time | yes | 40.0 s | 2 |\n"
              "| 5 | Lake Leap | no | 10.0 s | 0 |\n");
}

}  // namespace
