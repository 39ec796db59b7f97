#pragma once
// Replacing a file so that a crash, a full disk or an I/O error leaves either the old or the new
// contents, never a mix: write a temporary file, fsync it, rename it over the old one, fsync the folder.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace eng {

struct DataPath;

// The system calls that write the data folder; tests put failures in. Names are relative to an open
// folder (`dir`), or AT_FDCWD and a path.
class FileOps {
  public:
    virtual ~FileOps() = default;
    virtual int OpenAt(int dir, const char* name, int flags, int mode);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual int Fsync(int fd);
    virtual int Close(int fd);
    // Within one folder.
    virtual int RenameAt(int dir, const char* from, const char* to);
    virtual int MkdirAt(int dir, const char* name, int mode);
};

// The write path without failures, for callers that were given none.
FileOps& RealFileOps();

// The temporary file beside `file` (one per process, so two runs cannot write into each other's).
std::filesystem::path TempFileFor(const std::filesystem::path& file);

// Removes what runs that stopped mid-write left beside `file` (`<name>.tmp-<pid>`, and the `<name>.tmp`
// of earlier builds). It holds nothing the real file lacks.
void RemoveTempFiles(const DataPath& file);

struct ReplaceOptions {
    // The new file's mode. 0600 is set whatever the umask (the user's alone); any other is only ever
    // narrowed by the umask.
    int mode = 0600;
    // Refuses to replace anything but a regular file at the name (a picture: a link or a FIFO someone
    // put there is theirs); otherwise whatever is there is replaced, never written through.
    bool onlyOverRegular = false;
    // The data folder is made when missing, and closed to others. Off: the folder must be there already
    // and is left as it is (a folder of pictures the player named).
    bool makeFolders = true;
};

// Replaces `file` with `data`. Whatever sits at the temporary file's name (a link, a stale file) is
// removed first, never written through. False with `error` set when it failed; the previous file is then
// untouched and the temporary file removed.
bool AtomicReplace(const DataPath& file, std::string_view data, FileOps& ops, std::string& error,
                   ReplaceOptions options = {});

}  // namespace eng
