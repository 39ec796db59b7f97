#pragma once
// The disk faults of the data folder's writers, for their tests: a write path with failures put in, the
// table of failures every atomic writer must survive, and runs killed at random moments of their writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/AtomicFile.h"

namespace eng::test {

inline std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

inline std::vector<std::string> FilesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The full path of a name relative to an open folder (or AT_FDCWD), for matching faults to files.
inline std::string PathAt(int dir, const char* name) {
    if (dir == AT_FDCWD || name[0] == '/') return name;
    char target[4096];
    ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(dir)).c_str(), target, sizeof target - 1);
    if (n < 0) return name;
    return std::string(target, static_cast<std::size_t>(n)) + "/" + name;
}

// The write path with failures put in, and a count of the files it replaced. With `only` set, the faults
// hit only files whose path contains it.
struct FaultyOps : FileOps {
    std::string only;
    std::function<int(const char*)> failOpen;
    int failWrite = 0, failFsync = 0, failClose = 0, failRename = 0, failMkdir = 0;  // errno to give
    bool zeroWrite = false;  // write() takes nothing and says so with 0
    int renames = 0;
    std::map<int, std::string> paths;

    bool Hits(int fd) const {
        auto it = paths.find(fd);
        return only.empty() || (it != paths.end() && it->second.find(only) != std::string::npos);
    }
    bool Hits(const std::string& path) const { return only.empty() || path.find(only) != std::string::npos; }
    int OpenAt(int dir, const char* name, int flags, int mode) override {
        std::string path = PathAt(dir, name);
        if (int e = failOpen && Hits(path) ? failOpen(path.c_str()) : 0) return errno = e, -1;
        int fd = FileOps::OpenAt(dir, name, flags, mode);
        if (fd >= 0) paths[fd] = path;
        return fd;
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        if (Hits(fd) && zeroWrite) return 0;
        if (Hits(fd) && failWrite) {
            // Half goes down before the disk fills up.
            if (size > 1) return FileOps::Write(fd, data, size / 2);
            return errno = failWrite, -1;
        }
        return FileOps::Write(fd, data, size);
    }
    int Fsync(int fd) override {
        struct stat st {};
        if (failFsync && Hits(fd) && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            return errno = failFsync, -1;
        return FileOps::Fsync(fd);
    }
    int Close(int fd) override {
        bool hit = Hits(fd);
        paths.erase(fd);
        int r = FileOps::Close(fd);
        if (failClose && hit) return errno = failClose, -1;
        return r;
    }
    int RenameAt(int dir, const char* from, const char* to) override {
        if (failRename && Hits(PathAt(dir, from))) return errno = failRename, -1;
        ++renames;
        return FileOps::RenameAt(dir, from, to);
    }
    int MkdirAt(int dir, const char* name, int mode) override {
        if (failMkdir && Hits(PathAt(dir, name))) return errno = failMkdir, -1;
        return FileOps::MkdirAt(dir, name, mode);
    }
};

struct WriteFault {
    const char* name;
    std::function<void(FaultyOps&)> put;
};

// What an atomic replace must survive with the previous file kept byte for byte.
inline std::vector<WriteFault> ReplaceFaults() {
    return {
        {"disk full while writing", [](FaultyOps& o) { o.failWrite = ENOSPC; }},
        {"I/O error while writing", [](FaultyOps& o) { o.failWrite = EIO; }},
        {"a write that takes nothing", [](FaultyOps& o) { o.zeroWrite = true; }},
        {"I/O error at the sync", [](FaultyOps& o) { o.failFsync = EIO; }},
        {"I/O error at the close", [](FaultyOps& o) { o.failClose = EIO; }},
        {"the rename fails", [](FaultyOps& o) { o.failRename = EIO; }},
        {"the temporary file cannot be made",
         [](FaultyOps& o) { o.failOpen = [](const char*) { return ENOSPC; }; }},
    };
}

// Starts `runs` + 1 child processes one after another, each running `write` (which writes without
// end, or for as long as the first run takes). The first is let finish and shows how long a run takes;
// the others are killed with SIGKILL at a random moment of that span. `check` looks at the disk after
// each (run 0 is the finished one).
inline void KillDuringWrites(int runs, const std::function<void(int run)>& write,
                             const std::function<void(int run, bool killed)>& check) {
    std::mt19937 rng(12345);
    std::chrono::microseconds span{0};
    for (int run = 0; run <= runs; ++run) {
        auto began = std::chrono::steady_clock::now();
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            write(run);
            ::_exit(0);
        }
        bool killed = run > 0;
        if (killed) {
            ::usleep(static_cast<useconds_t>(
                std::uniform_int_distribution<long>(0, static_cast<long>(span.count()))(rng)));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!killed) {
            ASSERT_TRUE(WIFEXITED(status));
            ASSERT_EQ(WEXITSTATUS(status), 0);
            span = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                         began);
        }
        check(run, killed);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

// A folder in memory when there is one: a thousand fsyncs on a disk take long.
inline std::filesystem::path MemoryFolder(const std::string& name) {
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                     : std::filesystem::temp_directory_path();
    auto dir = base / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    return dir;
}

}  // namespace eng::test
