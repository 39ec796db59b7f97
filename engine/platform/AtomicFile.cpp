/*
 * Writes a whole file under a temporary name and moves it over the old one in a single rename.
 * AtomicReplace sends the create, write, sync, close and rename steps through a FileOps, whose
 * methods are virtual so that a caller can substitute failing ones. The order matters: the data is
 * synced before the rename, so the final name does not come to point at contents that never
 * reached the disk. RemoveTempFiles clears leftovers of interrupted runs.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace eng {

int FileOps::Open(const char* path, int flags, int mode) {
    return ::open(path, flags, mode);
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
int FileOps::Rename(const char* from, const char* to) {
    return ::rename(from, to);
}
int FileOps::Mkdir(const char* path, int mode) {
    return ::mkdir(path, static_cast<mode_t>(mode));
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
    // Kept in the same folder, because rename cannot cross file systems: "a.txt" in process 42
    // becomes "a.txt.tmp-42".
    return file.string() + ".tmp-" + std::to_string(::getpid());
}

void RemoveTempFiles(const std::filesystem::path& file) {
    std::error_code ec;
    std::string name = file.filename().string() + ".tmp";
    std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    for (auto it = std::filesystem::directory_iterator(folder, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::string n = it->path().filename().string();
        // The dash is part of the match, so for "a" the entry "a.tmp-42" goes while "a.tmpl"
        // stays.
        if (n == name || n.rfind(name + "-", 0) == 0) {
            std::error_code removeEc;
            std::filesystem::remove(it->path(), removeEc);  // a link goes, its target stays
        }
    }
}

bool AtomicReplace(const std::filesystem::path& file, std::string_view data, FileOps& ops,
                   std::string& error) {
    std::filesystem::path temp = TempFileFor(file);
    // The error number comes in as a value, taken before Close and unlink can change errno. An fd
    // of -1 means there is nothing to close.
    auto fail = [&](const std::string& step, int err, int fd) {
        if (fd >= 0) ops.Close(fd);
        ::unlink(temp.c_str());
        error = step + " " + temp.string() + ": " + Reason(err);
        return false;
    };
    // A fresh file of our own: O_EXCL refuses anything that appears at the name after the unlink.
    ::unlink(temp.c_str());
    int fd = ops.Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return fail("cannot create", errno, -1);
    ::fchmod(fd, 0600);  // whatever the umask
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ops.Write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes sets no errno, so EIO stands in for it; a short write just
        // advances done and the loop goes on.
        if (n <= 0) return fail("cannot write", n < 0 ? errno : EIO, fd);
        done += static_cast<std::size_t>(n);
    }
    if (ops.Fsync(fd) != 0) return fail("cannot sync", errno, fd);
    // Passes -1 because a descriptor must not be closed again after close has reported an error.
    if (ops.Close(fd) != 0) return fail("cannot close", errno, -1);
    if (ops.Rename(temp.c_str(), file.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        error = "cannot rename " + temp.string() + " to " + file.string() + ": " + Reason(err);
        return false;
    }
    // The new file is in place; syncing the folder makes the rename itself durable. A folder that cannot
    // be synced (some file systems refuse) only weakens that, so it is not a failure.
    std::filesystem::path folder =
        file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ops.Fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace eng
