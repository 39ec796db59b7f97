/*
 * Builds the engine from its config, takes it down in a fixed order and keeps the frame loop's
 * list of systems, held by plain pointer without ownership.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>

namespace eng {

Engine::Engine(EngineConfig config) : config_(config), random_(config.seed) {
    if (config_.logToStderr) log_.AddSink(std::make_shared<StderrSink>());
}

Engine::~Engine() {
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    timers_.clear();
    // Hooks run by Teardown may create new roots, so passes repeat until none remain.
    while (!roots_.empty()) {
        std::vector<Object*> all;
        for (auto& r : roots_)
            all.push_back(r.get());
        for (Object* o : all)
            Teardown(*o);
        Release(all);
    }
    // Services outlast the objects, whose leaving hooks may still ask for them.
    services_.clear();
}

Application& Engine::app() const {
    if (!app_) throw std::logic_error("the engine has no application services");
    return *app_;
}

void Engine::AddSystem(System* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void Engine::RemoveSystem(System* system) {
    std::erase(systems_, system);
}

}  // namespace eng
