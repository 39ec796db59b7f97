// Where the user data folder is: SDL's preferences path gives the folder the game has always used on
// Linux, so no player's progress moves.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "engine/platform/DataFolder.h"
#include "engine/platform/SystemFolders.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for the life of the object.
class EnvVar {
  public:
    EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolderPlace, XdgDataHomeWhenAbsoluteElseUnderHomeElseTheCurrentFolder) {
    enum class Xdg { Absolute, Unset, Relative, Empty };
    const struct {
        const char* name;
        Xdg xdg;
        bool home;
        const char* under;  // the folder, inside the case's own HOME or XDG_DATA_HOME
    } cases[] = {
        {"XDG_DATA_HOME set", Xdg::Absolute, true, "xdg/stuntdrive"},
        {"only HOME", Xdg::Unset, true, "home/.local/share/stuntdrive"},
        {"XDG_DATA_HOME relative", Xdg::Relative, true, "home/.local/share/stuntdrive"},
        {"XDG_DATA_HOME empty", Xdg::Empty, true, "home/.local/share/stuntdrive"},
        {"neither", Xdg::Unset, false, nullptr},
    };
    for (const auto& c : cases) {
        eng::test::TempDir dir;
        std::optional<std::string> xdg;
        if (c.xdg == Xdg::Absolute) xdg = (dir.path() / "xdg").string();
        if (c.xdg == Xdg::Relative) xdg = "relative/data";
        if (c.xdg == Xdg::Empty) xdg = "";
        EnvVar a("XDG_DATA_HOME", xdg),
            b("HOME", c.home ? std::optional((dir.path() / "home").string()) : std::nullopt);
        const fs::path folder = c.under ? dir.path() / c.under : fs::current_path() / "stuntdrive-data";
        const fs::path system = c.under ? folder : fs::path();
        // Said first without making it (--help), then found as a run finds it (SDL makes it).
        EXPECT_EQ(DefaultDataFolder(/*make=*/false), folder) << c.name;
        EXPECT_EQ(UserDataFolder("stuntdrive", false), system) << c.name;
        EXPECT_FALSE(c.under && fs::exists(folder)) << c.name << ": made while only asked where it is";
        EXPECT_EQ(UserDataFolder("stuntdrive"), system) << c.name;
        EXPECT_EQ(DefaultDataFolder(), folder) << c.name;
    }
    EXPECT_FALSE(fs::exists("relative")) << "a relative XDG_DATA_HOME made a folder here";
}

}  // namespace
