/*
 * Picks the path of the user's data folder and, in a separate call, makes sure it is a folder
 * closed to others. That call looks at the path, makes it if missing, looks again, then insists on
 * a folder. The mode is tightened last, from the owner and mode bits just read.
 */
#include "engine/platform/DataFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "engine/platform/AtomicFile.h"
#include "engine/platform/SystemFolders.h"

namespace eng {

std::filesystem::path DefaultDataFolder(bool make) {
    // The system's folder for the app (on Linux the one the game has always used).
    if (std::filesystem::path folder = UserDataFolder("stuntdrive", make); !folder.empty()) return folder;
    return std::filesystem::current_path() / "stuntdrive-data";
}

bool EnsureDataFolder(const std::filesystem::path& folder, std::string& error) {
    return EnsureDataFolder(folder, error, RealFileOps());
}

bool EnsureDataFolder(const std::filesystem::path& folder, std::string& error, FileOps& ops,
                      std::string* note) {
    auto fail = [&](const std::string& what, int err) {
        error = what + " " + folder.string() + ": " + std::generic_category().message(err);
        return false;
    };
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        // Only a missing path leads to creation; any other cause is reported as it stands.
        if (errno != ENOENT) return fail("cannot use the data folder", errno);
        std::error_code ec;
        const std::filesystem::path parent = folder.parent_path();
        if (!parent.empty()) std::filesystem::create_directories(parent, ec);
        if (ec) return fail("cannot create the data folder", ec.value());
        if (ops.MkdirAt(AT_FDCWD, folder.c_str(), 0700) == 0) {
            // The folder's own name reaches the disk too, or a power loss could take all of it away.
            int up = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (up >= 0) {
                ops.Fsync(up);
                ::close(up);
            }
        } else if (int err = errno; err != EEXIST) {
            return fail("cannot create the data folder", err);
        }
        // EEXIST was let through because another process may have made the name in between. This
        // second look fills st for the checks below.
        if (::stat(folder.c_str(), &st) != 0) return fail("cannot use the data folder", errno);
    }
    if (!S_ISDIR(st.st_mode)) return fail("cannot use the data folder", ENOTDIR);
    // For example 0755 & 077 leaves 055, so the mode becomes 0700. The chmod stands before the
    // test of note, so the folder is closed even when no note is wanted.
    if ((st.st_mode & 077) && st.st_uid == ::geteuid() && !(st.st_mode & S_ISVTX) &&
        ::chmod(folder.c_str(), st.st_mode & 07700) == 0 && note) {
        char modes[40];
        std::snprintf(modes, sizeof modes, "%04o; it is now %04o", st.st_mode & 07777, st.st_mode & 07700);
        *note = "the data folder " + folder.string() + " was open to others (mode " + modes +
                ", the user's alone)";
    }
    return true;
}

}  // namespace eng
