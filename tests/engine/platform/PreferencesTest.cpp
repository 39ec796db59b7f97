#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "engine/platform/Preferences.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using namespace eng::test;

namespace {

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

// The write path with failures put in, and a count of the files it replaced.
struct FaultyOps : FileOps {
    std::function<int(const char*)> failOpen;
    int failWrite = 0, failFsync = 0, failRename = 0;  // errno to give, 0: none
    int renames = 0;
    int Open(const char* path, int flags, int mode) override {
        if (int e = failOpen ? failOpen(path) : 0) return errno = e, -1;
        return FileOps::Open(path, flags, mode);
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        if (failWrite) {
            // Half goes down before the disk fills up.
            if (size > 1) return FileOps::Write(fd, data, size / 2);
            return errno = failWrite, -1;
        }
        return FileOps::Write(fd, data, size);
    }
    int Fsync(int fd) override {
        struct stat st {};
        if (failFsync && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) return errno = failFsync, -1;
        return FileOps::Fsync(fd);
    }
    int Rename(const char* from, const char* to) override {
        if (failRename) return errno = failRename, -1;
        ++renames;
        return FileOps::Rename(from, to);
    }
};

class Prefs : public EngineFixture {
  protected:
    std::filesystem::path folder = dataDir.path() / "stuntdrive";
    std::filesystem::path file = folder / "prefs.json";
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        for (auto& l : capture->Lines())
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> FilesInFolder() const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(Prefs, KeysHoldOneTypedValueAndWrongTypesReadTheDefault) {
    Preferences p(folder, engine.log());
    EXPECT_FALSE(p.HasKey("Totalcash"));
    EXPECT_EQ(p.GetInt("Lives", 3), 3);
    EXPECT_EQ(p.GetString("myName"), "");
    p.SetInt("Totalcash", 1250);
    p.SetString("myName", "Anna");
    p.SetFloat("volume", 0.5f);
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
    p.SetString("Totalcash", "lots");
    EXPECT_EQ(p.GetInt("Totalcash", -5), -5) << "setting another type replaces the value";
    p.DeleteKey("myName");
    EXPECT_FALSE(p.HasKey("myName"));
    p.DeleteAll();
    EXPECT_TRUE(p.entries().empty());
}

TEST_F(Prefs, ValuesSurviveARestartExactly) {
    const std::string badUtf8 = "A\xff\xfe";
    {
        Preferences p(folder, engine.log());
        p.SetInt("max", 2147483647);
        p.SetInt("min", -2147483647 - 1);
        p.SetFloat("third", 1.0f / 3.0f);
        p.SetFloat("tiny", 1e-38f);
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
    EXPECT_EQ(p.GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(p.GetFloat("tiny"), 1e-38f);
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
    p.SetInt("Totalcash", 500);
    p.SetInt("Help", 1);
    p.SetInt("Help", 0);
    Frames(1);
    EXPECT_EQ(ops->renames, 2) << "several changes in a frame make one write";
    p.SetString("app_version_last_seen", "0.1.0");
    EXPECT_TRUE(p.Save());
    EXPECT_EQ(ops->renames, 3) << "flush writes at once";
    Frames(1);
    EXPECT_EQ(ops->renames, 3);
    EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"prefs.json"});
}

TEST_F(Prefs, AFailedWriteKeepsThePreviousFileAndRetriesAtTheNextChange) {
    struct Case {
        const char* name;
        std::function<void(FaultyOps&)> fault;
    } cases[] = {
        {"disk full while writing", [](FaultyOps& o) { o.failWrite = ENOSPC; }},
        {"I/O error at the sync", [](FaultyOps& o) { o.failFsync = EIO; }},
        {"the rename fails", [](FaultyOps& o) { o.failRename = EIO; }},
        {"the temporary file cannot be made",
         [](FaultyOps& o) { o.failOpen = [](const char*) { return EACCES; }; }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        capture->Clear();
        auto ops = std::make_shared<FaultyOps>();
        Preferences p(folder, engine.log(), ops);
        p.SetInt("Totalcash", 100);
        ASSERT_TRUE(p.Save());
        std::string before = ReadFile(file);

        c.fault(*ops);
        p.SetInt("Totalcash", 200);
        p.EndOfFrame();
        EXPECT_EQ(ReadFile(file), before) << "the previous file stays whole";
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find("could not save " + file.string()), std::string::npos) << Errors()[0];
        EXPECT_EQ(FilesInFolder(), std::vector<std::string>{"prefs.json"}) << "no temporary file is left";
        EXPECT_TRUE(p.dirty());
        p.EndOfFrame();
        EXPECT_EQ(Errors().size(), 1u) << "no retry, and no new error, until something changes";

        *ops = FaultyOps{};
        p.SetInt("Help", 1);
        p.EndOfFrame();
        EXPECT_FALSE(p.dirty());
        Preferences again(folder, engine.log());
        EXPECT_EQ(again.GetInt("Totalcash"), 200) << "the retry carries the failed change too";
        EXPECT_EQ(again.GetInt("Help"), 1);
    }
}

TEST_F(Prefs, AnUnreadableFileIsSetAsideAndTheGameStartsFromDefaults) {
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"garbage", "this is not json"},
        {"truncated", R"({"format": 1, "ints": {"Totalcash": 12)"},
        {"empty", ""},
        {"a newer format", R"({"format": 2, "ints": {}})"},
        {"a value of the wrong type", R"({"format": 1, "ints": {"Totalcash": "12"}})"},
        {"an int out of range", R"({"format": 1, "ints": {"Totalcash": 99999999999}})"},
        {"a key stored twice", R"({"format": 1, "ints": {"a": 1}, "strings": {"a": "x"}})"},
        {"nested too deep", R"({"format": 1, "ints": {"a": [[[[[1]]]]]}})"},
        {"not UTF-8", std::string("{\"format\": 1, \"strings\": {\"a\": \"\xff\"}}")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        WriteFile(file, c.text);
        capture->Clear();
        Preferences p(folder, engine.log());
        EXPECT_TRUE(p.entries().empty());
        EXPECT_EQ(p.GetInt("Totalcash"), 0);
        auto files = FilesInFolder();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].rfind("prefs.json.unreadable-", 0), 0u) << files[0];
        EXPECT_EQ(ReadFile(folder / files[0]), c.text) << "set aside as it was, never deleted";
        ASSERT_EQ(Errors().size(), 1u);
        EXPECT_NE(Errors()[0].find((folder / files[0]).string()), std::string::npos) << Errors()[0];
        p.SetInt("Totalcash", 5);
        ASSERT_TRUE(p.Save());
        EXPECT_EQ(FilesInFolder().size(), 2u);
    }
    // A second bad file gets a name of its own.
    WriteFile(file, "bad again");
    { Preferences p(folder, engine.log()); }
    WriteFile(file, "and again");
    { Preferences p(folder, engine.log()); }
    EXPECT_EQ(FilesInFolder().size(), 3u);
}

// A process killed at any point of its writes leaves one complete state on disk.
TEST_F(Prefs, KillNineDuringWritesAlwaysLeavesACompleteFile) {
    // Memory-backed when possible: a thousand fsyncs on a disk take long.
    TempDir shm;
    std::filesystem::path base =
        std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm") : shm.path();
    std::filesystem::path dir = base / ("sdprefs-kill-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::mt19937 rng(12345);
    std::string padding(1500, 'x');  // a file of several blocks, so that a torn write would show
    int lastSeen = -1;
    // The first run writes all its values and shows how long a thousand writes take; the others are
    // killed at a random moment of that span.
    const int kKilledRuns = 20;
    std::chrono::microseconds span{0};
    for (int run = 0; run <= kKilledRuns; ++run) {
        auto began = std::chrono::steady_clock::now();
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log log;
            Preferences p(dir, log);
            int start = p.GetInt("n", -1) + 1;
            for (int i = start; i < start + 1000; ++i) {
                p.SetInt("n", i);
                p.SetFloat("half", static_cast<float>(i) * 0.5f);
                p.SetString("check", "v" + std::to_string(i) + padding);
                if (!p.Save()) ::_exit(3);
            }
            ::_exit(0);
        }
        bool killed = run > 0;
        int expectedFinal = lastSeen + 1000;
        if (killed) {
            ::usleep(static_cast<useconds_t>(
                std::uniform_int_distribution<long>(0, static_cast<long>(span.count()))(rng)));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!killed) {
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_EQ(WEXITSTATUS(status), 0);
            span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                         began);
        }
        if (!std::filesystem::exists(dir / "prefs.json")) {
            ASSERT_EQ(lastSeen, -1) << "run " << run << ": the file vanished";
            continue;
        }
        Preferences::Entries e;
        std::string error;
        ASSERT_TRUE(Preferences::Parse(ReadFile(dir / "prefs.json"), e, error))
            << "run " << run << ": " << error;
        int n = std::get<int>(e.at("n"));
        EXPECT_EQ(std::get<float>(e.at("half")), static_cast<float>(n) * 0.5f) << "run " << run;
        EXPECT_EQ(std::get<std::string>(e.at("check")), "v" + std::to_string(n) + padding) << "run " << run;
        EXPECT_GE(n, lastSeen) << "run " << run << ": a write went missing";
        lastSeen = n;
        if (!killed) {
            EXPECT_EQ(n, expectedFinal) << "the last run wrote all its values";
        }
    }
    for (auto& f : std::filesystem::directory_iterator(dir))
        EXPECT_EQ(f.path().filename().string().find("unreadable"), std::string::npos) << f.path();
    std::filesystem::remove_all(dir);
}

}  // namespace
