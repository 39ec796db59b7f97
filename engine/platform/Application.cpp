/*
 * Implements the parts of the application services that need system calls: limiting the quality
 * level, measuring CPU time and memory, and handing addresses to the system. OpenURL passes an
 * address through IsOpenableUrl first, then records it, and only a run with a window gives it to
 * SDL. The measuring functions return 0 when the system call fails.
 */
#include "engine/platform/Application.h"

#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ctime>

#include "engine/core/Log.h"

namespace eng {

std::string Application::version() const {
    return SD_VERSION;
}

void Application::SetQualityLevel(int level) {
    qualityLevel_ = std::clamp(level, 0, kQualityLevels - 1);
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
    // With url.substr(colon, 3), "http:/x" yields ":/x" and is refused, while "mailto:a@b" needs
    // no slashes.
    if (scheme != "mailto" && url.substr(colon, 3) != "://") return false;
    // Only a bare "mailto:" can fail here (7 bytes, colon at 6), since the test above already
    // required "//" of the others.
    if (url.size() <= colon + 1) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // As a signed char, a byte of 0x80 or more would be negative and count as a control
        // character.
        auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
}

DesktopApplication::DesktopApplication(bool headless, Log* log) : headless_(headless), log_(log) {}

bool DesktopApplication::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) {
        if (log_) log_->Warning("OpenURL refused: only http, https and mailto addresses are opened");
        return false;
    }
    openedUrls_.emplace_back(url);
    if (headless_) return true;
    // The system's own opener (xdg-open on Linux, an intent on Android), which SDL starts without a shell,
    // the address one argument.
    const std::string address(url);
    if (SDL_OpenURL(address.c_str()) != 0) {
        if (log_) log_->Error(std::string("OpenURL: the address could not be handed on: ") + SDL_GetError());
        return false;
    }
    return true;
}

int DesktopApplication::systemMemoryMB() const {
    if (memoryOverrideMB_ > 0) return memoryOverrideMB_;
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || size <= 0) return 0;
    // Widened before multiplying, because a 32-bit long would overflow: 2097152 pages of 4096
    // bytes give 8192.
    return static_cast<int>(static_cast<long long>(pages) * size / (1024 * 1024));
}

}  // namespace eng
