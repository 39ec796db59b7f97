#pragma once
// Replacing a file so that a crash, a full disk or an I/O error leaves either the old or the new
// contents, never a mix: write a temporary file, fsync it, rename it over the old one, fsync the folder.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

// The system calls that write the data folder; tests put failures in.
class FileOps {
  public:
    virtual ~FileOps() = default;
    virtual int Open(const char* path, int flags, int mode);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    virtual int Rename(const char* from, const char* to);
    virtual int Mkdir(const char* path, int mode);
};

// The write path without failures, for callers that were given none.
FileOps& RealFileOps();

// The temporary file beside `file` (one per process, so two runs cannot write into each other's).
std::filesystem::path TempFileFor(const std::filesystem::path& file);

// Removes what runs that stopped mid-write left beside `file` (`<name>.tmp-<pid>`, and the `<name>.tmp`
// of earlier builds). It holds nothing the real file lacks.
void RemoveTempFiles(const std::filesystem::path& file);

// Replaces `file` with `data`, readable and writable by the user alone. Whatever sits at the temporary
// file's name (a link, a stale file) is removed first, never written through. False with `error` set when
// it failed; the previous file is then untouched and the temporary file removed.
bool AtomicReplace(const std::filesystem::path& file, std::string_view data, FileOps& ops,
                   std::string& error);

}  // namespace eng
