/*
 * Passes each log line through escaping, then to the sinks, then to the subscribers. Sinks get
 * lines from whichever thread logs, one at a time under a mutex; subscribers get them only on the
 * thread that constructed the Log, and their list has no lock. Escaping happens once, before
 * either group sees the line, so both receive the same printable text.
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

namespace {
// The length of the well-formed UTF-8 sequence at `s[i]`, 0 when there is none.
std::size_t Utf8Length(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // A carriage return is escaped too, as are the other control characters below 0x20 except tab
    // and line feed.
    if (c < 0x80) return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7f ? 0 : 1;
    // C0, C1 and bytes above F4 can never start a valid sequence, and a lone continuation byte (80
    // to BF) ends up at 0 as well.
    std::size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    // A sequence cut off by the end of the text counts as malformed; this also keeps the reads
    // below in bounds.
    if (n == 0 || i + n > s.size()) return 0;
    const auto c1 = static_cast<unsigned char>(s[i + 1]);
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) ||
        (c == 0xF4 && c1 > 0x8F))
        return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
    return n;
}

// How much of the text's start needs no escape.
std::size_t CleanPrefix(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t n = Utf8Length(text, i);
        if (n == 0) break;
        i += n;
    }
    return i;
}

void EscapeInPlace(std::string& text) {
    if (CleanPrefix(text) != text.size()) text = EscapeBytes(text);
}
}  // namespace

std::string EscapeBytes(std::string_view text) {
    std::size_t i = CleanPrefix(text);
    if (i == text.size()) return std::string(text);
    std::string out(text.substr(0, i));
    while (i < text.size()) {
        if (std::size_t n = Utf8Length(text, i)) {
            out.append(text.substr(i, n));
            i += n;
        } else {
            // Only one byte is consumed, so decoding picks up again at the next one: the bytes E2
            // 28 become `\xe2(`. Backslashes already in the text stay as they are, so escaping
            // twice changes nothing more.
            out += fmt::format("\\x{:02x}", static_cast<unsigned char>(text[i++]));
        }
    }
    return out;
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
    // Without this return, a keep of 0 would reach pop_front on an empty deque, which is
    // undefined.
    if (keep_ == 0) return;
    if (lines_.size() >= keep_) lines_.pop_front();
    lines_.push_back(line);
}

std::vector<LogLine> CaptureSink::Lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

// Matches a line's whole text, not a part of it, and ignores level and origin.
bool CaptureSink::Contains(std::string_view text) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.text == text; });
}

void CaptureSink::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

Log::Log() : mainThread_(std::this_thread::get_id()) {}

void Log::Write(LogLine line) {
    EscapeInPlace(line.text);
    EscapeInPlace(line.where);
    {
        // The mutex is held while sinks write and is not recursive, so a sink must not log to this
        // Log or add or remove sinks from its Write.
        std::lock_guard lock(sinkMutex_);
        for (auto& s : sinks_)
            s->Write(line);
    }
    // The thread test comes first, so other threads never touch dispatching_.
    if (std::this_thread::get_id() != mainThread_ || dispatching_) return;
    dispatching_ = true;
    // Copy: a subscriber may subscribe or unsubscribe while it runs.
    auto subs = subscribers_;
    // Because of the copy, a subscriber removed during this loop still gets the current line, and
    // one added starts with the next.
    for (auto& [id, fn] : subs)
        fn(line);
    dispatching_ = false;
}

// Call this and Unsubscribe on the main thread, as Write reads the list there without a lock. Ids
// start at 1, so 0 can stand for no subscription.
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
