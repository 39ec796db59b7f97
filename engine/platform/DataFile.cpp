/*
 * Opens, reads and sets aside data files without following links below the data folder.
 * OpenFolderOf walks from the root to the file's folder one descriptor at a time, and the other
 * functions that take a DataPath work relative to the descriptor it returns. What was opened is
 * then checked through its own descriptor, so a name that changes meanwhile cannot mislead the
 * check. OpenFolderOf leaves the cause of a failure in errno, which DataFileMissing depends on.
 * ReadNamedFile stands apart: it takes a plain path and follows links.
 */
#include "engine/platform/DataFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/DataFolder.h"

namespace eng {

namespace {

std::string Reason(int err) {
    return std::generic_category().message(err);
}

// What sits at a name when it is not a regular file; empty when it is one.
std::string NotRegular(const struct stat& st) {
    // Each text below names the kind before its comma, and ReadNamedFile cuts there. Keep that
    // form when adding one.
    if (S_ISREG(st.st_mode)) return {};
    if (S_ISLNK(st.st_mode)) return "a symbolic link, which is not followed";
    if (S_ISFIFO(st.st_mode)) return "a FIFO, not a regular file";
    if (S_ISDIR(st.st_mode)) return "a folder, not a regular file";
    if (S_ISSOCK(st.st_mode)) return "a socket, not a regular file";
    return "a device, not a regular file";
}

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    // UTC, so the names do not jump with the local time zone. Two calls in one second give the
    // same text, which SetAsideIn allows for.
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// A folder of the user's that others may open is closed to them; a shared one (the sticky bit, as /tmp
// has) is left as it is.
void CloseToOthers(int dir) {
    struct stat st {};
    // Keeps the owner's bits and the set-id bits and drops the rest: 0755 becomes 0700, 02775
    // becomes 02700. Folders of another user are not touched.
    if (::fstat(dir, &st) == 0 && (st.st_mode & 077) && st.st_uid == ::geteuid() && !(st.st_mode & S_ISVTX))
        ::fchmod(dir, st.st_mode & 07700);
}

// A set-aside file is the user's to look at alone, unless it is also someone else's (other names).
void MakePrivate(int dir, const std::string& name) {
    struct stat st {};
    if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return;
    // Permissions belong to the file and not to the name, so changing them on a file with several
    // links would change it for the other names too.
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || st.st_uid != ::geteuid()) return;
    if ((st.st_mode & 07777) != 0600) ::fchmodat(dir, name.c_str(), 0600, AT_SYMLINK_NOFOLLOW);
}

// Copies a regular file of `dir` to a new file of the user's alone beside it.
bool CopyWithin(int dir, const std::string& from, const std::string& to) {
    // O_NONBLOCK keeps the open from waiting if the name turns out to be a FIFO; the fstat below
    // then refuses it.
    UniqueFd in(::openat(dir, from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!in || ::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // O_EXCL makes this fail if the name was taken since SetAsideIn chose it.
    UniqueFd out(::openat(dir, to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out) return false;
    ::fchmod(out.get(), 0600);
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        // A write may take only part of the block, so the rest is sent from where it stopped.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out.get(), buffer + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return false;
            done += w;
        }
    }
}

bool SetAsideIn(int dir, const DataPath& file, std::filesystem::path& aside, std::string& error,
                std::string_view why) {
    const std::string name = file.name();
    const std::string base = name + "." + std::string(why) + "-" + Stamp();
    std::string asideName = base;
    struct stat st {};
    // rename would silently replace an existing file, so a free name is sought first: base, then
    // base-2, base-3 and so on.
    for (int n = 2; ::fstatat(dir, asideName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0; ++n)
        asideName = base + "-" + std::to_string(n);
    aside = file.full().parent_path() / asideName;
    if (::renameat(dir, name.c_str(), dir, asideName.c_str()) == 0) {
        MakePrivate(dir, asideName);
        return true;
    }
    // Saved now because the copy below makes calls that overwrite errno. If the copy fails too,
    // the message gives the reason the rename failed. A successful copy leaves the original at its
    // name.
    int err = errno;
    // Only a regular file is copied: reading anything else may block or read through a link.
    if (CopyWithin(dir, name, asideName)) return true;
    ::unlinkat(dir, asideName.c_str(), 0);
    error = Reason(err);
    return false;
}

}  // namespace

// The file's own folder becomes the root, so there are no subfolders to walk: "/a/b.txt" splits
// into "/a" and "b.txt", and a bare "b.txt" gets the root ".".
DataPath::DataPath(std::filesystem::path file)
    : root(file.has_parent_path() ? file.parent_path() : std::filesystem::path(".")),
      relative(file.filename()) {}

// Folders named in rel are walked and checked one by one by OpenFolderOf; those in r are opened as
// given.
DataPath::DataPath(std::filesystem::path r, std::filesystem::path rel)
    : root(std::move(r)), relative(std::move(rel)) {}

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

std::string NotOwnRegularFile(const struct stat& st) {
    // The kind must be tested first, since folders commonly have more than one link and would
    // otherwise be described as hard-linked files.
    if (std::string kind = NotRegular(st); !kind.empty()) return kind;
    if (st.st_nlink > 1)
        return "a file with " + std::to_string(st.st_nlink) +
               " hard links (its contents are another name's too), which is not written through";
    return {};
}

UniqueFd OpenFolderOf(const DataPath& file, bool create, FileOps& ops, std::string& error) {
    if (file.relative.empty() || file.relative.is_absolute() || !file.relative.has_filename()) {
        error = file.string() + " is not a file below the data folder " + file.root.string();
        // Set by hand, as no system call failed here and callers may read errno after an empty
        // result.
        errno = EINVAL;
        return {};
    }
    if (create && !EnsureDataFolder(file.root, error, ops)) return {};
    // No O_NOFOLLOW here: the root itself may be a link, while the folders below it may not.
    UniqueFd dir(::open(file.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir) {
        int err = errno;
        error = "cannot open the data folder " + file.root.string() + ": " + Reason(err);
        errno = err;
        return {};
    }
    std::filesystem::path at = file.root;
    // For "saves/one/a.json" this opens "saves" from the root, then "one" from "saves". Holding
    // each descriptor means that renaming or swapping an outer folder cannot redirect the later
    // steps.
    for (const auto& part : file.relative.parent_path()) {
        const std::string p = part.string();
        if (p.empty() || p == ".") continue;
        at /= part;
        // Refused even where the path would come back inside, as in "a/../b".
        if (p == "..") {
            error = at.string() + " leaves the data folder";
            errno = EINVAL;
            return {};
        }
        const int flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        UniqueFd next(::openat(dir.get(), p.c_str(), flags));
        if (!next && errno == ENOENT && create) {
            if (ops.MkdirAt(dir.get(), p.c_str(), 0700) == 0) {
                ops.Fsync(dir.get());  // the new folder's name, so that a power loss cannot take it away
            } else if (errno != EEXIST) {
                int err = errno;
                error = "cannot create the folder " + at.string() + ": " + Reason(err);
                errno = err;
                return {};
            }
            next = UniqueFd(::openat(dir.get(), p.c_str(), flags));
        }
        if (!next) {
            int err = errno;
            struct stat st {};
            // The open error alone does not reliably tell a link from a plain file, so the name is
            // examined without following it, and errno is set to match what was found.
            if (::fstatat(dir.get(), p.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
                const bool link = S_ISLNK(st.st_mode);
                error = "the folder " + at.string() + " is " +
                        (link ? std::string("a symbolic link, which is not followed") : "not a folder");
                err = link ? ELOOP : ENOTDIR;
            } else {
                error = "cannot open the folder " + at.string() + ": " + Reason(err);
            }
            // Last step before returning, because the calls and string work above may have changed
            // errno.
            errno = err;
            return {};
        }
        // Applies to each folder below the root on every walk, including those for reading; the
        // root is not narrowed here.
        CloseToOthers(next.get());
        dir = std::move(next);
    }
    return dir;
}

int OpenDataFile(const DataPath& file, int flags, int mode, FileOps& ops, std::string& error,
                 UniqueFd* folder, std::filesystem::path* setAside) {
    // Folders are created only when the caller may create the file, so a plain read leaves no
    // empty folders behind.
    UniqueFd dir = OpenFolderOf(file, (flags & O_CREAT) != 0, ops, error);
    if (!dir) return -1;
    const std::string name = file.name();
    // The access mode is a value within a mask and not a single bit. O_RDONLY is 0 on Linux, so it
    // can only be recognised by comparing.
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    // Runs at most twice. The second round opens the name again after a hard-linked file was set
    // aside. If that was done by copying, the old file is still there, and first being false ends
    // the loop with an error.
    for (bool first = true;; first = false) {
        int fd = ops.OpenAt(dir.get(), name.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
        struct stat st {};
        if (fd < 0) {
            int err = errno;
            // ELOOP for a link, ENXIO for a FIFO without a reader, EISDIR: name the thing itself.
            std::string kind = ::fstatat(dir.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0
                                   ? NotOwnRegularFile(st)
                                   : std::string();
            error = kind.empty() ? Reason(err) : kind;
            return -1;
        }
        if (::fstat(fd, &st) != 0) {
            error = Reason(errno);
            ops.Close(fd);
            return -1;
        }
        std::string kind = NotOwnRegularFile(st);
        if (kind.empty()) {
            // The folder is handed over only on success, so the caller can go on working beside
            // the file. The returned descriptor is the caller's to close.
            if (folder) *folder = std::move(dir);
            return fd;
        }
        ops.Close(fd);
        // Another name of the same file may be anyone's: writing would change it there too.
        const bool foreign = S_ISREG(st.st_mode) && st.st_nlink > 1;
        if (!(foreign && writing && first)) {
            error = kind;
            return -1;
        }
        std::filesystem::path aside;
        std::string asideError;
        if (!SetAsideIn(dir.get(), file, aside, asideError, "foreign")) {
            error = kind + ", and it could not be set aside (" + asideError + ")";
            return -1;
        }
        if (setAside) *setAside = aside;
    }
}

namespace {
bool ReadAll(int fd, std::size_t maxBytes, std::string& out, std::string& error) {
    auto fail = [&](std::string why) {
        error = std::move(why);
        return false;
    };
    auto tooLarge = "larger than the cap of " + std::to_string(maxBytes) + " bytes";
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(Reason(errno));
    // Refuses a large file before reserving memory for it. The size is only a first check, and the
    // loop below applies the cap to the bytes that really arrive.
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return fail(tooLarge);
    out.clear();
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(Reason(errno));
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > maxBytes) return fail(tooLarge);  // it grew while being read
    }
}
}  // namespace

bool ReadDataFile(const DataPath& file, std::size_t maxBytes, std::string& out, std::string& error,
                  bool otherNamesOk) {
    // Accepts a file with several hard links, which OpenDataFile would refuse. Nothing is written,
    // so the other names cannot be affected; links and special files are still refused.
    if (otherNamesOk) {
        UniqueFd dir = OpenFolderOf(file, false, RealFileOps(), error);
        if (!dir) return false;
        UniqueFd fd(::openat(dir.get(), file.name().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        if (!fd) {
            // Kept before fstatat overwrites it. It is the reason given when the name holds a
            // regular file that could not be opened, for example for lack of permission.
            int err = errno;
            error = ::fstatat(dir.get(), file.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                            !S_ISREG(st.st_mode)
                        ? NotRegular(st)
                        : Reason(err);
            return false;
        }
        if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return error = NotRegular(st), false;
        return ReadAll(fd.get(), maxBytes, out, error);
    }
    UniqueFd fd(OpenDataFile(file, O_RDONLY, 0, RealFileOps(), error));
    return fd && ReadAll(fd.get(), maxBytes, out, error);
}

bool ReadNamedFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                   std::string& error) {
    // Looked at before it is opened: opening a device may do something of its own.
    struct stat st {};
    // stat follows links, unlike the checks on data files, so a link to a regular file is
    // accepted.
    if (::stat(file.c_str(), &st) != 0) return error = Reason(errno), false;
    if (!S_ISREG(st.st_mode)) {
        std::string kind = NotRegular(st);
        // Keeps the words up to the comma: "a FIFO, not a regular file" becomes "not a regular
        // file (a FIFO)".
        return error = "not a regular file (" + kind.substr(0, kind.find(',')) + ")", false;
    }
    UniqueFd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd) return error = Reason(errno), false;
    // Checked again on the open descriptor, since the path may lead elsewhere than it did at the
    // stat above.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return error = "not a regular file", false;
    return ReadAll(fd.get(), maxBytes, out, error);
}

bool DataFileMissing(const DataPath& file) {
    std::string error;
    UniqueFd dir = OpenFolderOf(file, false, RealFileOps(), error);
    // A missing folder means the file is missing too. Other failures, such as no permission or a
    // link in the way, give false, so a file that cannot be reached is not taken for one that does
    // not exist.
    if (!dir) return errno == ENOENT;
    struct stat st {};
    // The name is not followed, so a link that leads nowhere counts as present.
    return ::fstatat(dir.get(), file.name().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

bool SetAsideFile(const DataPath& file, std::filesystem::path& aside, std::string& error,
                  std::string_view why) {
    // Does not create folders: without the folder there is no file to move, and error says why.
    UniqueFd dir = OpenFolderOf(file, false, RealFileOps(), error);
    return dir && SetAsideIn(dir.get(), file, aside, error, why);
}

std::string ClipForLog(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return EscapeBytes(text);
    // The cut moves back while it points at a continuation byte. "café!" is 6 bytes; with a cap of
    // 4 it falls on the second byte of "é" and moves to 3, giving "caf… (6 bytes)".
    std::size_t cut = maxBytes;
    // Not inside a UTF-8 sequence.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    // maxBytes limits the text taken, not the result: the escapes, the ellipsis and the original
    // size come on top.
    return EscapeBytes(text.substr(0, cut)) + "… (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace eng
