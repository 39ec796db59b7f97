#include "engine/platform/SystemFolders.h"

#include <SDL.h>

#include <cstdlib>

namespace eng {

namespace {

// SDL ends its paths with a separator; the folder is the same without it.
std::filesystem::path Folder(char* sdlPath) {
    if (!sdlPath) return {};
    std::filesystem::path folder(sdlPath);
    SDL_free(sdlPath);
    return folder.has_filename() ? folder : folder.parent_path();
}

}  // namespace

std::filesystem::path ProgramFolder() {
    return Folder(SDL_GetBasePath());
}

std::filesystem::path UserDataFolder(const char* name, bool make) {
#if defined(__linux__) && !defined(__ANDROID__)
    // By the XDG rules a relative (or empty) XDG_DATA_HOME names no folder and the data goes under HOME,
    // and with no absolute HOME there is no such folder; SDL would take either as a folder relative to
    // wherever the program was started, and make it there.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    const bool xdgUsable = xdg && xdg[0] == '/', homeUsable = home && home[0] == '/';
    if (!xdgUsable && !homeUsable) return {};
    if (xdg && !xdgUsable) return std::filesystem::path(home) / ".local" / "share" / name;
    // What SDL answers on Linux, without its making the folder.
    if (!make)
        return xdgUsable ? std::filesystem::path(xdg) / name
                         : std::filesystem::path(home) / ".local" / "share" / name;
#endif
    std::filesystem::path folder = Folder(SDL_GetPrefPath("", name));
    return folder.is_absolute() ? folder : std::filesystem::path();
}

}  // namespace eng
