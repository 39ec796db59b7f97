/*
 * Opens, reads and sets aside files whose type and size are not taken for granted. ReadDataFile
 * gets its descriptor from OpenDataFile, which accepts regular files alone, and then enforces a
 * byte cap both before and during reading. SetAsideFile gives a damaged file a new, unused name so
 * that a fresh one can be written. Failures come back as text in the error argument, not as
 * exceptions thrown here.
 */
#include "engine/platform/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "engine/platform/AtomicFile.h"

namespace eng {

namespace {

std::string Reason(int err) {
    return std::generic_category().message(err);
}

// What sits at `file` when it is not a regular file; empty when it is one (or nothing is there).
std::string NotRegular(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISLNK(st.st_mode)) return "a symbolic link, which is not followed";
    if (S_ISFIFO(st.st_mode)) return "a FIFO, not a regular file";
    if (S_ISDIR(st.st_mode)) return "a folder, not a regular file";
    if (S_ISSOCK(st.st_mode)) return "a socket, not a regular file";
    return "a device, not a regular file";
}

// UTC keeps the stamp independent of the local time zone; its 15 characters fit the buffer easily.
std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

int OpenDataFile(const std::filesystem::path& file, int flags, int mode, FileOps& ops, std::string& error) {
    int fd = ops.Open(file.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd < 0) {
        // Saved first, since the lstat below may overwrite errno.
        int err = errno;
        // ELOOP for a link, ENXIO for a FIFO without a reader, EISDIR: name the thing itself.
        struct stat st {};
        std::string kind = ::lstat(file.c_str(), &st) == 0 ? NotRegular(st) : std::string();
        error = kind.empty() ? Reason(err) : kind;
        return -1;
    }
    struct stat st {};
    // Asks the descriptor, not the path, so the object checked is the one that was opened even if
    // the name has since been given to another.
    if (::fstat(fd, &st) != 0) {
        error = Reason(errno);
        ops.Close(fd);
        return -1;
    }
    // Needed after a successful open too: with O_NONBLOCK a FIFO opens for reading at once, and a
    // folder opens read-only.
    if (std::string kind = NotRegular(st); !kind.empty()) {
        error = kind;
        ops.Close(fd);
        return -1;
    }
    return fd;
}

bool ReadDataFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                  std::string& error) {
    int fd = OpenDataFile(file, O_RDONLY, 0, RealFileOps(), error);
    if (fd < 0) return false;
    auto fail = [&](std::string why) {
        ::close(fd);
        error = std::move(why);
        return false;
    };
    auto tooLarge = "larger than the cap of " + std::to_string(maxBytes) + " bytes";
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(Reason(errno));
    // A file of exactly maxBytes is accepted.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return fail(tooLarge);
    // Until here a failure leaves out as the caller passed it; a failure in the loop below leaves
    // it partly filled.
    out.clear();
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(Reason(errno));
        if (n == 0) break;
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > maxBytes) return fail(tooLarge);  // it grew while being read
    }
    ::close(fd);
    return true;
}

bool SetAsideFile(const std::filesystem::path& file, std::filesystem::path& aside, std::string& error) {
    std::string base = file.string() + ".unreadable-" + Stamp();
    aside = base;
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link counts as a taken name. The
    // second file within the same second gets "-2", the next "-3".
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n)
        aside = base + "-" + std::to_string(n);
    std::filesystem::rename(file, aside, ec);
    if (!ec) return true;
    // The copy reads through a link, so only a regular file is copied.
    struct stat st {};
    // The comma expression stores the rename's error and returns false. That same error is
    // reported if the copy fails as well.
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return error = ec.message(), false;
    std::error_code copyEc;
    std::filesystem::copy_file(file, aside, copyEc);
    // After a copy the original is still at its old name.
    if (!copyEc) return true;
    error = ec.message();
    return false;
}

std::string ClipForLog(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[cut] exists because the text is longer than maxBytes. With "aé" (3 bytes) and a cap of
    // 2, the cut would split the é, so it steps back to 1.
    std::size_t cut = maxBytes;
    // Not inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "… (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace eng
