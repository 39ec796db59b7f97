#include "engine/platform/ProgramFolder.h"

#include <SDL.h>

namespace eng {

std::filesystem::path ProgramFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::filesystem::path folder(base);
    SDL_free(base);
    // SDL ends the path with a separator; the folder is the same without it.
    return folder.has_filename() ? folder : folder.parent_path();
}

}  // namespace eng
