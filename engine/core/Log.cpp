/*
 * Passes each log line to the sinks from whichever thread wrote it, then to subscribers on the
 * main thread only. sinkMutex_ guards the sink list and is held while sinks write, so a sink must
 * not log back into the same Log. The subscriber list has no lock and belongs to the main thread.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace eng {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    return "?";
}

std::string FormatLogLine(const LogLine& line) {
    std::string s = fmt::format("[{}] {}", LogLevelName(line.level), line.text);
    if (!line.where.empty()) s += fmt::format(" (at {})", line.where);
    return s;
}

void StderrSink::Write(const LogLine& line) {
    std::fprintf(stderr, "%s\n", FormatLogLine(line).c_str());
}

void CaptureSink::Write(const LogLine& line) {
    std::lock_guard lock(mutex_);
    if (keep_ == 0) return;
    // Drops the oldest line first: with keep_ 2, lines a, b, c leave b, c. Zero has to return
    // earlier because pop_front needs a non-empty deque.
    if (lines_.size() >= keep_) lines_.pop_front();
    lines_.push_back(line);
}

std::vector<LogLine> CaptureSink::Lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

bool CaptureSink::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

// The constructing thread counts as the main one.
Log::Log() : mainThread_(std::this_thread::get_id()) {}

void Log::Write(LogLine line) {
    {
        std::lock_guard lock(sinkMutex_);
        for (auto& s : sinks_)
            s->Write(line);
    }
    // The thread test comes first, so other threads never read dispatching_, which has no lock.
    if (std::this_thread::get_id() != mainThread_ || dispatching_) return;
    dispatching_ = true;
    // Copy: a subscriber may subscribe or unsubscribe while it runs.
    auto subs = subscribers_;
    // A subscriber removed during this loop still gets the current line.
    for (auto& [id, fn] : subs)
        fn(line);
    dispatching_ = false;
}

int Log::Subscribe(Subscriber s) {
    subscribers_.emplace_back(nextId_, std::move(s));
    return nextId_++;
}

void Log::Unsubscribe(int id) {
    std::erase_if(subscribers_, [&](const auto& p) { return p.first == id; });
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(sinkMutex_);
    sinks_.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
    std::lock_guard lock(sinkMutex_);
    std::erase(sinks_, sink);
}

}  // namespace eng
