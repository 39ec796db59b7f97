#pragma once
// Where the running program lies, as the system tells it.
#include <filesystem>

namespace eng {

// The folder of the running program's executable (SDL's base path: /proc/self/exe on Linux, the app's
// folder elsewhere); empty when the system cannot tell.
std::filesystem::path ProgramFolder();

}  // namespace eng
