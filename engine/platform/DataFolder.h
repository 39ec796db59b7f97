#pragma once
// The user data folder: preferences, the log file, the SDK stand-ins' state.
#include <filesystem>
#include <string>

namespace eng {

class FileOps;

// The system's user data folder for the game (UserDataFolder, SDL's preferences path): on Linux
// `$XDG_DATA_HOME/stuntdrive` when XDG_DATA_HOME is an absolute path, else `~/.local/share/stuntdrive`; the
// app's internal storage on Android. The current folder's `stuntdrive-data` when the system has none.
// `--data-dir` overrides it (the app). With `make` false nothing is made while finding it (UserDataFolder).
std::filesystem::path DefaultDataFolder(bool make = true);

// Creates the folder (and its parents) readable by the user alone; an existing one of the user's that
// others may read is closed to them (a shared folder, one with the sticky bit such as /tmp, is left as it
// is), and `note`, if given, says so. False with `error` naming the real cause when it cannot be used.
// The folders below it are opened and made by OpenFolderOf (DataFile.h), never through a link.
bool EnsureDataFolder(const std::filesystem::path& folder, std::string& error);
bool EnsureDataFolder(const std::filesystem::path& folder, std::string& error, FileOps& ops,
                      std::string* note = nullptr);

}  // namespace eng
