// Animator controllers from anywhere: the parser accepts a controller or gives a reason; an accepted one
// writes back to the same controller and runs in an animator without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    eng::Json json = eng::Json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    auto r = eng::ParseAnimatorController(json);
    if (!r.controller) {
        if (r.errors.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    eng::Json saved = eng::SaveAnimatorController(*r.controller);
    auto again = eng::ParseAnimatorController(saved);
    if (!again.controller || eng::SaveAnimatorController(*again.controller) != saved) std::abort();

    eng::Engine engine(eng::EngineConfig{.seed = 1, .logToStderr = false});
    auto* a = engine.CreateObject("Fuzz")->AddComponent<eng::Animator>();
    a->SetController(r.controller);
    // Drive every parameter a little and step.
    for (int frame = 0; frame < 8; ++frame) {
        for (const auto& p : r.controller->parameters) {
            switch (p.type) {
                case eng::AnimParamType::Float:
                    a->SetFloat(p.name, static_cast<float>(frame % 3) - 1.0f);
                    break;
                case eng::AnimParamType::Bool:
                    a->SetBool(p.name, frame % 2 == 0);
                    break;
                case eng::AnimParamType::Trigger:
                    a->SetTrigger(p.name);
                    break;
            }
        }
        engine.Frame(0.05f);
        if (r.controller->FindState(a->currentStateName()) < 0) std::abort();
    }
    return 0;
}
