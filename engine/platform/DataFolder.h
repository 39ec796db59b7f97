#pragma once
// The user data folder: preferences, the log file, the SDK stand-ins' state.
#include <filesystem>
#include <string>

namespace eng {

// `$XDG_DATA_HOME/stuntdrive` when XDG_DATA_HOME is an absolute path, else `~/.local/share/stuntdrive`;
// the current folder's `stuntdrive-data` when neither can be found. `--data-dir` overrides it (the app).
std::filesystem::path DefaultDataFolder();

// Creates the folder (and its parents) readable by the user alone. False with `error` set when it cannot.
bool EnsureDataFolder(const std::filesystem::path& folder, std::string& error);

}  // namespace eng
