#pragma once
#include <fmt/format.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error, Exception };
const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
    std::string where;  // for exceptions: where it came from
};

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void Write(const LogLine& line) = 0;
};

// Text fit for a log line: bytes that are not UTF-8, and control characters other than tab and line feed,
// written as \xNN, so that text quoted from a damaged file cannot garble the log or the terminal.
std::string EscapeBytes(std::string_view text);

// "[level] text (at where)", as the sinks write a line. The log file is engine/platform/LogFile.h.
std::string FormatLogLine(const LogLine& line);

// Standard error, one line each, with the level.
class StderrSink : public LogSink {
  public:
    void Write(const LogLine& line) override;
};

// Keeps the lines, for tests and the automation runner: every one, or the last `keep` of them for a
// capture that lives as long as a game run.
class CaptureSink : public LogSink {
  public:
    explicit CaptureSink(std::size_t keep = SIZE_MAX) : keep_(keep) {}
    void Write(const LogLine& line) override;
    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view text) const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::size_t keep_;
    std::deque<LogLine> lines_;
};

class Log {
  public:
    using Subscriber = std::function<void(const LogLine&)>;

    Log();
    void Info(std::string_view text) { Write({LogLevel::Info, std::string(text), {}}); }
    void Warning(std::string_view text) { Write({LogLevel::Warning, std::string(text), {}}); }
    void Error(std::string_view text) { Write({LogLevel::Error, std::string(text), {}}); }
    void Exception(std::string_view what, std::string_view where) {
        Write({LogLevel::Exception, std::string(what), std::string(where)});
    }
    template <class... A>
    void Infof(fmt::format_string<A...> f, A&&... a) {
        Info(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    void Warningf(fmt::format_string<A...> f, A&&... a) {
        Warning(fmt::format(f, std::forward<A>(a)...));
    }
    template <class... A>
    void Errorf(fmt::format_string<A...> f, A&&... a) {
        Error(fmt::format(f, std::forward<A>(a)...));
    }

    void Write(LogLine line);

    // Subscribers hear lines logged on the main thread. A line logged from inside a subscriber reaches the
    // sinks but is not handed to the subscribers again, so a subscriber that logs cannot recurse.
    int Subscribe(Subscriber s);
    void Unsubscribe(int id);

    void AddSink(std::shared_ptr<LogSink> sink);
    void RemoveSink(const std::shared_ptr<LogSink>& sink);

  private:
    std::thread::id mainThread_;
    std::mutex sinkMutex_;
    std::vector<std::shared_ptr<LogSink>> sinks_;
    std::vector<std::pair<int, Subscriber>> subscribers_;
    int nextId_ = 1;
    bool dispatching_ = false;
};

}  // namespace eng
