/*
 * Exercises data, line and log files on a real temporary folder: names already taken by something
 * else, torn or oversized files, open permissions and failing disks. The table-driven tests give
 * each case a fresh TempDir, so no case sees another's leftovers. Faults go in through a FaultyOps
 * object shared with the writer under test, which lets a test break the disk and heal it while the
 * same writer stays in use. Results are then judged by the bytes and modes found on disk as well
 * as by the writer's own error text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "engine/platform/DataFile.h"
#include "engine/platform/LineFile.h"
#include "engine/platform/LogFile.h"
#include "tests/engine/platform/DiskFaults.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using namespace eng::test;
namespace fs = std::filesystem;

namespace {

// Follows links, and keeps the setuid, setgid and sticky bits along with the permissions while
// dropping the file type. EXPECT is used because ASSERT cannot return from a function with a
// result; after a failed stat the zeroed struct yields 0.
mode_t Mode(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// Whatever someone left at the name of a data file: it is refused at once, never waited on, never
// written through.
TEST(DataFile, ALinkAFifoOrAFolderAtItsNameIsRefusedWithoutWaiting) {
    // The maker gets both paths, but only the link uses the target. The last field is the wording
    // the error must contain, so each kind of obstacle has to be told apart, not just refused.
    struct Fixture {
        const char* name;
        std::function<void(const fs::path& at, const fs::path& target)> make;
        const char* found;
    } fixtures[] = {
        {"a FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
         "a FIFO"},
        {"a link to someone else's file",
         [](const fs::path& at, const fs::path& t) { fs::create_symlink(t, at); }, "a symbolic link"},
        {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }, "a folder"},
    };
    // Wraps three different interfaces so that each hands back its error as a string. A plain
    // blocking open of a FIFO would wait for the other end, so an opener that waits shows up as a
    // hung test.
    struct Opener {
        const char* name;
        std::function<std::string(const fs::path&)> open;  // the error
    } openers[] = {
        {"read",
         [](const fs::path& f) {
             std::string text, error;
             EXPECT_FALSE(ReadDataFile(f, 1024, text, error));
             return error;
         }},
        {"append",
         [](const fs::path& f) {
             LineFile lines(f);
             EXPECT_FALSE(lines.Append("{}"));
             return lines.error();
         }},
        {"log",
         [](const fs::path& f) {
             FileSink sink(f, {"header"});
             EXPECT_FALSE(sink.ok());
             return sink.error();
         }},
    };
    for (auto& fixture : fixtures)
        for (auto& opener : openers) {
            SCOPED_TRACE(std::string(fixture.name) + ", " + opener.name);
            TempDir tmp;
            fs::path at = tmp.path() / "data.jsonl", target = tmp.path() / "target";
            WriteFile(target, "keep me\n");
            // Read before the obstacle is made, and compared rather than fixed, since a new file's
            // mode depends on the umask. Appending tightens a file to 0600, and doing that through
            // the link would change the target even if no byte were written.
            mode_t mode = Mode(target);
            fixture.make(at, target);
            std::string error = opener.open(at);
            EXPECT_NE(error.find(fixture.found), std::string::npos) << error;
            EXPECT_EQ(ReadFile(target), "keep me\n");
            EXPECT_EQ(Mode(target), mode) << "the target's mode is not touched either";
        }
}

TEST(DataFile, AReplaceRemovesWhatSitsAtItsTemporaryNameInsteadOfWritingThroughIt) {
    TempDir tmp;
    fs::path file = tmp.path() / "state.json", target = tmp.path() / "target";
    WriteFile(target, "keep me\n");
    // Plants a link exactly where the replacement will put its temporary file. Opening that name
    // without removing it first would send the new content into the target.
    fs::create_symlink(target, TempFileFor(file));
    std::string error;
    ASSERT_TRUE(AtomicReplace(file, "{}\n", RealFileOps(), error)) << error;
    EXPECT_EQ(ReadFile(file), "{}\n");
    EXPECT_EQ(ReadFile(target), "keep me\n");
    // ReadFile would follow a link and still see the right text, so the type is taken with
    // symlink_status, which does not follow.
    EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
}

TEST(DataFile, AFileTooLargeIsRefusedBeforeItIsRead) {
    TempDir tmp;
    fs::path file = tmp.path() / "huge";
    WriteFile(file, "x");
    // The cast matters: 8 << 30 does not fit in a 32-bit int.
    fs::resize_file(file, std::uintmax_t{8} << 30);  // sparse: 8 GiB that take no room
    std::string text, error;
    EXPECT_FALSE(ReadDataFile(file, 4096, text, error));
    EXPECT_EQ(error, "larger than the cap of 4096 bytes");
    EXPECT_TRUE(text.empty());
}

TEST(LineFile, ATornLastLineIsCutBeforeTheNextIsAppended) {
    struct Case {
        const char* name;
        std::string before;
        std::string after;  // once {"n":1} was appended
        // Bytes dropped from the end, back to just after the last newline. The torn {"ti counts 4;
        // with no newline at all the cut reaches the start of the file.
        std::uintmax_t cut;
    } cases[] = {
        {"a new file", "", "{\"n\":1}\n", 0},
        {"whole lines", "{\"n\":0}\n", "{\"n\":0}\n{\"n\":1}\n", 0},
        {"a torn line after whole ones", "{\"n\":0}\n{\"ti", "{\"n\":0}\n{\"n\":1}\n", 4},
        {"nothing but a torn line", "{\"ti", "{\"n\":1}\n", 4},
        {"a torn line longer than a read", "{\"n\":0}\n" + std::string(10000, 'x'), "{\"n\":0}\n{\"n\":1}\n",
         10000},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        fs::path file = tmp.path() / "events.jsonl";
        // An empty string means the file does not exist yet, so this case also covers its
        // creation.
        if (!c.before.empty()) WriteFile(file, c.before);
        LineFile lines(file);
        ASSERT_TRUE(lines.Append("{\"n\":1}")) << lines.error();
        EXPECT_EQ(ReadFile(file), c.after);
        EXPECT_EQ(lines.cutBytes(), c.cut);
    }
}

TEST(LineFile, AFailedAppendLeavesOnlyWholeLinesAndTheNextOneWorksAgain) {
    std::vector<WriteFault> faults = {
        {"disk full part-way through the line", [](FaultyOps& o) { o.failWrite = ENOSPC; }},
        {"I/O error part-way through the line", [](FaultyOps& o) { o.failWrite = EIO; }},
        {"a write that takes nothing", [](FaultyOps& o) { o.zeroWrite = true; }},
        {"the file cannot be opened", [](FaultyOps& o) { o.failOpen = [](const char*) { return ENOSPC; }; }},
    };
    for (auto& fault : faults) {
        SCOPED_TRACE(fault.name);
        TempDir tmp;
        fs::path file = tmp.path() / "calls.jsonl";
        WriteFile(file, "{\"n\":0}\n");
        // The LineFile shares this object, so resetting it below heals the disk under the same
        // instance, without reopening anything by hand.
        auto ops = std::make_shared<FaultyOps>();
        fault.put(*ops);
        LineFile lines(file, {}, ops);
        // The line is 513 bytes long. Whatever part of it reached the disk has to be gone again
        // when Append returns false.
        EXPECT_FALSE(lines.Append("{\"method\":\"" + std::string(500, 'x') + "\"}"));
        EXPECT_NE(lines.error().find(file.string()), std::string::npos) << lines.error();
        EXPECT_EQ(ReadFile(file), "{\"n\":0}\n");
        *ops = FaultyOps{};
        ASSERT_TRUE(lines.Append("{\"n\":2}")) << lines.error();
        EXPECT_EQ(ReadFile(file), "{\"n\":0}\n{\"n\":2}\n") << "no line glued onto a torn one";
    }
}

TEST(LineFile, FilesAreTheUsersAlone) {
    TempDir tmp;
    fs::path folder = tmp.path() / "analytics", file = folder / "events.jsonl";
    LineFile fresh(file);
    ASSERT_TRUE(fresh.Append("{}"));
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(file), 0600u);
    // Left open by an earlier build.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // A second instance meets a folder and file that already exist, so the modes must be tightened
    // on use and not just set at creation.
    LineFile again(file);
    ASSERT_TRUE(again.Append("{}"));
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(file), 0600u);
}

TEST(LogFile, TroubleIsToldOnceAndTheGapIsMarkedWhenItEnds) {
    TempDir tmp;
    fs::path file = tmp.path() / "stuntdrive.log";
    WriteFile(file, "the last run's log\n");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    auto ops = std::make_shared<FaultyOps>();
    std::vector<std::string> told;
    // Opening replaces the last run's log and tightens its mode; the header lines go in first. The
    // callback collects what the sink reports about itself, apart from the log.
    FileSink sink(file, {"Stuntdrive 1.0", "seed: 1"}, ops, [&](const std::string& t) { told.push_back(t); });
    ASSERT_TRUE(sink.ok()) << sink.error();
    EXPECT_EQ(Mode(file), 0600u);
    sink.Write({LogLevel::Info, "before", {}});
    // Set only after the header and one line are written, so the failure hits a sink that was
    // working.
    ops->failWrite = ENOSPC;
    for (int i = 0; i < 100; ++i)
        sink.Write({LogLevel::Info, "lost " + std::to_string(i), {}});
    // A hundred failed writes give one message. The ASSERT also guards the index on the next line.
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("No space left on device"), std::string::npos) << told[0];
    *ops = FaultyOps{};
    sink.Write({LogLevel::Error, "after", {}});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[1].find("written again"), std::string::npos) << told[1];
    // The gap marker is written before the first line that succeeds, so it sits where the lines
    // were lost, with their count and the cause.
    EXPECT_EQ(ReadFile(file),
              "Stuntdrive 1.0\nseed: 1\n[info] before\n[warning] 100 log lines are missing here: cannot "
              "append to " +
                  file.string() + ": No space left on device\n[error] after\n");
}

}  // namespace
