/*
 * Writes a file by way of a temporary one beside it, and clears away temporary files left behind.
 * AtomicReplace opens the target's folder once and names everything relative to that descriptor.
 * It then goes through create, write, sync, close and rename in that order, and a failed step
 * removes the temporary file. Most of these calls go through FileOps, whose base class passes them
 * straight to the system.
 */
#include "engine/platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/platform/DataFile.h"

namespace eng {

int FileOps::OpenAt(int dir, const char* name, int flags, int mode) {
    return ::openat(dir, name, flags, mode);
}
ssize_t FileOps::Write(int fd, const void* data, size_t size) {
    return ::write(fd, data, size);
}
int FileOps::Fsync(int fd) {
    return ::fsync(fd);
}
int FileOps::Close(int fd) {
    return ::close(fd);
}
int FileOps::RenameAt(int dir, const char* from, const char* to) {
    return ::renameat(dir, from, dir, to);
}
int FileOps::MkdirAt(int dir, const char* name, int mode) {
    return ::mkdirat(dir, name, static_cast<mode_t>(mode));
}

FileOps& RealFileOps() {
    static FileOps ops;
    return ops;
}

namespace {
std::string Reason(int err) {
    return std::generic_category().message(err);
}
}  // namespace

std::filesystem::path TempFileFor(const std::filesystem::path& file) {
    // Only a suffix is added, so the temporary file lies in the target's folder and rename stays
    // within one file system. "a.json" in process 4711 gives "a.json.tmp-4711".
    return file.string() + ".tmp-" + std::to_string(::getpid());
}

void RemoveTempFiles(const DataPath& file) {
    std::string error;
    UniqueFd dir = OpenFolderOf(file, false, RealFileOps(), error);
    if (!dir) return;
    // closedir also closes the descriptor its stream was made from. The listing gets a duplicate,
    // so dir stays valid for unlinkat.
    int listing = ::dup(dir.get());
    DIR* d = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (!d) {
        if (listing >= 0) ::close(listing);
        return;
    }
    const std::string name = file.name() + ".tmp";
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        // The hyphen is part of the prefix: for "a.json", "a.json.tmp-12" goes but "a.json.tmpl"
        // stays.
        if (n == name || n.rfind(name + "-", 0) == 0)
            ::unlinkat(dir.get(), n.c_str(), 0);  // a link goes, its target stays
    }
    ::closedir(d);
}

bool AtomicReplace(const DataPath& file, std::string_view data, FileOps& ops, std::string& error,
                   ReplaceOptions options) {
    UniqueFd dir = OpenFolderOf(file, options.makeFolders, ops, error);
    if (!dir) return false;
    const std::string name = file.name();
    // The bare name is for calls relative to dir; temp below is the same file with its full path,
    // for messages.
    const std::string tempName = TempFileFor(name).string();
    const std::filesystem::path temp = TempFileFor(file.full());
    // err is a parameter because the close and unlink in here may change errno. Pass fd as -1 when
    // there is nothing left to close.
    auto fail = [&](const std::string& step, int err, int fd) {
        if (fd >= 0) ops.Close(fd);
        ::unlinkat(dir.get(), tempName.c_str(), 0);
        error = step + " " + temp.string() + ": " + Reason(err);
        return false;
    };
    if (options.onlyOverRegular) {
        struct stat st {};
        // A name that does not exist makes fstatat fail, which is fine: there is nothing to
        // protect.
        if (::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(st.st_mode)) {
            error = "its name holds " + NotOwnRegularFile(st) + "; that is left as it is";
            return false;
        }
    }
    // A fresh file of our own: O_EXCL refuses anything that appears at the name after the unlink.
    ::unlinkat(dir.get(), tempName.c_str(), 0);
    int fd = ops.OpenAt(dir.get(), tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                        options.mode);
    if (fd < 0) return fail("cannot create", errno, -1);
    if (options.mode == 0600) ::fchmod(fd, 0600);  // whatever the umask
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ops.Write(fd, data.data() + done, data.size() - done);
        // A signal before any byte was written is no failure, so the same piece is tried again. A
        // short write moves done forward, and the loop sends the rest.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("cannot write", n < 0 ? errno : EIO, fd);
        done += static_cast<std::size_t>(n);
    }
    // Must come before the rename: otherwise a power loss could leave the new name on contents
    // that never reached the disk.
    if (ops.Fsync(fd) != 0) return fail("cannot sync", errno, fd);
    // Passes -1 on failure, since Linux releases the descriptor even when close reports an error,
    // and a second close could hit one reused by another thread.
    if (ops.Close(fd) != 0) return fail("cannot close", errno, -1);
    if (ops.RenameAt(dir.get(), tempName.c_str(), name.c_str()) != 0) {
        int err = errno;
        ::unlinkat(dir.get(), tempName.c_str(), 0);
        error = "cannot rename " + temp.string() + " to " + file.string() + ": " + Reason(err);
        return false;
    }
    // The new file is in place; syncing the folder makes the rename itself durable. A folder that cannot
    // be synced (some file systems refuse) only weakens that, so it is not a failure.
    ops.Fsync(dir.get());
    return true;
}

}  // namespace eng
