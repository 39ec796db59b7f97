/*
 * Gives argument lists to the command line parser and checks the exit code, the options and the
 * two text streams that come back. The tests go through Parse, which stands in for main; only the
 * screen sizes are checked on ParseScreenSize itself. An empty code means that the run may start,
 * 0 that the answer was printed, 2 that the arguments were refused. Many rules stand in tables, so
 * a new case is a new row with what it expects.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <vector>

#include "app/Cli.h"

using namespace app;

namespace {

struct Parsed {
    std::optional<int> code;
    Options options;
    std::string out, err;
};

// The tests list only what follows the program name, so it is put in front here. Unlike the argv
// of main, the array has no null pointer after the last argument, so the parser must go by the
// count: {"--help"} arrives as two entries.
Parsed Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "stuntdrive");
    Parsed p;
    std::ostringstream out, err;
    p.code = ParseCommandLine(static_cast<int>(args.size()), args.data(), p.options, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}

TEST(Cli, OptionsReachTheRun) {
    Parsed p = Parse({"--headless", "--seed", "42", "--screensize", "1920x1080", "--scene", "Menu",
                      "--frames", "10", "--data-dir", "/tmp/sd-data", "--print-state-hash", "--assets", "."});
    // Asks whether there is a code at all: a code of 0 would fail here too.
    ASSERT_FALSE(p.code) << p.err;
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.seed, 42u);
    EXPECT_EQ(p.options.screenWidth, 1920);
    EXPECT_EQ(p.options.screenHeight, 1080);
    EXPECT_EQ(p.options.scene, "Menu");
    EXPECT_EQ(p.options.frames, 10);
    // Stays empty because this run is limited by frames; giving both limits is refused, as a row
    // further down shows.
    EXPECT_FALSE(p.options.seconds);
    EXPECT_EQ(p.options.dataDir, "/tmp/sd-data");
    EXPECT_TRUE(p.options.printStateHash);
    EXPECT_EQ(p.options.assetsDir, ".");
    EXPECT_FALSE(Parse({}).options.assetsDir.empty()) << "the project's assets folder by default";
}

// Help says where a player's saves and the log are: the data folder the run would use.
TEST(Cli, HelpNamesWhereTheSavesAndTheLogGo) {
    const char* before = std::getenv("XDG_DATA_HOME");
    // Copied at once, since setenv may make the pointer from getenv invalid. Whether that pointer
    // was null is still needed to tell an unset variable from an empty one.
    const std::string saved = before ? before : "";
    ASSERT_EQ(setenv("XDG_DATA_HOME", "/srv/players/anna/data", 1), 0);
    // The variable belongs to the whole process, so it is put back before the checks: a failing
    // ASSERT leaves the test at once, and later tests would run with the changed folder.
    Parsed p = Parse({"--help"});
    if (before)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    ASSERT_EQ(p.code, 0) << p.err;
    EXPECT_NE(p.out.find("saved in /srv/players/anna/data/stuntdrive/prefs.json"), std::string::npos)
        << p.out;
    EXPECT_NE(p.out.find("goes to /srv/players/anna/data/stuntdrive/stuntdrive.log"), std::string::npos)
        << p.out;
    EXPECT_NE(p.out.find("--data-dir"), std::string::npos);
}

// The autopilot's driver: the full one unless the keys driver is asked for; only with --autoplay.
TEST(Cli, TheAutopilotsDriver) {
    struct Case {
        std::vector<const char*> args;
        int code;  // -1: runs
        bool keys;
    } cases[] = {
        {{"--autoplay"}, -1, false},
        {{"--autoplay", "--driver", "full"}, -1, false},
        {{"--autoplay", "--driver", "keys"}, -1, true},
        {{"--autoplay", "--driver", "wheel"}, 2, false},
        {{"--driver", "keys"}, 2, false},
    };
    for (const Case& c : cases) {
        Parsed p = Parse(c.args);
        // An empty code becomes -1 here, to match the table.
        EXPECT_EQ(p.code.value_or(-1), c.code) << c.args.back() << p.err;
        // Checked for refused lines too: "--driver keys" without --autoplay must leave the option
        // false.
        EXPECT_EQ(p.options.autoplayKeys, c.keys) << c.args.back();
    }
    EXPECT_NE(
        Parse({"--autoplay", "--driver", "wheel"}).err.find("expected \"full\" or \"keys\", got \"wheel\""),
        std::string::npos);
}

TEST(Cli, TheLastOfFullscreenAndWindowedWins) {
    struct Case {
        std::vector<const char*> args;
        bool fullscreen;
    } cases[] = {
        {{}, false},
        {{"--fullscreen"}, true},
        {{"--windowed"}, false},
        {{"--fullscreen", "--windowed"}, false},
        {{"--windowed", "--fullscreen"}, true},
        {{"--fullscreen", "--headless", "--windowed", "--fullscreen"}, true},
    };
    for (const auto& c : cases) {
        Parsed p = Parse(c.args);
        ASSERT_FALSE(p.code) << p.err;
        // The label is a count because the first row has no argument to print.
        EXPECT_EQ(p.options.fullscreen, c.fullscreen) << c.args.size();
    }
}

TEST(Cli, HelpAndVersionGoToStandardOutput) {
    Parsed help = Parse({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("--script"), std::string::npos);
    EXPECT_TRUE(help.err.empty());
    Parsed version = Parse({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("stuntdrive ") + Version() + "\n");
}

TEST(Cli, BadArgumentsExitTwoWithTheUsage) {
    // The row with both --seconds and --frames is refused although each value is good alone, and
    // the last row ends before the value of --scene.
    const std::vector<const char*> cases[] = {
        {"--bogus"},
        {"stray"},
        {"--seed", "minus"},
        {"--seed", "-3"},
        {"--frames", "0"},
        {"--frames", "ten"},
        {"--seconds", "-1"},
        {"--seconds", "1", "--frames", "2"},
        {"--screensize", "1280"},
        {"--screensize", "0x720"},
        {"--screensize", "1280x720x3"},
        {"--screensize", "99999x1"},
        {"--script", "/nonexistent/script.json"},
        {"--assets", "/nonexistent/assets"},
        {"--scene"},
    };
    for (const auto& args : cases) {
        Parsed p = Parse(args);
        EXPECT_EQ(p.code, 2) << args[0];
        EXPECT_NE(p.err.find("Usage: stuntdrive"), std::string::npos) << args[0];
        EXPECT_TRUE(p.out.empty());
    }
}

// Numbers the parser would take but a run cannot use: NaN never ends a run, and a seed past 2^64 - 1
// would silently become another one.
TEST(Cli, NumbersOutsideWhatTheRunCanUseAreRefusedWithAMessage) {
    // Two rows are one past a limit: 18446744073709551616 is 2^64 and 9223372036854775808 is 2^63.
    // 1e999 is too large for a double. The leading space, the plus sign and the 0x prefix are
    // refused even though C library number functions can take them.
    struct Case {
        std::vector<const char*> args;
        const char* message;
    } cases[] = {
        {{"--seconds", "nan"}, "positive number of seconds, got \"nan\""},
        {{"--seconds", "NaN"}, "positive number of seconds"},
        {{"--seconds", "inf"}, "positive number of seconds"},
        {{"--seconds", "-inf"}, "positive number of seconds"},
        {{"--seconds", "1e999"}, "positive number of seconds"},
        {{"--seconds", "0"}, "positive number of seconds"},
        {{"--seconds", "-0.5"}, "positive number of seconds"},
        {{"--seconds", " 5"}, "positive number of seconds"},
        {{"--seed", "18446744073709551616"}, "from 0 to 18446744073709551615, got \"18446744073709551616\""},
        {{"--seed", "99999999999999999999999"}, "from 0 to 18446744073709551615"},
        {{"--seed", "+5"}, "from 0 to 18446744073709551615"},
        {{"--seed", "0x10"}, "from 0 to 18446744073709551615"},
        {{"--frames", "9223372036854775808"}, "from 1 to 9223372036854775807"},
        {{"--frames", "1e3"}, "from 1 to 9223372036854775807"},
    };
    for (const auto& c : cases) {
        Parsed p = Parse(c.args);
        EXPECT_EQ(p.code, 2) << c.args[1];
        EXPECT_NE(p.err.find(c.args[0]), std::string::npos) << p.err;
        EXPECT_NE(p.err.find(c.message), std::string::npos) << p.err;
    }
    // The other side of the limits: the largest values pass unchanged. An exponent is fine for
    // seconds, so 2.5e1 gives 25, while --frames refuses 1e3.
    Parsed largest = Parse({"--seed", "18446744073709551615", "--seconds", "2.5e1"});
    ASSERT_FALSE(largest.code) << largest.err;
    EXPECT_EQ(largest.options.seed, 18446744073709551615u);
    EXPECT_EQ(largest.options.seconds, 25.0);
    Parsed frames = Parse({"--frames", "9223372036854775807"});
    ASSERT_FALSE(frames.code) << frames.err;
    EXPECT_EQ(frames.options.frames, 9223372036854775807);
}

// An empty folder name would silently mean the default: for --data-dir the player's own folder.
TEST(Cli, AnEmptyFolderNameIsRefused) {
    const std::vector<const char*> cases[] = {{"--data-dir", ""}, {"--autoplay", "--shots", ""}};
    for (const auto& args : cases) {
        Parsed p = Parse(args);
        // The folder option is the last but one argument in both rows: index 0 of two, index 1 of
        // three.
        EXPECT_EQ(p.code, 2) << args[args.size() - 2];
        EXPECT_NE(p.err.find(std::string(args[args.size() - 2]) + ": expected a folder, got \"\""),
                  std::string::npos)
            << p.err;
    }
}

TEST(Cli, ScreenSizes) {
    int w = 0, h = 0;
    EXPECT_TRUE(ParseScreenSize("800x600", w, h));
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    // The x must be lower case, both numbers must be there, and nothing may follow them, not even
    // a space. What w and h hold after a refusal is not checked.
    for (const char* bad :
         {"", "x", "800x", "x600", "800X600", "-800x600", "800x600 ", "16385x10", "1x99999999"})
        EXPECT_FALSE(ParseScreenSize(bad, w, h)) << bad;
}

}  // namespace
