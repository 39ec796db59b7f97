/*
 * Checks where DefaultDataFolder places the game's files and what EnsureDataFolder does to the
 * folder it is handed. The first case changes the environment through EnvVar, which restores it
 * before the next row runs. The other two use a fresh temporary folder for each row. One compares
 * the resulting mode and the note; the other makes the call fail, through a real obstacle or a
 * failure put in with FaultyOps, and looks for the cause and the path in the error.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include "engine/platform/DataFolder.h"
#include "tests/engine/platform/DiskFaults.h"
#include "tests/support/EngineFixture.h"

using namespace eng;

namespace {

// Sets an environment variable for the scope of a case, and puts the old value back.
class EnvVar {
  public:
    // A null value unsets the variable. The old value is copied before the change, since setenv
    // may invalidate the pointer that getenv gave.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An old_ without a value means the variable was not set, so it is unset again rather than
    // left as an empty string.
    ~EnvVar() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolder, FollowsXdgDataHomeElseTheHomeFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    } cases[] = {
        {"/data/xdg", "/home/anna", "/data/xdg/stuntdrive"},
        {nullptr, "/home/anna", "/home/anna/.local/share/stuntdrive"},
        {"relative/path", "/home/anna", "/home/anna/.local/share/stuntdrive"},
        {"", "/home/anna", "/home/anna/.local/share/stuntdrive"},
    };
    for (auto& c : cases) {
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(DefaultDataFolder().string(), c.expected) << (c.xdg ? c.xdg : "(unset)");
    }
}

TEST(DataFolder, IsTheUsersAlone) {
    struct Case {
        const char* name;
        mode_t existing;  // 0: the folder is made
        mode_t expected;
    } cases[] = {
        {"made", 0, 0700},
        {"already private", 0700, 0700},
        {"open to others", 0755, 0700},
        {"open to everyone", 0777, 0700},
        {"shared with the sticky bit, like /tmp", 01777, 01777},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::test::TempDir tmp;
        auto folder = tmp.path() / "a" / "b" / "stuntdrive";
        // With 0 the parents "a" and "b" are missing as well, so the call has to make the whole
        // chain. Otherwise chmod sets the mode exactly, which creation alone would not, as the
        // umask cuts it.
        if (c.existing) {
            std::filesystem::create_directories(folder);
            ASSERT_EQ(::chmod(folder.c_str(), c.existing), 0);
        }
        std::string error, note;
        ASSERT_TRUE(EnsureDataFolder(folder, error, eng::RealFileOps(), &note)) << error;
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0);
        // 07777 drops the file type but keeps the sticky bit, which the 01777 row needs.
        EXPECT_EQ(st.st_mode & 07777, c.expected);
        // A folder that was changed is said to be, naming it and both modes.
        if (c.existing && c.existing != c.expected) {
            char modes[64];
            std::snprintf(modes, sizeof modes, "(mode %04o; it is now 0700", c.existing);
            EXPECT_NE(note.find(folder.string()), std::string::npos) << note;
            EXPECT_NE(note.find(modes), std::string::npos) << note;
        } else {
            EXPECT_EQ(note, "");
        }
    }
}

TEST(DataFolder, AFolderThatCannotBeUsedNamesTheRealCause) {
    struct Case {
        const char* name;
        // Sets up the obstacle under the temporary folder, or a fault in the ops, and returns the
        // folder to ask for.
        std::function<std::filesystem::path(const std::filesystem::path&, eng::test::FaultyOps&)> make;
        const char* cause;
    } cases[] = {
        {"a read-only file system",
         [](const std::filesystem::path& tmp, eng::test::FaultyOps& ops) {
             ops.failMkdir = EROFS;
             return tmp / "stuntdrive";
         },
         "Read-only file system"},
        {"a file where a parent folder should be",
         [](const std::filesystem::path& tmp, eng::test::FaultyOps&) {
             eng::test::WriteFile(tmp / "file", "x");
             return tmp / "file" / "sub";
         },
         "Not a directory"},
        {"a file where the folder should be",
         [](const std::filesystem::path& tmp, eng::test::FaultyOps&) {
             eng::test::WriteFile(tmp / "file", "x");
             return tmp / "file";
         },
         "Not a directory"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::test::TempDir tmp;
        eng::test::FaultyOps ops;
        auto folder = c.make(tmp.path(), ops);
        std::string error;
        EXPECT_FALSE(EnsureDataFolder(folder, error, ops));
        EXPECT_NE(error.find(c.cause), std::string::npos) << error;
        EXPECT_NE(error.find(folder.string()), std::string::npos) << error;
    }
}

}  // namespace
