#pragma once
// Opening the files of the data folder, which anyone with the user's rights may have changed: a link, a
// FIFO, a device, a second name of someone else's file or a file of gigabytes must give a clear error,
// never a hang, a write through the link or the whole file in memory.
#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class FileOps;

// A file of the data folder: the folder itself (named by the player or the platform, and reached through
// links if that is how it was named) and the path below it, every folder of which is opened without
// following a link. A bare path is a file directly in its folder.
struct DataPath {
    std::filesystem::path root, relative;

    DataPath(std::filesystem::path file);  // NOLINT(google-explicit-constructor): most files are bare
    DataPath(std::filesystem::path root, std::filesystem::path relative);
    std::filesystem::path full() const { return root / relative; }
    std::string string() const { return full().string(); }
    std::string name() const { return relative.filename().string(); }
};

// A descriptor closed with the object.
class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& o) noexcept : fd_(o.Release()) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept {
        if (this != &o) Reset(o.Release());
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int Release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void Reset(int fd = -1);

  private:
    int fd_ = -1;
};

// Opens the folder that holds `file`: the data folder, then each folder below it relative to the one
// before with O_NOFOLLOW | O_DIRECTORY, making the missing ones (0700) when `create` (the data folder
// too). A folder of the user's that others may open is closed to them. Empty with `error` naming what
// stood in the way (a link is refused by its name) and errno its cause.
UniqueFd OpenFolderOf(const DataPath& file, bool create, FileOps& ops, std::string& error);

// Opens `file` with `flags` (O_RDONLY, O_RDWR | O_APPEND | O_CREAT, …) inside its folder, without
// following a symbolic link at its name and without blocking on a FIFO, and only when it is a regular
// file with no other name. When writing, a file with other names (hard links) is someone else's too: it
// is set aside (`setAside` says where) and, with O_CREAT, a new one made. The descriptor, or -1 with
// `error` saying what was found there instead. `folder`, if given, receives the open folder.
int OpenDataFile(const DataPath& file, int flags, int mode, FileOps& ops, std::string& error,
                 UniqueFd* folder = nullptr, std::filesystem::path* setAside = nullptr);

// Reads a whole regular file of the data folder of at most maxBytes (its size is looked at before
// anything is read). False with `error` set otherwise. A file with other names is refused too, unless
// `otherNamesOk` (a file of the game's own assets, which an install may share between names).
bool ReadDataFile(const DataPath& file, std::size_t maxBytes, std::string& out, std::string& error,
                  bool otherNamesOk = false);

// True when nothing is at `file`: it, or a folder on its way, does not exist. Anything else there (a link
// included) is for the caller to open and report.
bool DataFileMissing(const DataPath& file);

// Reads a file the player named (a script): links are followed, as the name is theirs, but only a regular
// file is read, and a FIFO is never waited on.
bool ReadNamedFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                   std::string& error);

// Moves a damaged or foreign file out of the way as `<file>.<why>-<UTC time>[-n]` (`why`: "unreadable",
// "foreign"), never deleting it (renamed, else copied), readable by the user alone unless it has other
// names. False with `error` set when it could be neither.
bool SetAsideFile(const DataPath& file, std::filesystem::path& aside, std::string& error,
                  std::string_view why = "unreadable");

// What sits at a name when it is not a regular file of its own; empty when it is one.
std::string NotOwnRegularFile(const struct stat& st);

// Text from a file, cut to fit a log line ("…" and the full size after a cut).
std::string ClipForLog(std::string_view text, std::size_t maxBytes = 200);

// Says a failure that repeats (a full disk under a value that changes every frame) once: when it begins,
// when its reason changes, and when it ends.
class FailureNote {
  public:
    // True when this failure is news.
    bool Failed(const std::string& reason) {
        if (reason == last_) return false;
        last_ = reason;
        return true;
    }
    // True when a failure that was told has just ended.
    bool Succeeded() {
        if (last_.empty()) return false;
        last_.clear();
        return true;
    }
    bool failing() const { return !last_.empty(); }

  private:
    std::string last_;
};

}  // namespace eng
