#include "engine/platform/DataFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <system_error>

namespace eng {

std::filesystem::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg) / "stuntdrive";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "share" / "stuntdrive";
    return std::filesystem::current_path() / "stuntdrive-data";
}

bool EnsureDataFolder(const std::filesystem::path& folder, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    if (!folder.parent_path().empty()) std::filesystem::create_directories(folder.parent_path(), ec);
    if (::mkdir(folder.c_str(), 0700) != 0 && !std::filesystem::is_directory(folder, ec)) {
        error = "cannot create the data folder " + folder.string() + ": " +
                std::generic_category().message(errno);
        return false;
    }
    return true;
}

}  // namespace eng
