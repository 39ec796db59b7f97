#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "engine/platform/DataFolder.h"
#include "tests/support/EngineFixture.h"

using namespace eng;

namespace {

// Sets an environment variable for the scope of a case, and puts the old value back.
class EnvVar {
  public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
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

TEST(DataFolder, IsCreatedForTheUserAlone) {
    eng::test::TempDir tmp;
    auto folder = tmp.path() / "a" / "b" / "stuntdrive";
    std::string error;
    ASSERT_TRUE(EnsureDataFolder(folder, error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(EnsureDataFolder(folder, error)) << "an existing folder is fine";
    std::ofstream(tmp.path() / "file") << "x";
    EXPECT_FALSE(EnsureDataFolder(tmp.path() / "file" / "sub", error));
    EXPECT_NE(error.find("cannot create the data folder"), std::string::npos) << error;
}

}  // namespace
