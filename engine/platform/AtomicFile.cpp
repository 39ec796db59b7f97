#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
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

namespace {
std::string Reason(int err) {
    return std::generic_category().message(err);
}
}  // namespace

std::filesystem::path TempFileFor(const std::filesystem::path& file) {
    return file.string() + ".tmp-" + std::to_string(::getpid());
}

bool AtomicReplace(const std::filesystem::path& file, std::string_view data, FileOps& ops,
                   std::string& error) {
    std::filesystem::path temp = TempFileFor(file);
    auto fail = [&](const std::string& step, int err, int fd) {
        if (fd >= 0) ops.Close(fd);
        ::unlink(temp.c_str());
        error = step + " " + temp.string() + ": " + Reason(err);
        return false;
    };
    int fd = ops.Open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return fail("cannot create", errno, -1);
    ::fchmod(fd, 0600);  // a stale temporary file may have had other permissions
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ops.Write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail("cannot write", n < 0 ? errno : EIO, fd);
        done += static_cast<std::size_t>(n);
    }
    if (ops.Fsync(fd) != 0) return fail("cannot sync", errno, fd);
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

bool ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                   std::string& error) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        error = Reason(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        error = "not a regular file";
        return false;
    }
    out.clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = Reason(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > maxBytes) {
            ::close(fd);
            error = "larger than " + std::to_string(maxBytes) + " bytes";
            return false;
        }
    }
    ::close(fd);
    return true;
}

}  // namespace eng
