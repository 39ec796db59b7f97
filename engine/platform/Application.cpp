#include "engine/platform/Application.h"

#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "engine/core/Log.h"

extern char** environ;

namespace eng {

std::string Application::version() const {
    return SD_VERSION;
}

void Application::SetQualityLevel(int level) {
    qualityLevel_ = std::clamp(level, 0, kQualityLevels - 1);
}

void KeepFreedMemoryForReuse() {
#if defined(__GLIBC__)
    // By default the top of the heap goes back past 128 KB free, and blocks from 128 KB up are mapped
    // afresh each time: a software GL driver's per-frame buffers then cost thousands of page faults a
    // frame. Both limits go up to a few frames' worth.
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
    mallopt(M_MMAP_THRESHOLD, 8 << 20);
#endif
}

double ThreadCpuSeconds() {
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0) return 0;
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double PeakResidentMB() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux and Android
}

bool IsOpenableUrl(std::string_view url) {
    auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme;
    for (char c : url.substr(0, colon))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https" && scheme != "mailto") return false;
    if (scheme != "mailto" && url.substr(colon, 3) != "://") return false;
    if (url.size() <= colon + 1) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

DesktopApplication::DesktopApplication(bool headless, Log* log) : headless_(headless), log_(log) {}

DesktopApplication::~DesktopApplication() {
    ReapChildren();
}

void DesktopApplication::ReapChildren() {
    std::erase_if(children_, [](int pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

bool DesktopApplication::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        if (log_) log_->Warning("OpenURL refused: only http, https and mailto addresses are opened");
        return false;
    }
    openedUrls_.emplace_back(url);
    if (headless_) return true;
    ReapChildren();
    // The desktop's opener, started directly: the address is one argument, never seen by a shell.
    std::string arg(url);
    char opener[] = "xdg-open";
    char* argv[] = {opener, arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
        if (log_) log_->Error("OpenURL: could not start xdg-open");
        return false;
    }
    children_.push_back(pid);
    return true;
}

int DesktopApplication::systemMemoryMB() const {
    if (memoryOverrideMB_ > 0) return memoryOverrideMB_;
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

}  // namespace eng
