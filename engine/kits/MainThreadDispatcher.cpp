/*
 * Keeps started threads and posted tasks in two lists under one mutex, and empties both once a
 * frame, threads first, because a worker posts its continuation as its last step.
 */
#include "engine/kits/MainThreadDispatcher.h"

namespace eng {

MainThreadDispatcher& MainThreadDispatcher::Install(Engine& engine) {
    if (auto* d = engine.Get<MainThreadDispatcher>()) return *d;
    auto& d = engine.Set(std::make_shared<MainThreadDispatcher>());
    engine.AddSystem(&d);
    return d;
}

// Joins the workers while the members they post to still exist; tasks left over are dropped
// without being run.
MainThreadDispatcher::~MainThreadDispatcher() {
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& w : workers)
        if (w.joinable()) w.join();
}

void MainThreadDispatcher::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

std::size_t MainThreadDispatcher::pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size() + workers_.size();
}

void MainThreadDispatcher::Drain() {
    std::vector<std::thread> workers;
    {
        // The list is taken under the lock but joined outside it: a worker needs the same mutex to
        // post, so joining while holding it would deadlock.
        std::lock_guard lock(mutex_);
        workers.swap(workers_);
    }
    for (auto& w : workers)
        if (w.joinable()) w.join();
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(mutex_);
        tasks.swap(tasks_);
    }
    // Tasks posted while these run wait for the next frame.
    for (auto& t : tasks)
        t();
}

}  // namespace eng
