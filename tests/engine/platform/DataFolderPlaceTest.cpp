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
    eng::test::TempDir xdg, home;
    const std::string x = xdg.path().string(), h = home.path().string();
    const struct {
        const char* name;
        std::optional<std::string> xdg, home;
        fs::path folder;
    } cases[] = {
        {"XDG_DATA_HOME set", x, h, xdg.path() / "stuntdrive"},
        {"only HOME", std::nullopt, h, home.path() / ".local/share/stuntdrive"},
        {"XDG_DATA_HOME relative", std::string("relative/data"), h, home.path() / ".local/share/stuntdrive"},
        {"XDG_DATA_HOME empty", std::string(), h, home.path() / ".local/share/stuntdrive"},
        {"neither", std::nullopt, std::nullopt, fs::current_path() / "stuntdrive-data"},
    };
    for (const auto& c : cases) {
        EnvVar a("XDG_DATA_HOME", c.xdg), b("HOME", c.home);
        EXPECT_EQ(DefaultDataFolder(), c.folder) << c.name;
        const bool system = c.home.has_value();
        EXPECT_EQ(UserDataFolder("stuntdrive"), system ? c.folder : fs::path()) << c.name;
    }
    EXPECT_FALSE(fs::exists("relative")) << "a relative XDG_DATA_HOME made a folder here";
}

}  // namespace
