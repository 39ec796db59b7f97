#pragma once
// Work that leaves the main thread comes back through here: a worker posts its continuation, and the
// engine runs it on the main thread at the start of a frame.
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"

namespace eng {

class MainThreadDispatcher : public System {
  public:
    // Creates the dispatcher as an engine service and joins it to the frame loop (once per engine).
    static MainThreadDispatcher& Install(Engine& engine);

    ~MainThreadDispatcher() override;

    // From any thread.
    void Post(std::function<void()> task);

    // Runs `work` on a worker thread and `then(result)` on the main thread. The continuation is delivered
    // at the start of the next frame; the frame waits there for a worker that has not finished, so a run
    // with the same input replays exactly (the checks behind it take microseconds).
    template <class R>
    void RunAsync(std::function<R()> work, std::function<void(R)> then) {
        std::lock_guard lock(mutex_);
        workers_.emplace_back([this, work = std::move(work), then = std::move(then)]() mutable {
            R result = work();
            Post([then = std::move(then), result = std::move(result)]() mutable { then(std::move(result)); });
        });
    }

    // Main thread: waits for the workers started so far, then runs every posted task in order.
    void Drain();
    void BeginFrame() override { Drain(); }
    std::size_t pending() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::vector<std::thread> workers_;
};

}  // namespace eng
