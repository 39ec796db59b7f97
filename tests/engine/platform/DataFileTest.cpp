/*
 * Checks that files in the data folder are read, appended to, replaced, set aside and logged to
 * without harm when the disk fails or something unexpected sits at their name. The table tests
 * give each case its own temporary folder, plant the trouble, run one call, then compare the error
 * text with the contents, and often the modes, left on disk. Tests of disk faults share one
 * FaultyOps object with the writer, so a fault can be set or lifted while the writer lives.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <map>

#include "engine/core/Log.h"
#include "engine/platform/DataFile.h"
#include "engine/platform/LineFile.h"
#include "engine/platform/LogFile.h"
#include "tests/engine/platform/DiskFaults.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using namespace eng::test;
namespace fs = std::filesystem;

namespace {

// Follows links, so for a link it gives the target's mode. The mask keeps the permission bits with
// setuid, setgid and sticky, and drops the file type. A failed stat is recorded as a test failure
// and yields 0, since the struct starts zeroed.
mode_t Mode(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

// Whatever someone left at the name of a data file: it is refused at once, never waited on, never
// written through.
TEST(DataFile, ALinkAFifoOrAFolderAtItsNameIsRefusedWithoutWaiting) {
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
    struct Opener {
        const char* name;
        // These return a string, and the ASSERT macros can only be used in functions returning
        // void, so the checks inside are EXPECT and the error is returned for the caller to
        // compare.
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
             // The sink opens its file while it is constructed, so the refusal shows without a
             // line being written.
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
            // Taken before anything is planted or opened, so the later comparison holds whatever
            // umask the test runs under.
            mode_t mode = Mode(target);
            fixture.make(at, target);
            std::string error = opener.open(at);
            EXPECT_NE(error.find(fixture.found), std::string::npos) << error;
            EXPECT_EQ(ReadFile(target), "keep me\n");
            EXPECT_EQ(Mode(target), mode) << "the target's mode is not touched either";
        }
}

// Names, contents and modes of everything in a folder, to show that nothing there changed.
std::map<std::string, std::pair<std::string, mode_t>> Snapshot(const fs::path& folder) {
    std::map<std::string, std::pair<std::string, mode_t>> out;
    // The iterator does not descend into linked folders by default, and lstat describes a link
    // itself, so a link is recorded as an entry with empty contents. Keys are relative to the
    // folder, which lets two snapshots be compared as whole maps: a file added, removed or renamed
    // shows as well as a changed one.
    for (auto& e : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        ::lstat(e.path().c_str(), &st);
        out[e.path().lexically_relative(folder).string()] = {
            S_ISREG(st.st_mode) ? ReadFile(e.path()) : std::string(), st.st_mode & 07777};
    }
    return out;
}

// A folder below the data folder that is a link (or not a folder at all) is refused by its name, by
// every way the data folder is written and read, and whatever lies where it points stays as it was.
TEST(DataFile, ALinkInPlaceOfAFolderIsRefusedByNameAndNothingOutsideIsTouched) {
    struct Entry {
        const char* name;
        std::function<void(const fs::path& at, const fs::path& outside)> make;
        const char* found;
    } entries[] = {
        {"a link to a folder outside",
         [](const fs::path& at, const fs::path& outside) { fs::create_directory_symlink(outside, at); },
         "is a symbolic link, which is not followed"},
        {"a link to a folder outside, one level up",
         [](const fs::path& at, const fs::path& outside) {
             // Here sub/state.json would lead to elsewhere/state.json, which does not exist. A
             // writer that followed the link would therefore leave a new file, where the entry
             // above would have it change an existing one.
             fs::create_directory_symlink(outside.parent_path(), at);
         },
         "is a symbolic link, which is not followed"},
        {"a file", [](const fs::path& at, const fs::path&) { WriteFile(at, "x"); }, "is not a folder"},
    };
    struct Writer {
        const char* name;
        std::function<std::string(const fs::path& data)> run;  // the error
    } writers[] = {
        {"append",
         [](const fs::path& data) {
             LineFile lines(DataPath(data, "sub/events.jsonl"));
             EXPECT_FALSE(lines.Append("{}"));
             return lines.error();
         }},
        {"replace",
         [](const fs::path& data) {
             std::string error;
             EXPECT_FALSE(AtomicReplace(DataPath(data, "sub/state.json"), "{}\n", RealFileOps(), error));
             return error;
         }},
        {"read",
         [](const fs::path& data) {
             std::string text, error;
             // A refused folder must not pass for a missing file, even when the link leads to a
             // place without a state.json; a caller could otherwise take it for a fresh start.
             EXPECT_FALSE(DataFileMissing(DataPath(data, "sub/state.json")));
             EXPECT_FALSE(ReadDataFile(DataPath(data, "sub/state.json"), 1024, text, error));
             return error;
         }},
        {"set aside",
         [](const fs::path& data) {
             fs::path aside;
             std::string error;
             EXPECT_FALSE(SetAsideFile(DataPath(data, "sub/state.json"), aside, error));
             return error;
         }},
        {"remove temporary files",
         [](const fs::path& data) {
             RemoveTempFiles(DataPath(data, "sub/state.json"));
             // The call reports no error, so this text is only a filler that the check of the
             // message skips. What counts for this row is that state.json.tmp-1 outside survives
             // in the snapshot.
             return std::string("is a symbolic link, which is not followed / is not a folder");
         }},
    };
    for (auto& entry : entries)
        for (auto& writer : writers) {
            SCOPED_TRACE(std::string(entry.name) + ", " + writer.name);
            TempDir tmp;
            fs::path data = tmp.path() / "stuntdrive", outside = tmp.path() / "elsewhere" / "sub";
            fs::create_directories(data);
            fs::create_directories(outside);
            // Wider than the 0700 and 0600 that the data folder's own files get, so a writer that
            // tightened modes through the link would show in the snapshot.
            ASSERT_EQ(::chmod(outside.c_str(), 0755), 0);
            WriteFile(outside / "events.jsonl", "{\"theirs\":1}\n");
            WriteFile(outside / "state.json", "theirs");
            WriteFile(outside / "state.json.tmp-1", "theirs too");
            ASSERT_EQ(::chmod((outside / "state.json").c_str(), 0644), 0);
            entry.make(data / "sub", outside);
            // Must come after the entry is planted and before the writer runs, so that the writer
            // is the only thing that could make the two snapshots differ.
            auto before = Snapshot(tmp.path() / "elsewhere");
            std::string error = writer.run(data);
            EXPECT_EQ(Snapshot(tmp.path() / "elsewhere"), before);
            if (std::string(writer.name) != "remove temporary files") {
                EXPECT_NE(error.find("the folder " + (data / "sub").string() + " " + entry.found),
                          std::string::npos)
                    << error;
            }
        }
}

// A file with a second name may be anyone's: appending or truncating it would change theirs too.
TEST(DataFile, AFileWithOtherNamesIsSetAsideAndNeverWrittenThrough) {
    struct Writer {
        const char* name;
        std::function<void(const fs::path& file)> run;
        // Empty means that the contents are not compared, as for the log.
        std::string after;  // what the data folder's file then holds
    } writers[] = {
        {"append",
         [](const fs::path& f) {
             LineFile lines(f);
             ASSERT_TRUE(lines.Append("{\"n\":1}")) << lines.error();
             // Searching backwards from position 0 can only match at the start, so a result of 0
             // means that the name begins with this prefix; what follows it is left open.
             EXPECT_EQ(lines.setAside().filename().string().rfind("data.jsonl.foreign-", 0), 0u)
                 << lines.setAside();
         },
         "{\"n\":1}\n"},
        {"log",
         [](const fs::path& f) {
             std::vector<std::string> told;
             // The callback is passed at construction because the file is set aside while the sink
             // opens, before a line is written.
             FileSink sink(f, {"header"}, nullptr, [&](const std::string& t) { told.push_back(t); });
             ASSERT_TRUE(sink.ok()) << sink.error();
             ASSERT_EQ(told.size(), 1u);
             EXPECT_NE(told[0].find("hard links"), std::string::npos) << told[0];
         },
         ""},
        {"replace",
         [](const fs::path& f) {
             std::string error;
             ASSERT_TRUE(AtomicReplace(f, "{}\n", RealFileOps(), error)) << error;
         },
         "{}\n"},
        {"read",
         [](const fs::path& f) {
             std::string text, error;
             EXPECT_FALSE(ReadDataFile(f, 1024, text, error));
             EXPECT_NE(error.find("2 hard links"), std::string::npos) << error;
         },
         "{\"theirs\":1}\n"},
    };
    for (auto& w : writers) {
        SCOPED_TRACE(w.name);
        TempDir tmp;
        fs::path theirs = tmp.path() / "theirs.jsonl", file = tmp.path() / "data" / "data.jsonl";
        fs::create_directories(file.parent_path());
        WriteFile(theirs, "{\"theirs\":1}\n");
        ASSERT_EQ(::chmod(theirs.c_str(), 0644), 0);
        // Both names now lead to one file, so a write in place through either would change what
        // the other shows.
        fs::create_hard_link(theirs, file);
        w.run(file);
        EXPECT_EQ(ReadFile(theirs), "{\"theirs\":1}\n");
        EXPECT_EQ(Mode(theirs), 0644u);
        if (!w.after.empty()) {
            EXPECT_EQ(ReadFile(file), w.after);
        }
        // After a write the name in the data folder must have a file to itself, with a count of 1.
        // After the refused read both names still share one file, so the count stays 2.
        EXPECT_EQ(fs::hard_link_count(file), std::string(w.name) == "read" ? 2u : 1u)
            << "a read leaves it for its owner (the preferences set it aside, see PreferencesTest)";
    }
}

TEST(DataFile, AFileSetAsideIsTheUsersAloneAndKeptByteForByte) {
    TempDir tmp;
    fs::path file = tmp.path() / "state.json";
    WriteFile(file, "damaged");
    // Starts open to everyone, so the 0600 expected below can only come from setting the file
    // aside.
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    fs::path aside;
    std::string error;
    ASSERT_TRUE(SetAsideFile(file, aside, error)) << error;
    EXPECT_EQ(aside.parent_path(), tmp.path());
    EXPECT_EQ(aside.filename().string().rfind("state.json.unreadable-", 0), 0u) << aside;
    EXPECT_EQ(ReadFile(aside), "damaged");
    EXPECT_EQ(Mode(aside), 0600u);
    EXPECT_FALSE(fs::exists(file));
}

// Unlike the reads of data files above, this one follows a link, since the path was given by name.
// Errors are compared whole, and a success must leave the error empty.
TEST(DataFile, AScriptThatIsNotARegularFileIsNamedAsSuch) {
    TempDir tmp;
    fs::path fifo = tmp.path() / "script.json", file = tmp.path() / "real.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WriteFile(file, "{}");
    fs::create_symlink(file, tmp.path() / "link.json");
    struct Case {
        fs::path path;
        bool ok;
        const char* error;
    } cases[] = {
        {fifo, false, "not a regular file (a FIFO)"},
        {tmp.path(), false, "not a regular file (a folder)"},
        {"/dev/null", false, "not a regular file (a device)"},
        {tmp.path() / "missing.json", false, "No such file or directory"},
        {tmp.path() / "link.json", true, ""},  // the player's own name for it: followed
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path.string());
        std::string text, error;
        EXPECT_EQ(ReadNamedFile(c.path, 1024, text, error), c.ok);
        EXPECT_EQ(error, c.error);
    }
}

TEST(DataFile, AReplaceRemovesWhatSitsAtItsTemporaryNameInsteadOfWritingThroughIt) {
    TempDir tmp;
    fs::path file = tmp.path() / "state.json", target = tmp.path() / "target";
    WriteFile(target, "keep me\n");
    // Relies on TempFileFor giving the same name that AtomicReplace then uses. If the two
    // differed, the link would never be met and the test would pass without showing a thing.
    fs::create_symlink(target, TempFileFor(file));
    std::string error;
    ASSERT_TRUE(AtomicReplace(file, "{}\n", RealFileOps(), error)) << error;
    EXPECT_EQ(ReadFile(file), "{}\n");
    EXPECT_EQ(ReadFile(target), "keep me\n");
    // Looks at the name itself without following it, so a link moved into place would be seen as a
    // link even though its contents read correctly.
    EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
}

TEST(DataFile, AFileTooLargeIsRefusedBeforeItIsRead) {
    TempDir tmp;
    fs::path file = tmp.path() / "huge";
    WriteFile(file, "x");
    // The shift needs the wide type: 8 << 30 is 8589934592, which does not fit in a 32-bit int.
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
        // Bytes dropped from the end of the file, counted back to the last newline: the torn {"ti
        // is 4 bytes, and with no newline at all the whole file goes.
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
        // An empty text stands for no file at all, so the first case also covers creating it.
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
        // Shared with the LineFile, so assigning a fresh FaultyOps below lifts the fault under the
        // same writer.
        auto ops = std::make_shared<FaultyOps>();
        fault.put(*ops);
        LineFile lines(file, {}, ops);
        EXPECT_FALSE(lines.Append("{\"method\":\"" + std::string(500, 'x') + "\"}"));
        EXPECT_NE(lines.error().find(file.string()), std::string::npos) << lines.error();
        // Whatever part of the long line reached the disk must be gone again, leaving exactly the
        // line that was there before.
        EXPECT_EQ(ReadFile(file), "{\"n\":0}\n");
        *ops = FaultyOps{};
        // The same object is used on purpose: a failed append must not leave it unusable, nor
        // leave an old offset that would put the next line in the wrong place.
        ASSERT_TRUE(lines.Append("{\"n\":2}")) << lines.error();
        EXPECT_EQ(ReadFile(file), "{\"n\":0}\n{\"n\":2}\n") << "no line glued onto a torn one";
    }
}

TEST(LineFile, FilesAreTheUsersAlone) {
    TempDir tmp;
    fs::path folder = tmp.path() / "analytics", file = folder / "events.jsonl";
    // Neither the folder nor the file exists yet, so the first append makes both, and the modes
    // checked next are those they are created with.
    LineFile fresh(file);
    ASSERT_TRUE(fresh.Append("{}"));
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(file), 0600u);
    // Left open by an earlier build.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    // A second writer opens what already exists, and has to bring 0755 down to 0700 and 0644 down
    // to 0600 instead of keeping what it finds.
    LineFile again(file);
    ASSERT_TRUE(again.Append("{}"));
    EXPECT_EQ(Mode(folder), 0700u);
    EXPECT_EQ(Mode(file), 0600u);
}

TEST(LogFile, TroubleIsToldOnceAndTheGapIsMarkedWhenItEnds) {
    TempDir tmp;
    fs::path file = tmp.path() / "stuntdrive.log";
    // This text is absent from the log expected at the end, so opening the sink must start the log
    // afresh, and must tighten the mode as well.
    WriteFile(file, "the last run's log\n");
    ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
    auto ops = std::make_shared<FaultyOps>();
    std::vector<std::string> told;
    FileSink sink(file, {"Stuntdrive 1.0", "seed: 1"}, ops, [&](const std::string& t) { told.push_back(t); });
    ASSERT_TRUE(sink.ok()) << sink.error();
    EXPECT_EQ(Mode(file), 0600u);
    sink.Write({LogLevel::Info, "before", {}});
    // The fault stays on until the object is reset, so each of the 100 writes below meets it, yet
    // only the first may be told.
    ops->failWrite = ENOSPC;
    for (int i = 0; i < 100; ++i)
        sink.Write({LogLevel::Info, "lost " + std::to_string(i), {}});
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find("No space left on device"), std::string::npos) << told[0];
    *ops = FaultyOps{};
    // The first write after the fault has to put two lines in the file: the mark with the count of
    // lost lines, then its own. That order keeps the gap where it happened, between "before" and
    // "after".
    sink.Write({LogLevel::Error, "after", {}});
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(told[1].find("written again"), std::string::npos) << told[1];
    // The whole file is compared, which also shows that no piece of a lost line stayed behind.
    EXPECT_EQ(ReadFile(file),
              "Stuntdrive 1.0\nseed: 1\n[info] before\n[warning] 100 log lines are missing here: cannot "
              "append to " +
                  file.string() + ": No space left on device\n[error] after\n");
}

}  // namespace
