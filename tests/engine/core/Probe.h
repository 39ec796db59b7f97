/*
 * A component that writes the engine's calls into a journal several probes can share, so their
 * order across objects can be compared as one list. Awake, Start, FixedUpdate and Update also run
 * an optional hook, through which a test acts in the middle of a phase.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"

namespace eng::test {

// Records every call it gets as "name.Call", so lifecycle orders read as a list.
class Probe : public Component {
  public:
    std::string label;
    std::vector<std::string>* journal = nullptr;
    std::function<void(Probe&)> onAwake, onStart, onFixedUpdate, onUpdate;

    void Awake() override {
        // Noted before the hook runs, so whatever the hook causes comes later in the journal.
        Note("Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void FixedUpdate() override {
        Note("FixedUpdate");
        if (onFixedUpdate) onFixedUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void Ping() { Note("Ping"); }
    void PingWith(int n) { Note("Ping" + std::to_string(n)); }

    // Without a journal the call is dropped silently.
    void Note(const std::string& call) {
        if (journal) journal->push_back(label + "." + call);
    }
};

inline void RegisterProbe() {
    Register<Probe>("Probe").Op("Ping", &Probe::Ping).Op("PingWith", &Probe::PingWith);
}

}  // namespace eng::test
