// A power loss for the data folder, preloaded into the game (LD_PRELOAD). It watches the calls that change
// the folder and keeps what a power loss would leave of it: a file's contents only as its last fsync had
// them (a truncation at once, as a journal may commit it before the data), and a folder's names only as
// its last fsync had them. At the chosen call, before it runs, the power goes: the folder is rebuilt from
// that alone and the process ends with exit code 99, as if the machine had stopped there.
//
//   SD_POWERLOSS_DIR    the data folder (it must exist before the run)
//   SD_POWERLOSS_AT     the call to lose power at, counted from 1; 0 or unset: never
//   SD_POWERLOSS_KIND   "save" (the default): only calls of the atomically replaced files and the folders
//                       are counted; "any": the record files and the log too
//   SD_POWERLOSS_REPORT a file that receives, at exit, the calls counted, and at a loss the call it hit
//
// Nothing a kill would keep survives here unless it was synced; what was synced survives exactly.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The calls of the C library this file stands in front of.
struct Real {
    int (*openat)(int, const char*, int, ...);
    ssize_t (*write)(int, const void*, size_t);
    ssize_t (*pwrite)(int, const void*, size_t, off_t);
    ssize_t (*writev)(int, const struct iovec*, int);
    int (*ftruncate)(int, off_t);
    int (*fsync)(int);
    int (*fdatasync)(int);
    int (*renameat)(int, const char*, int, const char*);
    int (*unlinkat)(int, const char*, int);
    int (*mkdirat)(int, const char*, mode_t);
    void (*sync)();
};

Real& R() {
    static Real r = [] {
        Real x{};
        x.openat = reinterpret_cast<decltype(x.openat)>(dlsym(RTLD_NEXT, "openat"));
        x.write = reinterpret_cast<decltype(x.write)>(dlsym(RTLD_NEXT, "write"));
        x.pwrite = reinterpret_cast<decltype(x.pwrite)>(dlsym(RTLD_NEXT, "pwrite"));
        x.writev = reinterpret_cast<decltype(x.writev)>(dlsym(RTLD_NEXT, "writev"));
        x.ftruncate = reinterpret_cast<decltype(x.ftruncate)>(dlsym(RTLD_NEXT, "ftruncate"));
        x.fsync = reinterpret_cast<decltype(x.fsync)>(dlsym(RTLD_NEXT, "fsync"));
        x.fdatasync = reinterpret_cast<decltype(x.fdatasync)>(dlsym(RTLD_NEXT, "fdatasync"));
        x.renameat = reinterpret_cast<decltype(x.renameat)>(dlsym(RTLD_NEXT, "renameat"));
        x.unlinkat = reinterpret_cast<decltype(x.unlinkat)>(dlsym(RTLD_NEXT, "unlinkat"));
        x.mkdirat = reinterpret_cast<decltype(x.mkdirat)>(dlsym(RTLD_NEXT, "mkdirat"));
        x.sync = reinterpret_cast<decltype(x.sync)>(dlsym(RTLD_NEXT, "sync"));
        return x;
    }();
    return r;
}

// What a power loss keeps of one file or folder.
struct Node {
    bool folder = false;
    std::string contents;  // a file's, as last synced
    mode_t mode = 0600;
    std::map<std::string, int> names;  // a folder's, as last synced: name → node
    std::string name;                  // its latest name, for the report and the kind of call
};

class Model {
  public:
    std::recursive_mutex mutex;

    bool active() {
        Init();
        return active_;
    }

    // The node of an open file or folder of the data folder, or -1.
    int NodeOf(int fd, bool* folder = nullptr) {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || st.st_dev != dev_) return -1;
        auto& map = S_ISDIR(st.st_mode) ? folders_ : files_;
        auto it = map.find(st.st_ino);
        if (it == map.end()) return -1;
        if (folder) *folder = S_ISDIR(st.st_mode);
        return it->second;
    }
    // The node of the folder a name is relative to, or -1.
    int FolderOf(int dir, const char* path, std::string& leaf) {
        std::string p = path;
        std::string parent = ".";
        auto slash = p.rfind('/');
        if (slash != std::string::npos) {
            parent = slash == 0 ? "/" : p.substr(0, slash);
            leaf = p.substr(slash + 1);
        } else {
            leaf = p;
        }
        struct stat st {};
        if (::fstatat(dir, parent.c_str(), &st, 0) != 0 || st.st_dev != dev_ || !S_ISDIR(st.st_mode))
            return -1;
        auto it = folders_.find(st.st_ino);
        return it == folders_.end() ? -1 : it->second;
    }

    // A file or folder just made at a name: a node of its own, with nothing synced yet.
    void Made(int dir, const char* path, bool folder) {
        struct stat st {};
        if (::fstatat(dir, path, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
        int id = New(folder);
        nodes_[id].mode = st.st_mode & 07777;
        nodes_[id].name = Leaf(path);
        (folder ? folders_ : files_)[st.st_ino] = id;
    }
    void Renamed(int dir, const char* to) {
        struct stat st {};
        if (::fstatat(dir, to, &st, AT_SYMLINK_NOFOLLOW) != 0) return;
        auto& map = S_ISDIR(st.st_mode) ? folders_ : files_;
        if (auto it = map.find(st.st_ino); it != map.end()) nodes_[it->second].name = Leaf(to);
    }
    // A truncation may reach the disk before the data that follows it.
    void Truncated(int id, off_t length) {
        if (static_cast<std::size_t>(length) < nodes_[id].contents.size()) nodes_[id].contents.resize(length);
    }
    void Synced(int fd, int id) {
        Node& n = nodes_[id];
        if (n.folder) {
            n.names = Entries(fd);
        } else {
            n.contents = ReadAll(fd);
            struct stat st {};
            if (::fstat(fd, &st) == 0) n.mode = st.st_mode & 07777;
        }
    }
    void SyncedAll() {
        int root = R().openat(AT_FDCWD, root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (root >= 0) {
            SyncTree(root, rootId_);
            ::close(root);
        }
    }

    // Counts a call that changes node `id` (or, with `leaf`, the name `leaf` in folder `id`); at the chosen
    // one the power goes.
    void Call(const char* what, int id, const std::string& leaf = {}) {
        std::string name = !leaf.empty() ? leaf : id >= 0 ? nodes_[id].name : std::string();
        if (name.empty()) name = "(the data folder)";
        const bool record = name.find(".log") != std::string::npos ||
                            name.find(".jsonl") != std::string::npos ||
                            name.find(".probe-") != std::string::npos;
        if (record && !countRecords_) return;
        ++count_;
        if (count_ != at_) return;
        Report(std::string("lost at call ") + std::to_string(count_) + ": " + what + " " + name + "\n");
        Rebuild();
        ::_exit(99);
    }

    void ReportCount() {
        if (active_) Report("calls " + std::to_string(count_) + "\n");
    }

  private:
    void Init() {
        if (inited_) return;
        inited_ = true;
        const char* dir = std::getenv("SD_POWERLOSS_DIR");
        if (!dir || !*dir) return;
        char real[4096];
        if (!::realpath(dir, real)) return;
        root_ = real;
        if (const char* at = std::getenv("SD_POWERLOSS_AT")) at_ = std::strtoll(at, nullptr, 10);
        if (const char* kind = std::getenv("SD_POWERLOSS_KIND"))
            countRecords_ = std::strcmp(kind, "any") == 0;
        if (const char* report = std::getenv("SD_POWERLOSS_REPORT")) report_ = report;
        struct stat st {};
        if (::stat(root_.c_str(), &st) != 0) return;
        dev_ = st.st_dev;
        rootId_ = New(true);
        folders_[st.st_ino] = rootId_;
        // What is on the disk when the run begins is taken as durable: it is what the last loss left.
        Adopt(root_, rootId_);
        active_ = true;
    }
    void Adopt(const std::string& path, int id) {
        DIR* d = ::opendir(path.c_str());
        if (!d) return;
        while (const dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            std::string child = path + "/" + n;
            struct stat st {};
            if (::lstat(child.c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode)) {
                int c = New(true);
                nodes_[c].name = n;
                folders_[st.st_ino] = c;
                nodes_[id].names[n] = c;
                Adopt(child, c);
            } else if (S_ISREG(st.st_mode)) {
                int c = New(false);
                nodes_[c].name = n;
                nodes_[c].mode = st.st_mode & 07777;
                int fd = R().openat(AT_FDCWD, child.c_str(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0) {
                    nodes_[c].contents = ReadAll(fd);
                    ::close(fd);
                }
                files_[st.st_ino] = c;
                nodes_[id].names[n] = c;
            }
        }
        ::closedir(d);
    }
    void SyncTree(int fd, int id) {
        Synced(fd, id);
        for (auto& [name, child] : nodes_[id].names) {
            int c = R().openat(fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            if (c < 0) continue;
            SyncTree(c, child);
            ::close(c);
        }
    }
    int New(bool folder) {
        nodes_.emplace_back();
        nodes_.back().folder = folder;
        return static_cast<int>(nodes_.size()) - 1;
    }
    static std::string Leaf(const char* path) {
        const char* s = std::strrchr(path, '/');
        return s ? s + 1 : path;
    }
    static std::string ReadAll(int fd) {
        // The descriptor may be open for writing only: read the file through a descriptor of its own.
        std::string self = "/proc/self/fd/" + std::to_string(fd);
        int in = R().openat(AT_FDCWD, self.c_str(), O_RDONLY | O_CLOEXEC);
        std::string out;
        if (in < 0) return out;
        char buffer[65536];
        for (ssize_t n; (n = ::read(in, buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(n));
        ::close(in);
        return out;
    }
    std::map<std::string, int> Entries(int fd) {
        std::map<std::string, int> out;
        int listing = R().openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* d = listing >= 0 ? ::fdopendir(listing) : nullptr;
        if (!d) return out;
        while (const dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            struct stat st {};
            if (::fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
            if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) continue;
            auto& map = S_ISDIR(st.st_mode) ? folders_ : files_;
            auto it = map.find(st.st_ino);
            int id;
            if (it == map.end()) {
                id = New(S_ISDIR(st.st_mode));  // made by a call this file does not see: nothing synced
                map[st.st_ino] = id;
            } else {
                id = it->second;
            }
            nodes_[id].name = n;
            out[n] = id;
        }
        ::closedir(d);
        return out;
    }
    void Report(const std::string& text) {
        if (report_.empty()) return;
        int fd = R().openat(AT_FDCWD, report_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) return;
        (void)R().write(fd, text.data(), text.size());
        ::close(fd);
    }
    // The folder as the disk would hold it after the loss.
    void Rebuild() {
        int root = R().openat(AT_FDCWD, root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (root < 0) return;
        Clear(root);
        Write(root, rootId_);
        ::close(root);
    }
    void Clear(int fd) {
        int listing = R().openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        DIR* d = listing >= 0 ? ::fdopendir(listing) : nullptr;
        if (!d) return;
        std::vector<std::pair<std::string, bool>> names;
        while (const dirent* e = ::readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            struct stat st {};
            if (::fstatat(fd, n.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
                names.push_back({n, S_ISDIR(st.st_mode)});
        }
        ::closedir(d);
        for (auto& [n, folder] : names) {
            if (folder) {
                int c = R().openat(fd, n.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (c >= 0) {
                    Clear(c);
                    ::close(c);
                }
            }
            R().unlinkat(fd, n.c_str(), folder ? AT_REMOVEDIR : 0);
        }
    }
    void Write(int fd, int id) {
        for (auto& [name, child] : nodes_[id].names) {
            const Node& n = nodes_[child];
            if (n.folder) {
                R().mkdirat(fd, name.c_str(), 0700);
                int c = R().openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (c >= 0) {
                    Write(c, child);
                    ::close(c);
                }
                continue;
            }
            int f = R().openat(fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, n.mode);
            if (f < 0) continue;
            for (std::size_t done = 0; done < n.contents.size();) {
                ssize_t w = R().write(f, n.contents.data() + done, n.contents.size() - done);
                if (w <= 0) break;
                done += static_cast<std::size_t>(w);
            }
            ::fchmod(f, n.mode);
            ::close(f);
        }
    }

    bool inited_ = false, active_ = false, countRecords_ = false;
    std::string root_, report_;
    dev_t dev_ = 0;
    long long at_ = 0, count_ = 0;
    int rootId_ = 0;
    std::vector<Node> nodes_;
    std::map<ino_t, int> files_, folders_;
};

Model& M() {
    static Model* m = new Model();  // never destroyed before the last call of the process
    return *m;
}

// The count at a normal exit.
struct ReportAtExit {
    ~ReportAtExit() {
        std::lock_guard lock(M().mutex);
        M().ReportCount();
    }
} reportAtExit;

int OpenAt(int dir, const char* path, int flags, mode_t mode) {
    Model& m = M();
    std::unique_lock lock(m.mutex);
    std::string leaf;
    int folder =
        m.active() && (flags & (O_CREAT | O_TRUNC | O_WRONLY | O_RDWR)) ? m.FolderOf(dir, path, leaf) : -1;
    bool existed = true;
    if (folder >= 0) {
        struct stat st {};
        existed = ::fstatat(dir, path, &st, AT_SYMLINK_NOFOLLOW) == 0;
        if ((flags & O_CREAT) && !existed) m.Call("create", folder, leaf);
    }
    int fd = R().openat(dir, path, flags, mode);
    if (fd >= 0 && folder >= 0) {
        if (!existed) m.Made(dir, path, false);
        if (flags & O_TRUNC) {
            int id = m.NodeOf(fd);
            if (id >= 0) {
                m.Call("truncate", id);
                m.Truncated(id, 0);
            }
        }
    }
    return fd;
}

// A call on an open file of the data folder: counted first, then done.
template <class F>
auto OnFile(int fd, const char* what, F run) {
    Model& m = M();
    std::unique_lock lock(m.mutex);
    int id = m.active() ? m.NodeOf(fd) : -1;
    if (id >= 0) m.Call(what, id);
    return run(id);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
    }
    return OpenAt(AT_FDCWD, path, flags, mode);
}
int open64(const char* path, int flags, ...) __attribute__((alias("open")));

int openat(int dir, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list ap;
        va_start(ap, flags);
        mode = static_cast<mode_t>(va_arg(ap, int));
        va_end(ap);
    }
    return OpenAt(dir, path, flags, mode);
}
int openat64(int dir, const char* path, int flags, ...) __attribute__((alias("openat")));

int creat(const char* path, mode_t mode) {
    return OpenAt(AT_FDCWD, path, O_WRONLY | O_CREAT | O_TRUNC, mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    if (fd <= 2) return R().write(fd, data, size);  // standard streams: never the data folder
    return OnFile(fd, "write", [&](int) { return R().write(fd, data, size); });
}
ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    return OnFile(fd, "write", [&](int) { return R().pwrite(fd, data, size, at); });
}
ssize_t pwrite64(int fd, const void* data, size_t size, off_t at) __attribute__((alias("pwrite")));
ssize_t writev(int fd, const struct iovec* iov, int count) {
    if (fd <= 2) return R().writev(fd, iov, count);
    return OnFile(fd, "write", [&](int) { return R().writev(fd, iov, count); });
}

int ftruncate(int fd, off_t length) {
    return OnFile(fd, "truncate", [&](int id) {
        int r = R().ftruncate(fd, length);
        if (r == 0 && id >= 0) M().Truncated(id, length);
        return r;
    });
}
int ftruncate64(int fd, off_t length) __attribute__((alias("ftruncate")));

int fsync(int fd) {
    return OnFile(fd, "fsync", [&](int id) {
        int r = R().fsync(fd);
        if (r == 0 && id >= 0) M().Synced(fd, id);
        return r;
    });
}
int fdatasync(int fd) {
    return OnFile(fd, "fsync", [&](int id) {
        int r = R().fdatasync(fd);
        if (r == 0 && id >= 0) M().Synced(fd, id);
        return r;
    });
}
void sync() {
    Model& m = M();
    std::unique_lock lock(m.mutex);
    R().sync();
    if (m.active()) m.SyncedAll();
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    Model& m = M();
    std::unique_lock lock(m.mutex);
    std::string leaf;
    int folder = m.active() ? m.FolderOf(toDir, to, leaf) : -1;
    if (folder >= 0) m.Call("rename", folder, leaf);
    int r = R().renameat(fromDir, from, toDir, to);
    if (r == 0 && folder >= 0) m.Renamed(toDir, to);
    return r;
}
int rename(const char* from, const char* to) {
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

int unlinkat(int dir, const char* path, int flags) {
    Model& m = M();
    std::unique_lock lock(m.mutex);
    std::string leaf;
    int folder = m.active() ? m.FolderOf(dir, path, leaf) : -1;
    if (folder >= 0) m.Call("unlink", folder, leaf);
    return R().unlinkat(dir, path, flags);
}
int unlink(const char* path) {
    return unlinkat(AT_FDCWD, path, 0);
}
int rmdir(const char* path) {
    return unlinkat(AT_FDCWD, path, AT_REMOVEDIR);
}

int mkdirat(int dir, const char* path, mode_t mode) {
    Model& m = M();
    std::unique_lock lock(m.mutex);
    std::string leaf;
    int folder = m.active() ? m.FolderOf(dir, path, leaf) : -1;
    if (folder >= 0) m.Call("mkdir", folder, leaf);
    int r = R().mkdirat(dir, path, mode);
    if (r == 0 && folder >= 0) m.Made(dir, path, true);
    return r;
}
int mkdir(const char* path, mode_t mode) {
    return mkdirat(AT_FDCWD, path, mode);
}

}  // extern "C"
