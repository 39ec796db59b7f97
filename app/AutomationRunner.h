#pragma once
// Drives the running game by an automation script, between frames:
//
//   AutomationRunner runner(engine, script, std::cout, std::cerr);
//   while (runner.BeforeFrame() == AutomationRunner::State::Running) {
//       engine.Frame(1.0f / 60.0f);
//       runner.AfterFrame();
//   }
//
// Steps that take no time run back to back before a frame; wait, frames, key, touch and axis-for steps let
// frames pass. A failing step writes its index, the step and what was seen to `err`; the run then fails.
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include "app/AutomationScript.h"
#include "engine/core/Engine.h"

namespace app {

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
    };
    // Runs one step. False when it failed (failure_ set); a step that needs frames leaves pending_ set.
    bool Run(const Step& step);
    bool Fail(const Step& step, const std::string& what);
    bool Expect(const Step& step);
    bool Observe(const Step& step, const Query& query, nlohmann::json& value, std::string& error);
    bool ExpectLog(const Step& step);
    bool Click(const Step& step);
    bool Call(const Step& step);
    bool Set(const Step& step);
    bool SetPref(const Step& step);
    bool Screenshot(const Step& step);
    bool WaitDone() const;

    eng::Engine& engine_;
    Script script_;
    std::ostream& out_;
    std::ostream& err_;
    std::shared_ptr<eng::CaptureSink> log_;
    std::size_t next_ = 0;
    std::optional<Pending> pending_;
    std::size_t pendingStep_ = 0;
    State state_ = State::Running;
    std::string failure_;
    int touchFinger_ = 0;
};

}  // namespace app
