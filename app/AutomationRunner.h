#pragma once
// Drives the running game by an automation script, between frames:
//
//   AutomationRunner runner(engine, script, std::cout, std::cerr);
//   while (runner.BeforeFrame() == AutomationRunner::State::Running) {
//       engine.Frame(1.0f / 60.0f);
//       runner.AfterFrame();
//   }
//
// Steps that take no time run back to back before a frame; wait, frames, key, touch, axis-for and
// waitUntil steps let frames pass. A failing step writes its index, the step and what was seen to `err`;
// the run then fails.
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/AutomationScript.h"
#include "engine/core/Engine.h"

namespace app {

class SdlFeed;

class AutomationRunner {
  public:
    enum class State { Running, Passed, Failed };

    AutomationRunner(eng::Engine& engine, Script script, std::ostream& out, std::ostream& err);
    ~AutomationRunner();
    AutomationRunner(const AutomationRunner&) = delete;
    AutomationRunner& operator=(const AutomationRunner&) = delete;

    // Runs every step due now, up to one that needs frames to pass. Running: run a frame.
    State BeforeFrame();
    // Counts the frame that just ran towards the step that waits.
    void AfterFrame();
    // The run ends early (the game quit, or the run's length ran out). Passes when what is left of the
    // script only waits; fails naming the first step that did not run otherwise.
    State Stop(const std::string& why);

    State state() const { return state_; }
    // 0 passed, 1 failed, -1 still running.
    int exitCode() const;
    // The failure's text; empty while none.
    const std::string& failure() const { return failure_; }
    std::size_t nextStep() const { return next_; }

  private:
    struct Pending {
        long long framesLeft = 0;
        double untilUnscaled = 0;
        std::function<void()> finish;
        const Expectation* condition = nullptr;  // waitUntil: done once it holds, failed at untilUnscaled
    };
    // Where a mark step was: the log lines and the addresses opened so far.
    struct Mark {
        std::size_t logLines = 0, urls = 0;
    };
    // Every line logged while the script runs, read in place (a copy per check would make waitUntil steps on
    // the log slow in long runs).
    class ScriptLog : public eng::LogSink {
      public:
        void Write(const eng::LogLine& line) override {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        }
        std::size_t size() const {
            std::lock_guard lock(mutex_);
            return lines_.size();
        }
        // Calls f(line) for the lines from `from` on, in order.
        template <class F>
        void Each(std::size_t from, F f) const {
            std::lock_guard lock(mutex_);
            for (std::size_t i = from; i < lines_.size(); ++i)
                f(lines_[i]);
        }

      private:
        mutable std::mutex mutex_;
        std::vector<eng::LogLine> lines_;
    };

    State RunDueSteps();
    // Runs one step. False when it failed (failure_ set); a step that needs frames leaves pending_ set.
    bool Run(const Step& step);
    bool Fail(const Step& step, const std::string& what);
    // Whether the expectation holds now; `why` says what was seen when it does not. Writes nothing.
    bool Holds(const Expectation& x, std::string& why);
    bool Observe(const Query& query, nlohmann::json& value, std::string& error);
    bool HoldsForLines(const Expectation& x, std::string& why);
    bool HoldsForSelection(const Expectation& x, std::string& why);
    bool Click(const Step& step);
    bool Call(const Step& step);
    bool Set(const Step& step);
    bool SetPref(const Step& step);
    bool Screenshot(const Step& step);
    // Puts the step's event into SDL's queue (AutomationSdl.cpp).
    bool Sdl(const Step& step);
    bool WaitUntil(const Step& step);
    // Frames and time of the pending step have passed, or its condition holds.
    bool WaitDone();
    // Ends the pending step when it is done; false when a waitUntil ran out of time (the run failed).
    bool SettlePending(bool& done);

    eng::Engine& engine_;
    Script script_;
    std::ostream& out_;
    std::ostream& err_;
    std::shared_ptr<ScriptLog> log_;
    std::size_t urlsAtStart_ = 0;
    std::map<std::string, Mark> marks_;
    std::size_t next_ = 0;
    std::optional<Pending> pending_;
    std::size_t pendingStep_ = 0;
    State state_ = State::Running;
    std::string failure_;
    int touchFinger_ = 0;
    // SDL's queue and the virtual controller of the sdl steps; made by the first one.
    std::unique_ptr<SdlFeed> sdl_;
};

}  // namespace app
