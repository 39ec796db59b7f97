/*
 * Checks the preference store from typed reads in memory down to the bytes on disk. Some cases
 * build a Preferences directly and call Save or EndOfFrame themselves; others use Install, after
 * which the engine's frames and the app's lifecycle events trigger the writes. FaultyOps stands
 * under the store to count the replaced files and to make chosen steps fail, while the captured
 * log shows what the user would be told. The last case forks processes and kills them in the
 * middle of writing, then reads what they left.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <functional>

#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "tests/engine/platform/DiskFaults.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using namespace eng::test;

namespace {

class Prefs : public EngineFixture {
  protected:
    // A subfolder, so that a case can remove it whole and still keep files beside it, as the hard
    // link row does with "elsewhere".
    std::filesystem::path folder = dataDir.path() / "stuntdrive";
    std::filesystem::path file = folder / "prefs.json";
    // Takes the error lines of the whole log, not just those of the preferences, so a count of one
    // also says that nothing else reported an error.
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (auto& l : capture->Lines())
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> FilesInFolder() const { return FilesIn(folder); }
};

TEST_F(Prefs, KeysHoldOneTypedValueAndWrongTypesReadTheDefault) {
    Preferences p(folder, engine.log());
    EXPECT_FALSE(p.HasKey("Totalcash"));
    EXPECT_EQ(p.GetInt("Lives", 3), 3);
    EXPECT_EQ(p.GetString("myName"), "");
    p.SetInt("Totalcash", 1250);
    p.SetString("myName", "Anna");
    p.SetFloat("volume", 0.5f);
    // The reads run while the table is built, before the changes further down, so each ok holds
    // the result for the values set just above.
    struct Case {
        const char* what;
        bool ok;
    } cases[] = {
        {"int read back", p.GetInt("Totalcash") == 1250},
        {"int read as float gives the default", p.GetFloat("Totalcash", -1) == -1},
        {"int read as string gives the default", p.GetString("Totalcash", "none") == "none"},
        {"string read as int gives the default", p.GetInt("myName", 7) == 7},
        {"float read back", p.GetFloat("volume") == 0.5f},
        {"float read as int gives the default", p.GetInt("volume", 9) == 9},
        {"keys are case-sensitive", !p.HasKey("totalcash")},
    };
    for (auto& c : cases)
        EXPECT_TRUE(c.ok) << c.what;
    // A key has one value across all types: once the string is stored the int 1250 is gone, and
    // the int read falls back to -5.
    p.SetString("Totalcash", "lots");
    EXPECT_EQ(p.GetInt("Totalcash", -5), -5) << "setting another type replaces the value";
    p.DeleteKey("myName");
    EXPECT_FALSE(p.HasKey("myName"));
    p.DeleteAll();
    EXPECT_TRUE(p.entries().empty());
}

TEST_F(Prefs, ValuesSurviveARestartExactly) {
    // The bytes ff and fe never occur in UTF-8. Each is replaced on its own by U+FFFD, which is EF
    // BF BD, so "A" and two bad bytes read back as "A" and two replacements.
    const std::string badUtf8 = "A\xff\xfe";
    {
        // This store is gone before the second one opens, so the values read below can only have
        // come from the file.
        Preferences p(folder, engine.log());
        p.SetInt("max", 2147483647);
        // Written as a subtraction because 2147483648 does not fit an int, and negating it would
        // give a wider type.
        p.SetInt("min", -2147483647 - 1);
        p.SetFloat("third", 1.0f / 3.0f);
        p.SetFloat("tiny", 1e-38f);
        // JSON has no number for NaN or infinity, so these two check that the file format has its
        // own way to carry them.
        p.SetFloat("nan", std::nanf(""));
        p.SetFloat("inf", -INFINITY);
        p.SetString("Vehiclesunlocked", "10000000000000000000000000000000000");
        p.SetString("quotes \"and\" \\ slashes", "line\nbreak\ttab \"q\" ünï ✓");
        p.SetString("", "empty key");
        p.SetString("bad", badUtf8);
        ASSERT_TRUE(p.Save());
    }
    Preferences p(folder, engine.log());
    EXPECT_EQ(p.GetInt("max"), 2147483647);
    EXPECT_EQ(p.GetInt("min"), -2147483647 - 1);
    // Compared for equality, not nearness: the text in the file must hold enough digits to give
    // back the same float.
    EXPECT_EQ(p.GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(p.GetFloat("tiny"), 1e-38f);
    // NaN is not equal even to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(p.GetFloat("nan")));
    EXPECT_EQ(p.GetFloat("inf"), -INFINITY);
    EXPECT_EQ(p.GetString("Vehiclesunlocked"), "10000000000000000000000000000000000");
    EXPECT_EQ(p.GetString("quotes \"and\" \\ slashes"), "line\nbreak\ttab \"q\" ünï ✓");
    EXPECT_EQ(p.GetString(""), "empty key");
    EXPECT_EQ(p.GetString("bad"), "A\xEF\xBF\xBD\xEF\xBF\xBD")
        << "text that is not UTF-8 is kept with replacements";
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Prefs, ChangesReachTheFileAtTheEndOfTheirFrameUserOnly) {
    auto ops = std::make_shared<FaultyOps>();
    auto& p = Preferences::Install(engine, folder, ops);
    Frames(2);
    EXPECT_EQ(ops->renames, 0) << "nothing changed, nothing written";
    // The value is only in memory until the frame ends. The rename count then stands for the
    // number of saves, as each one replaces the file once.
    p.SetInt("Totalcash", 500);
    EXPECT_FALSE(std::filesystem::exists(file)) << "not before the end of the frame";
    Frames(1);
    ASSERT_EQ(ops->renames, 1);
    Preferences::Entries read;
    std::string error;
    ASSERT_TRUE(Preferences::Parse(ReadFile(file), read, error)) << error;
    EXPECT_EQ(std::get<int>(read.at("Totalcash")), 500);
    EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // Setting 500 again and changing "Help" twice still costs a single write, because the save
    // waits for the end of the frame and takes the state as it is then.
    p.SetInt("Totalcash", 500);
    p.SetInt("Help", 1);
    p.SetInt("Help", 0);
    Frames(1);
    EXPECT_EQ(ops->renames, 2) << "several changes in a frame make one write";
    p.SetString("app_version_last_seen", "0.1.0");
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(ops->renames, 3) << "flush writes at once";
    // Save has already written the change, so the end of this frame finds nothing to do and the
    // count stays at 3.
    Frames(1);
    EXPECT_EQ(ops->renames, 3);
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"prefs.json"});
}

// A phone may end an app in the background without another frame: what changed goes to the disk as it
// leaves.
TEST_F(Prefs, GoingAwayWritesAtOnce) {
    // No frame is run in this case, so any rename counted below comes from a lifecycle event and
    // not from the end of a frame.
    auto ops = std::make_shared<FaultyOps>();
    auto& p = Preferences::Install(engine, folder, ops);
    p.SetInt("Totalcash", 700);
    app->lifecycle().Report(AppEvent::WillEnterBackground);
    ASSERT_EQ(ops->renames, 1) << "before the end of the frame";
    Preferences::Entries read;
    std::string error;
    ASSERT_TRUE(Preferences::Parse(ReadFile(file), read, error)) << error;
    EXPECT_EQ(std::get<int>(read.at("Totalcash")), 700);
    app->lifecycle().Report(AppEvent::DidEnterBackground);
    app->lifecycle().Report(AppEvent::WillEnterForeground);
    // This change is still unsaved when low memory is reported, so the unchanged count shows that
    // the event itself does not save. Losing the focus then counts as going away and writes it.
    p.SetInt("Totalcash", 800);
    app->lifecycle().Report(AppEvent::LowMemory);
    EXPECT_EQ(ops->renames, 1) << "only going away saves";
    app->lifecycle().Report(AppEvent::FocusLost);
    EXPECT_EQ(ops->renames, 2);
    EXPECT_TRUE(capture->Contains("Preferences: saved as the app went away"));
}

TEST_F(Prefs, AFailedWriteKeepsThePreviousFileAndRetriesAtTheNextChange) {
    for (auto& c : ReplaceFaults()) {
        SCOPED_TRACE(c.name);
        // Each fault starts without a folder, so the file compared below is the one saved in this
        // round.
        std::filesystem::remove_all(folder);
        capture->Clear();
        auto ops = std::make_shared<FaultyOps>();
        // Built directly and not through Install, so the case decides when EndOfFrame runs.
        Preferences p(folder, engine.log(), ops);
        p.SetInt("Totalcash", 100);
        ASSERT_TRUE(p.Save());
        std::string before = ReadFile(file);

        // The fault goes in only after one good save. Without a file already in place there would
        // be nothing to show that a failed replace leaves the old one alone.
        c.put(*ops);
        p.SetInt("Totalcash", 200);
        p.EndOfFrame();
        EXPECT_EQ(ReadFile(file), before) << "the previous file stays whole";
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find("could not save " + file.string()), std::string::npos) << Errors()[0];
        EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"prefs.json"}) << "no temporary file is left";
        EXPECT_TRUE(p.dirty());
        // The fault is still in place and the store still dirty. A store that tried again at each
        // frame would log a second error here.
        p.EndOfFrame();
        EXPECT_EQ(Errors().size(), 1u) << "no retry, and no new error, until something changes";

        *ops = FaultyOps{};
        // The faults were cleared in the same object the store holds, so the next write can
        // succeed. Another key is changed on purpose: the save must write the whole state,
        // including the 200 that failed before.
        p.SetInt("Help", 1);
        p.EndOfFrame();
        EXPECT_FALSE(p.dirty());
        // A second store reads from the disk, so it sees what was written and not what the first
        // one holds in memory.
        Preferences again(folder, engine.log());
        EXPECT_EQ(again.GetInt("Totalcash"), 200) << "the retry carries the failed change too";
        EXPECT_EQ(again.GetInt("Help"), 1);
    }
}

TEST_F(Prefs, ASaveFailureThatRepeatsEveryFrameIsToldOnceAndAgainWhenItChangesOrEnds) {
    auto ops = std::make_shared<FaultyOps>();
    auto& p = Preferences::Install(engine, folder, ops);
    // Each frame changes the value, so each one tries to save: 50 frames are 50 attempts. The next
    // round starts at 0 again, which differs from the 49 left by the last.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            p.SetFloat("speed", static_cast<float>(i));  // a value that changes every frame
            Frames(1);
        }
    };
    // Counts lines of one level that start with "Preferences:". The prefix matters for Info, where
    // other parts of the engine may write lines of their own.
    auto lines = [&](LogLevel level) {
        int n = 0;
        for (auto& l : capture->Lines())
            n += l.level == level && l.text.rfind("Preferences:", 0) == 0;
        return n;
    };
    ops->failWrite = ENOSPC;
    frames(50);
    EXPECT_EQ(lines(LogLevel::Error), 1);
    EXPECT_NE(Errors()[0].find("No space left on device"), std::string::npos) << Errors()[0];
    *ops = FaultyOps{};
    // The old fault is cleared and the new one set with no frame in between, so no save succeeds
    // and the store sees one reason turn straight into another.
    ops->failFsync = EIO;
    frames(50);
    EXPECT_EQ(lines(LogLevel::Error), 2) << "a new reason is told";
    *ops = FaultyOps{};
    frames(50);
    EXPECT_EQ(lines(LogLevel::Info), 1) << "the end of the trouble is told once";
    EXPECT_TRUE(capture->Contains("Preferences: " + file.string() + " is saved again"));
    // The same reason as the very first error. It is told again, for a total of 3, because the
    // good saves in between ended that trouble.
    ops->failWrite = ENOSPC;
    frames(2);
    EXPECT_EQ(lines(LogLevel::Error), 3) << "trouble after a recovery is news again";
}

TEST_F(Prefs, AFolderThatCannotBeMadeIsNamedWithItsRealCause) {
    auto ops = std::make_shared<FaultyOps>();
    ops->failMkdir = EROFS;
    Preferences p(folder, engine.log(), ops);
    // Nothing has been set or saved yet: the error comes from opening the store, which is when the
    // folder is made.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Read-only file system"), std::string::npos) << Errors()[0];
}

TEST_F(Prefs, AnUnreadableFileIsSetAsideAndTheGameStartsFromDefaults) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;  // in the error line
    };
    // The text is captured by value, since the returned function runs long after the argument is
    // gone.
    auto text = [](std::string t) { return [t](const fs::path& f) { WriteFile(f, t); }; };
    // The rows go from text that does not parse, through valid JSON that breaks the format's
    // rules, to things that are not a plain file of the user's own. A key stored twice is refused
    // rather than settled by order, within a section and across two: with "a" in both ints and
    // strings, the error names the second place, $.strings.a.
    const Case cases[] = {
        {"garbage", text("this is not json"), "not valid JSON"},
        {"brackets only", text("{{{[[["), "not valid JSON"},
        {"truncated", text(R"({"format": 1, "ints": {"Totalcash": 12)"), "not valid JSON"},
        {"empty", text(""), "not valid JSON"},
        {"a newer format", text(R"({"format": 2, "ints": {}})"), "$.format"},
        {"a value of the wrong type", text(R"({"format": 1, "ints": {"Totalcash": "12"}})"),
         "$.ints.Totalcash: expected a whole number"},
        {"an int out of range", text(R"({"format": 1, "ints": {"Totalcash": 99999999999}})"),
         "out of the range"},
        {"a key in two sections", text(R"({"format": 1, "ints": {"a": 1}, "strings": {"a": "x"}})"),
         "$.strings.a: the key is stored twice"},
        {"a key twice in one section", text(R"({"format": 1, "ints": {"Totalcash": 1, "Totalcash": 9000}})"),
         "$.ints.Totalcash: the key is stored twice"},
        {"nested too deep", text(R"({"format": 1, "ints": {"a": [[[[[1]]]]]}})"), "nested deeper"},
        {"not UTF-8", text("{\"format\": 1, \"strings\": {\"a\": \"\xff\"}}"), "not valid JSON"},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "a FIFO"},
        {"a symbolic link", [](const fs::path& f) { fs::create_symlink(f.string() + ".elsewhere", f); },
         "a symbolic link"},
        {"a folder", [](const fs::path& f) { fs::create_directory(f); }, "a folder"},
        {"a second name of someone else's file",
         [](const fs::path& f) {
             // This file lies outside the folder, so it outlasts the removal at the start of each
             // row and can be compared at the end.
             WriteFile(f.parent_path().parent_path() / "elsewhere", R"({"format": 1, "ints": {"a": 1}})");
             fs::create_hard_link(f.parent_path().parent_path() / "elsewhere", f);
         },
         "2 hard links"},
        {"larger than the cap",
         [](const fs::path& f) {
             WriteFile(f, "{}");
             fs::resize_file(f, Preferences::kMaxFileBytes + 1);  // sparse: nothing is written
         },
         "larger than the cap"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        c.make(file);
        // symlink_status looks at the link itself. The link points to a name that does not exist,
        // so following it would report no file at all.
        fs::file_type type = fs::symlink_status(file).type();
        // Only regular files are read: opening a FIFO for reading would block until someone writes
        // to it.
        std::string before = type == fs::file_type::regular ? ReadFile(file) : "";
        // Starts from a mode others can read, so that the narrowing checked below is visible.
        // chmod follows links, so on the dangling one it has to fail.
        ASSERT_EQ(::chmod(file.c_str(), 0644), type == fs::file_type::symlink ? -1 : 0);
        capture->Clear();
        Preferences p(folder, engine.log());
        EXPECT_TRUE(p.entries().empty());
        EXPECT_EQ(p.GetInt("Totalcash"), 0);
        auto files = FilesInFolder();
        std::erase_if(files, [](const std::string& n) { return n.find("elsewhere") != std::string::npos; });
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].rfind("prefs.json.unreadable-", 0), 0u) << files[0];
        // A rename keeps the type, so a FIFO must still be a FIFO under its new name.
        EXPECT_EQ(fs::symlink_status(folder / files[0]).type(), type) << "set aside as it was, never deleted";
        if (type == fs::file_type::regular) {
            EXPECT_EQ(ReadFile(folder / files[0]), before);
            // The mode belongs to the file and not to the name. With two hard links, narrowing it
            // here would also change the file under its other name, so 0644 has to stay.
            const bool shared = fs::hard_link_count(folder / files[0]) > 1;
            EXPECT_EQ(fs::status(folder / files[0]).permissions(),
                      shared ? fs::perms(0644) : fs::perms::owner_read | fs::perms::owner_write)
                << "the user's alone, unless the file is someone else's too";
        }
        ASSERT_EQ(Errors().size(), 1u);
        // Text that comes out of EscapeBytes unchanged had nothing in it to escape.
        EXPECT_EQ(EscapeBytes(Errors()[0]), Errors()[0]) << "no raw bytes of the file in the log";
        EXPECT_NE(Errors()[0].find((folder / files[0]).string()), std::string::npos) << Errors()[0];
        EXPECT_NE(Errors()[0].find(c.reason), std::string::npos) << Errors()[0];
        // Once the bad file is out of the way, its name must be free for a normal save.
        p.SetInt("Totalcash", 5);
        ASSERT_TRUE(p.Save());
        EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
    }
    EXPECT_FALSE(fs::exists(file.string() + ".elsewhere")) << "the link was never followed";
    EXPECT_EQ(ReadFile(dataDir.path() / "elsewhere"), R"({"format": 1, "ints": {"a": 1}})");
    // A second bad file gets a name of its own.
    WriteFile(file, "bad again");
    { Preferences p(folder, engine.log()); }
    WriteFile(file, "and again");
    { Preferences p(folder, engine.log()); }
    // One file is from the last row of the table and two are from the stores just above. There is
    // no prefs.json among them, as neither of those stores saved anything.
    EXPECT_EQ(FilesInFolder().size(), 3u);
}

TEST_F(Prefs, AnErrorQuotingTheFileStaysShort) {
    // The parser quotes the token it stopped at: here a string of a megabyte that never ends.
    std::filesystem::create_directories(folder);
    WriteFile(file, "{\"format\": 1, \"strings\": {\"a\": \"" + std::string(1 << 20, 'x'));
    Preferences p(folder, engine.log());
    ASSERT_EQ(Errors().size(), 1u);
    // The limit is on the whole line, path included, so the quoted token has to be cut.
    EXPECT_LT(Errors()[0].size(), 1000u);
}

// A process killed at any point of its writes leaves one complete state on disk.
TEST_F(Prefs, KillNineDuringWritesAlwaysLeavesACompleteFile) {
    std::filesystem::path dir = MemoryFolder("sdprefs-kill");
    std::string padding(1500, 'x');  // a file of several blocks, so that a torn write would show
    // -1 stands for no value seen yet. lastSeen carries the newest n on disk from one check to the
    // next.
    int lastSeen = -1, firstRunEnd = -1;
    KillDuringWrites(
        20,
        [&](int) {
            // The child makes its own log and store, so each run opens the file that the run
            // before it left behind.
            Log log;
            Preferences p(dir, log);
            // Each run carries on from the disk. The first finds no "n", gets -1 and starts at 0,
            // so it ends at 999; a run that finds 1412 starts at 1413. The numbers therefore only
            // rise from run to run.
            int start = p.GetInt("n", -1) + 1;
            for (int i = start; i < start + 1000; ++i) {
                // All three values come from the same i and are saved together, so a file that
                // mixed two saves would disagree with itself.
                p.SetInt("n", i);
                p.SetFloat("half", static_cast<float>(i) * 0.5f);
                p.SetString("check", "v" + std::to_string(i) + padding);
                // _exit ends the child without running the test framework's code a second time. In
                // the run that is not killed, the status 3 fails the case.
                if (!p.Save()) ::_exit(3);
            }
        },
        [&](int run, bool killed) {
            // A missing file is accepted only as long as none has been seen.
            if (!std::filesystem::exists(dir / "prefs.json")) {
                ASSERT_EQ(lastSeen, -1) << "run " << run << ": the file vanished";
                return;
            }
            Preferences::Entries e;
            std::string error;
            ASSERT_TRUE(Preferences::Parse(ReadFile(dir / "prefs.json"), e, error))
                << "run " << run << ": " << error;
            int n = std::get<int>(e.at("n"));
            // An exact comparison is fine: 21 runs of 1000 values keep n below 21000, where a
            // float holds every half exactly.
            EXPECT_EQ(std::get<float>(e.at("half")), static_cast<float>(n) * 0.5f) << "run " << run;
            EXPECT_EQ(std::get<std::string>(e.at("check")), "v" + std::to_string(n) + padding)
                << "run " << run;
            // Equal is allowed, since a run may be killed before its first save is complete. A
            // smaller n would mean that a finished save was lost.
            EXPECT_GE(n, lastSeen) << "run " << run << ": a write went missing";
            lastSeen = n;
            if (!killed) firstRunEnd = n;
        });
    EXPECT_EQ(firstRunEnd, 999) << "the run that was not killed wrote all its values";
    // A name with "unreadable" would show that some run had found the file damaged, set it aside
    // and started over.
    for (auto& f : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(f.path().filename().string().find("unreadable"), std::string::npos) << f.path();
    std::filesystem::remove_all(dir);
}

}  // namespace
