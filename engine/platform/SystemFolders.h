#pragma once
// The folders the system gives a program: where it lies, and where it keeps its user's data.
#include <filesystem>

namespace eng {

// The folder of the running program's executable (SDL's base path: /proc/self/exe on Linux, the app's
// folder elsewhere); empty when the system cannot tell.
std::filesystem::path ProgramFolder();

// The folder the system keeps a program's user data in (SDL's preferences path for the app `name`, which
// SDL makes when it is missing): on Linux `$XDG_DATA_HOME/<name>` when XDG_DATA_HOME is an absolute path,
// else `~/.local/share/<name>`; the app's internal storage on Android. Empty when the system has none.
// With `make` false it only says where the folder is: on Linux nothing is made (a run that plays in a
// folder of its own, or --help, must leave the player's alone).
std::filesystem::path UserDataFolder(const char* name, bool make = true);

}  // namespace eng
