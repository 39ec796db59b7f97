#pragma once
// Replacing a file so that a crash, a full disk or an I/O error leaves either the old or the new
// contents, never a mix: write a temporary file, fsync it, rename it over the old one, fsync the folder.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

// The system calls of the write path; tests put failures in.
class FileOps {
  public:
    virtual ~FileOps() = default;
    virtual int Open(const char* path, int flags, int mode);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
};

// The temporary file beside `file` (one per process, so two runs cannot write into each other's).
std::filesystem::path TempFileFor(const std::filesystem::path& file);

// Replaces `file` with `data`, readable and writable by the user alone. False with `error` set when it
// failed; the previous file is then untouched and the temporary file removed.
bool AtomicReplace(const std::filesystem::path& file, std::string_view data, FileOps& ops,
                   std::string& error);

// Reads a whole regular file of at most maxBytes. False with `error` set otherwise.
bool ReadSmallFile(const std::filesystem::path& file, std::size_t maxBytes, std::string& out,
                   std::string& error);

}  // namespace eng
