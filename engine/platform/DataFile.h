#pragma once
// Opening the files of the data folder, which anyone with the user's rights may have changed: a link, a
// FIFO, a device or a file of gigabytes must give a clear error, never a hang, a write through the link
// or the whole file in memory.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

class FileOps;

// Opens `file` with `flags` (O_RDONLY, O_RDWR | O_APPEND | O_CREAT, …) without following a symbolic link
// at its name and without blocking on a FIFO, and only when it is a regular file. The descriptor, or -1
// with `error` saying what was found there instead.
int OpenDataFile(const std::filesystem::path& file, int flags, int mode, FileOps& ops, std::string& error);

// Reads a whole regular file of at most maxBytes (its size is looked at before anything is read). False
// with `error` set otherwise.
bool ReadDataFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                  std::string& error);

// Moves a damaged file out of the way as `<file>.unreadable-<UTC time>[-n]`, never deleting it (renamed,
// else copied). False with `error` set when it could be neither.
bool SetAsideFile(const std::filesystem::path& file, std::filesystem::path& aside, std::string& error);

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
