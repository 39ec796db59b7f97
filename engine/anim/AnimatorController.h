#pragma once
// An animator controller: the parameters and the state graph an Animator runs. It is data; scene files
// name one ("controller": "Character", found in the controller folder) or embed one. The JSON form:
//
//   {
//     "parameters": [ { "name": "Vertical", "type": "float", "default": 0 },
//                     { "name": "Fall", "type": "bool" },
//                     { "name": "IdleJumpTrigger", "type": "trigger" } ],
//     "defaultState": "Idle",                          optional; the first state otherwise
//     "ikPass": true,                                  optional; the hand IK pass runs (default true)
//     "states": [ { "name": "Idle", "length": 1.0, "loop": true, "speed": 1 }, ... ],
//     "transitions": [
//       { "from": "Idle", "to": "Jump", "conditions": [ { "param": "IdleJumpTrigger" } ], "duration": 0.1 },
//       { "from": "Jump", "to": "Idle", "exitTime": 0.9 },
//       { "from": "*", "to": "Fall", "conditions": [ { "param": "Fall", "value": true } ] },
//       { "from": "Idle", "to": "Walk", "conditions": [ { "param": "Vertical", "op": "greater", "value": 0.1
//       } ] }
//     ]
//   }
//
// Conditions: a trigger is named alone (and consumed when its transition fires); a bool gives "value";
// a float gives "op" ("greater" or "less") and "value". All conditions of a transition must hold. "from":
// "*" is any state (never the destination itself unless "canTransitionToSelf" is true); any-state
// transitions are tried before the current state's own, each list in file order. "exitTime" (normalized
// state time) makes a transition wait for that point of its state, in every loop of a looping state.
// "offset" is the normalized time the destination starts at; "duration" (seconds) is the cross-fade the
// renderer blends over. Unknown keys are errors.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Fields.h"

namespace eng {

enum class AnimParamType { Float, Bool, Trigger };

struct AnimParam {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float defaultFloat = 0;
    bool defaultBool = false;
};

struct AnimState {
    std::string name;
    float lengthSeconds = 1;
    bool loop = false;
    float speed = 1;
};

enum class AnimConditionOp { If, Equals, Greater, Less };

struct AnimCondition {
    int param = -1;  // index into parameters
    AnimConditionOp op = AnimConditionOp::If;
    float threshold = 0;    // Greater / Less
    bool boolValue = true;  // Equals (bools)
};

struct AnimTransition {
    int from = -1;  // -1: any state
    int to = 0;
    std::vector<AnimCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1;
    float durationSeconds = 0;
    float offset = 0;
    bool canTransitionToSelf = false;
};

struct AnimatorController {
    std::string name;  // empty when embedded
    std::vector<AnimParam> parameters;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    int defaultState = 0;
    bool ikPass = true;

    int FindParameter(std::string_view name) const;
    int FindState(std::string_view name) const;
};

// Reads a controller; on failure returns false with errors in io naming the JSON path and the value.
bool LoadAnimatorController(AnimatorController& out, const Json& json, FieldIO& io);
// The same with its own error list: the controller, or null and the messages ("where" prefixes the paths).
struct AnimatorControllerResult {
    std::shared_ptr<const AnimatorController> controller;
    std::vector<std::string> errors;
};
AnimatorControllerResult ParseAnimatorController(const Json& json, const std::string& where = "$");
Json SaveAnimatorController(const AnimatorController& controller);

// The value of an Animator's "controller" field: a name resolved through the AnimatorSystem when the
// animator wakes, or an embedded controller.
struct AnimatorControllerRef {
    std::string name;
    std::shared_ptr<const AnimatorController> embedded;
};

template <>
struct Codec<AnimatorControllerRef> {
    static constexpr const char* kName = "AnimatorController";
    static Json Save(const AnimatorControllerRef& r, FieldIO&) {
        if (r.embedded) return SaveAnimatorController(*r.embedded);
        if (r.name.empty()) return nullptr;
        return r.name;
    }
    static bool Load(AnimatorControllerRef& r, const Json& j, FieldIO& io) {
        if (j.is_null()) return r = {}, true;
        if (j.is_string()) {
            r.name = j.get<std::string>();
            r.embedded.reset();
            return true;
        }
        if (!j.is_object()) return io.Fail("expected a controller name or an embedded controller", j);
        auto c = std::make_shared<AnimatorController>();
        if (!LoadAnimatorController(*c, j, io)) return false;
        r.name.clear();
        r.embedded = std::move(c);
        return true;
    }
};

}  // namespace eng
