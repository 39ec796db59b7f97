/*
 * Runs whole headless sessions in one process on the fixture's assets and checks their exit codes,
 * logs, output and state hashes. The component types are registered once for the suite and the
 * class-wide defaults captured after that, before the first session. The replay tests go through
 * Start, which hands those defaults to each session; the other tests build their sessions
 * themselves and pass none.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/GameSetup.h"
#include "app/Headless.h"
#include "tests/e2e/E2eProbe.h"
#include "tests/support/EngineFixture.h"

using namespace app;

namespace {

// Holds copies, because the session and its data folder are gone when Start returns.
struct RunResult {
    int code = -1;
    std::string log, out, err;
    std::uint64_t hash = 0;
    std::uint64_t frames = 0;
};

class Session : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        RegisterComponentTypes();
        e2e::RegisterE2eProbe();
        defaults = ClassWideState::Capture();  // after registration: the probe's class-wide fields too
    }
    RunResult Start(std::uint64_t seed, const char* script = "determinism.json") {
        // Declared before the session and so destroyed after it: the session keeps its log file in
        // this folder. A new folder for each run also keeps one run's files from reaching the
        // next.
        eng::test::TempDir data;
        Options o;
        o.headless = true;
        o.assetsDir = SD_E2E_DIR "/fixture";
        o.dataDir = data.path();
        o.scene = "Probe";
        o.seed = seed;
        o.script = std::string(SD_E2E_DIR "/scripts/") + script;
        std::ostringstream out, err;
        RunResult r;
        HeadlessSession session(o, out, err, false, &defaults);
        r.code = session.Run();
        for (const auto& line : session.log().Lines())
            r.log += line.text + "\n";
        r.hash = session.stateHash();
        r.frames = session.framesRun();
        r.out = out.str();
        r.err = err.str();
        return r;
    }
    // Static because SetUpTestSuite fills it before a test object exists.
    static ClassWideState defaults;
};
ClassWideState Session::defaults;

TEST_F(Session, SameScriptAndSeedReplayExactlyInOneProcess) {
    RunResult a = Start(7), b = Start(7);
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.log, b.log);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.frames, b.frames);
    // Equal logs alone would prove little if both were empty; this line shows that the script got
    // as far as the fourth tick.
    EXPECT_NE(a.log.find("tick 4 roll"), std::string::npos) << a.log;

    RunResult c = Start(8);
    ASSERT_EQ(c.code, 0) << c.err;
    EXPECT_NE(a.log, c.log) << "the seed reaches the game's random source";
    EXPECT_NE(a.hash, c.hash) << "the hash sees the fields the random source filled";
}

// A static field outlives the session that changed it. If the second run started from the first
// one's count, its hash or output could differ.
TEST_F(Session, ClassWideFieldsStartFromTheirDefaultsEachRun) {
    // The probe script sets E2eProbe.awakeCount to 10; the next run must not start from there.
    RunResult a = Start(1, "probe.json");
    ASSERT_EQ(a.code, 0) << a.err;
    RunResult b = Start(1, "probe.json");
    ASSERT_EQ(b.code, 0) << b.err;
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.out, b.out);
}

TEST_F(Session, BadFoldersAndScenesExitCleanly) {
    // Code 2 stands for a scene or assets path that cannot be used, code 1 for assets that open
    // but whose first scene does not load. An empty scene name means that none was asked for.
    struct Case {
        const char* assets;
        const char* scene;
        int code;
        const char* message;
    } cases[] = {
        {SD_E2E_DIR "/fixture", "Nowhere", 2,
         "--scene: no scene named \"Nowhere\" in the build list (Splash, Menu, Probe, Picture)"},
        {SD_E2E_DIR "/scripts", "", 1, "the first scene \"Splash\" does not load"},
        {"/nonexistent/assets", "", 2,
         "the assets at /nonexistent/assets cannot be read: there is nothing there"},
        {SD_E2E_DIR "/CMakeLists.txt", "", 2, "CMakeLists.txt cannot be read: not a zip archive"},
    };
    for (const auto& c : cases) {
        eng::test::TempDir data;
        Options o;
        o.headless = true;
        o.assetsDir = c.assets;
        o.dataDir = data.path();
        o.scene = c.scene;
        // Ends a session after one frame if it starts against expectation.
        o.frames = 1;
        std::ostringstream out, err;
        HeadlessSession session(o, out, err, false);
        EXPECT_EQ(session.Run(), c.code) << c.assets;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

TEST_F(Session, TheLogFileStartsWithVersionRendererAndPaths) {
    eng::test::TempDir data;
    Options o;
    o.headless = true;
    o.assetsDir = SD_E2E_DIR "/fixture";
    o.dataDir = data.path();
    o.frames = 2;
    std::ostringstream out, err;
    {
        // The block ends the session before the file is read, so that its last lines have been
        // written out.
        HeadlessSession session(o, out, err, false);
        ASSERT_EQ(session.Run(), 0) << err.str();
        EXPECT_EQ(session.framesRun(), 2u);
        session.engine()->log().Info("a line of the run");
    }
    std::ifstream in(data.path() / "stuntdrive.log");
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    // Searching backwards from position 0 can match only at the very start, so 0 means that the
    // file begins with this text.
    EXPECT_EQ(s.rfind(std::string("Stuntdrive ") + Version() + "\nrenderer: none (headless", 0), 0u) << s;
    EXPECT_NE(s.find("assets: " SD_E2E_DIR "/fixture\n"), std::string::npos) << s;
    EXPECT_NE(s.find("data: " + data.path().string() + "\n"), std::string::npos) << s;
    EXPECT_NE(s.find("a line of the run"), std::string::npos) << s;
}

}  // namespace
