/*
 * Turns JSON into a checked controller and writes a controller back as JSON. Loading goes in
 * dependency order: parameters, then states, then transitions, because transitions and conditions
 * name the others and are stored as indices into those lists. Each loader fills a local object and
 * appends it only once it has passed its checks, and the first failing element ends the load. The
 * result is collected in a local controller and handed over at the end, so a failed load leaves
 * the caller's object as it was. Errors gather in the FieldIO passed through the calls.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <fmt/format.h>

namespace eng {

// A linear search that returns the position in the list, or -1. Those positions are what
// conditions and the animator's values use, so entries must not be reordered once transitions
// refer to them.
int AnimatorController::FindParameter(std::string_view n) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return static_cast<int>(i);
    return -1;
}
int AnimatorController::FindState(std::string_view n) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return static_cast<int>(i);
    return -1;
}

namespace {

// These words must match the ones LoadParameter accepts, or a saved controller would not load
// again.
const char* TypeName(AnimParamType t) {
    switch (t) {
        case AnimParamType::Float:
            return "float";
        case AnimParamType::Bool:
            return "bool";
        default:
            return "trigger";
    }
}

// Every key of an object must be one of the allowed ones: a typo in a controller never goes unnoticed.
bool OnlyKeys(const Json& j, std::initializer_list<const char*> allowed, FieldIO& io) {
    // The loop goes on after a bad key, so one load reports all unknown keys of an object.
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::none_of(allowed.begin(), allowed.end(), [&](const char* k) { return it.key() == k; })) {
            FieldIO::Scope s(io, it.key());
            ok = io.Fail("unknown key", it.key());
        }
    }
    return ok;
}

// An absent optional key succeeds and leaves out untouched. A key that is present but empty fails
// even when optional, so callers can take an empty result to mean that the key was absent.
bool ReadString(const Json& j, const char* key, std::string& out, FieldIO& io, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
        if (required) return io.Fail(std::string("missing \"") + key + "\"", j);
        return true;
    }
    FieldIO::Scope s(io, key);
    if (!it->is_string() || it->get<std::string>().empty())
        return io.Fail("expected a non-empty string", *it);
    out = it->get<std::string>();
    return true;
}

// Both bounds are allowed values. A missing key succeeds and keeps the value already in out, so
// callers that need the key check for it themselves.
bool ReadFloat(const Json& j, const char* key, float& out, FieldIO& io, float lo, float hi) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    FieldIO::Scope s(io, key);
    if (!it->is_number()) return io.Fail("expected a number", *it);
    float v = it->get<float>();
    // NaN compares false with both bounds, so it needs the separate finite test.
    if (!std::isfinite(v) || v < lo || v > hi)
        return io.Fail("expected a number in " + fmt::format("{} … {}", lo, hi), *it);
    out = v;
    return true;
}

// Strict about the type: the numbers 0 and 1 are rejected. A missing key leaves out unchanged.
bool ReadBool(const Json& j, const char* key, bool& out, FieldIO& io) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    FieldIO::Scope s(io, key);
    if (!it->is_boolean()) return io.Fail("expected true or false", *it);
    out = it->get<bool>();
    return true;
}

bool LoadParameter(AnimatorController& c, const Json& j, FieldIO& io) {
    if (!j.is_object()) return io.Fail("expected a parameter object", j);
    if (!OnlyKeys(j, {"name", "type", "default"}, io)) return false;
    AnimParam p;
    std::string type;
    if (!ReadString(j, "name", p.name, io, true) || !ReadString(j, "type", type, io, true)) return false;
    // Lookups return the first match, so a second entry of the same name could not be reached by
    // name.
    if (c.FindParameter(p.name) >= 0) {
        FieldIO::Scope s(io, "name");
        return io.Fail("duplicate parameter name", j["name"]);
    }
    if (type == "float") {
        p.type = AnimParamType::Float;
        if (!ReadFloat(j, "default", p.defaultFloat, io, -1e9f, 1e9f)) return false;
    } else if (type == "bool") {
        p.type = AnimParamType::Bool;
        if (!ReadBool(j, "default", p.defaultBool, io)) return false;
    } else if (type == "trigger") {
        p.type = AnimParamType::Trigger;
        // Rebind starts a trigger at 0 whatever its defaults say, so a default given here would
        // have no effect.
        if (j.contains("default")) {
            FieldIO::Scope s(io, "default");
            return io.Fail("a trigger has no default", j["default"]);
        }
    } else {
        FieldIO::Scope s(io, "type");
        return io.Fail("expected \"float\", \"bool\" or \"trigger\"", j["type"]);
    }
    // Appended last, so a rejected parameter does not take up an index.
    c.parameters.push_back(std::move(p));
    return true;
}

bool LoadState(AnimatorController& c, const Json& j, FieldIO& io) {
    if (!j.is_object()) return io.Fail("expected a state object", j);
    if (!OnlyKeys(j, {"name", "length", "loop", "speed"}, io)) return false;
    AnimState st;
    if (!ReadString(j, "name", st.name, io, true)) return false;
    if (c.FindState(st.name) >= 0) {
        FieldIO::Scope s(io, "name");
        return io.Fail("duplicate state name", j["name"]);
    }
    // The lower limit on length keeps the division in Animator::Step away from zero: 0 is
    // rejected, 0.0001 passes. Speed may be negative, down to -1000, which plays the state
    // backwards.
    if (!ReadFloat(j, "length", st.lengthSeconds, io, 1e-4f, 1e6f) || !ReadBool(j, "loop", st.loop, io) ||
        !ReadFloat(j, "speed", st.speed, io, -1e3f, 1e3f))
        return false;
    c.states.push_back(std::move(st));
    return true;
}

// The parameter's type decides which keys are allowed: a trigger takes just its name, a bool adds
// a value, a float adds an operator and a value. Parameters must already be loaded for the name to
// resolve.
bool LoadCondition(const AnimatorController& c, const Json& j, AnimCondition& cond, FieldIO& io) {
    if (!j.is_object()) return io.Fail("expected a condition object", j);
    if (!OnlyKeys(j, {"param", "op", "value"}, io)) return false;
    std::string name;
    if (!ReadString(j, "param", name, io, true)) return false;
    cond.param = c.FindParameter(name);
    if (cond.param < 0) {
        FieldIO::Scope s(io, "param");
        return io.Fail("unknown parameter", j["param"]);
    }
    const AnimParam& p = c.parameters[static_cast<std::size_t>(cond.param)];
    switch (p.type) {
        case AnimParamType::Trigger:
            if (j.contains("op") || j.contains("value"))
                return io.Fail("a trigger condition names only its parameter", j);
            // Of the operators, If is the one whose parameter Animator::Take resets, which is how
            // a trigger gets consumed.
            cond.op = AnimConditionOp::If;
            return true;
        case AnimParamType::Bool: {
            if (j.contains("op")) {
                FieldIO::Scope s(io, "op");
                return io.Fail("a bool condition takes only \"value\"", j["op"]);
            }
            // ReadBool accepts a missing key, so without this test the condition would silently
            // compare with the default.
            if (!j.contains("value")) return io.Fail("a bool condition needs \"value\"", j);
            cond.op = AnimConditionOp::Equals;
            return ReadBool(j, "value", cond.boolValue, io);
        }
        case AnimParamType::Float: {
            std::string op;
            if (!ReadString(j, "op", op, io, true)) return false;
            if (op == "greater")
                cond.op = AnimConditionOp::Greater;
            else if (op == "less")
                cond.op = AnimConditionOp::Less;
            else {
                FieldIO::Scope s(io, "op");
                return io.Fail("expected \"greater\" or \"less\"", j["op"]);
            }
            // Tested here for the same reason: ReadFloat would accept the gap and keep the default
            // threshold.
            if (!j.contains("value")) return io.Fail("a float condition needs \"value\"", j);
            return ReadFloat(j, "value", cond.threshold, io, -1e9f, 1e9f);
        }
    }
    // Reached only if the type is none of the three handled above.
    return false;
}

// Resolves both state names to indices, so it can refer only to states already in c. Order in the
// file matters: the animator takes the first transition that fits.
bool LoadTransition(AnimatorController& c, const Json& j, FieldIO& io) {
    if (!j.is_object()) return io.Fail("expected a transition object", j);
    if (!OnlyKeys(j, {"from", "to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"},
                  io))
        return false;
    AnimTransition t;
    std::string from, to;
    if (!ReadString(j, "from", from, io, true) || !ReadString(j, "to", to, io, true)) return false;
    // The star is tested before the state lookup, so it means any state and is stored as -1.
    if (from == "*") {
        t.from = -1;
    } else if ((t.from = c.FindState(from)) < 0) {
        FieldIO::Scope s(io, "from");
        return io.Fail("unknown state", j["from"]);
    }
    if ((t.to = c.FindState(to)) < 0) {
        FieldIO::Scope s(io, "to");
        return io.Fail("unknown state", j["to"]);
    }
    if (auto it = j.find("conditions"); it != j.end()) {
        FieldIO::Scope s(io, "conditions");
        if (!it->is_array()) return io.Fail("expected an array of conditions", *it);
        for (std::size_t i = 0; i < it->size(); ++i) {
            FieldIO::Scope si(io, i);
            AnimCondition cond;
            if (!LoadCondition(c, (*it)[i], cond, io)) return false;
            t.conditions.push_back(cond);
        }
    }
    if (j.contains("exitTime")) {
        // Animator::Step checks only conditions for any-state transitions, so an exit time given
        // here would be ignored without notice.
        if (t.from < 0) {
            FieldIO::Scope s(io, "exitTime");
            return io.Fail("an any-state transition has no exit time", j["exitTime"]);
        }
        // The presence of the key sets the flag, which keeps an exit time of 0 distinct from
        // having none.
        t.hasExitTime = true;
        if (!ReadFloat(j, "exitTime", t.exitTime, io, 0, 1e6f)) return false;
    }
    // Duration is in seconds, while offset is the normalized time at which the target state
    // starts: 0.5 enters it half way.
    if (!ReadFloat(j, "duration", t.durationSeconds, io, 0, 1e6f) ||
        !ReadFloat(j, "offset", t.offset, io, 0, 1) ||
        !ReadBool(j, "canTransitionToSelf", t.canTransitionToSelf, io))
        return false;
    // An empty condition list holds, so with no exit time either nothing would hold the transition
    // back.
    if (!t.hasExitTime && t.conditions.empty())
        return io.Fail("a transition needs conditions or an exit time (it would fire every frame)", j);
    c.transitions.push_back(std::move(t));
    return true;
}

// Calls each on the elements in order and stops at the first false. A missing optional list counts
// as success and adds nothing.
template <class F>
bool LoadList(const Json& j, const char* key, FieldIO& io, bool required, F&& each) {
    auto it = j.find(key);
    if (it == j.end()) return required ? io.Fail(std::string("missing \"") + key + "\"", j) : true;
    FieldIO::Scope s(io, key);
    if (!it->is_array()) return io.Fail("expected an array", *it);
    for (std::size_t i = 0; i < it->size(); ++i) {
        FieldIO::Scope si(io, i);
        if (!each((*it)[i])) return false;
    }
    return true;
}

}  // namespace

bool LoadAnimatorController(AnimatorController& out, const Json& j, FieldIO& io) {
    if (!j.is_object()) return io.Fail("expected an animator controller object", j);
    if (!OnlyKeys(j, {"format", "name", "parameters", "defaultState", "ikPass", "states", "transitions"}, io))
        return false;
    AnimatorController c;
    // The key may be absent, but if present it must be the integer 1; the floating-point number
    // 1.0 is rejected. The integer test comes first so that get is not called on a string or an
    // object.
    if (auto it = j.find("format"); it != j.end() && (!it->is_number_integer() || it->get<int>() != 1)) {
        FieldIO::Scope s(io, "format");
        return io.Fail("expected format 1", *it);
    }
    if (!ReadString(j, "name", c.name, io, false)) return false;
    if (!LoadList(j, "parameters", io, false, [&](const Json& e) { return LoadParameter(c, e, io); }))
        return false;
    if (!LoadList(j, "states", io, true, [&](const Json& e) { return LoadState(c, e, io); })) return false;
    // The required list may still be an empty array. Without a state there would be nothing for
    // the default state index to refer to.
    if (c.states.empty()) {
        FieldIO::Scope s(io, "states");
        return io.Fail("a controller needs at least one state", j["states"]);
    }
    std::string def;
    if (!ReadString(j, "defaultState", def, io, false)) return false;
    // An empty def means the key was absent, and defaultState then keeps its initial value. The
    // lookup needs the states loaded above.
    if (!def.empty() && (c.defaultState = c.FindState(def)) < 0) {
        FieldIO::Scope s(io, "defaultState");
        return io.Fail("unknown state", j["defaultState"]);
    }
    if (!ReadBool(j, "ikPass", c.ikPass, io)) return false;
    if (!LoadList(j, "transitions", io, false, [&](const Json& e) { return LoadTransition(c, e, io); }))
        return false;
    // The only write to out, reached after all checks have passed.
    out = std::move(c);
    return true;
}

// Gives back either a controller or the errors. The controller is handed out only if loading
// succeeded and no error was recorded; otherwise its pointer stays null. The where text becomes
// the starting path for error reports.
AnimatorControllerResult ParseAnimatorController(const Json& json, const std::string& where) {
    FieldIO io;
    io.path = where;
    auto c = std::make_shared<AnimatorController>();
    AnimatorControllerResult r;
    if (LoadAnimatorController(*c, json, io) && io.errors.empty())
        r.controller = std::move(c);
    else
        r.errors = std::move(io.errors);
    return r;
}

// The reverse of loading, with indices turned back into names. No format key is written, which the
// loader accepts.
Json SaveAnimatorController(const AnimatorController& c) {
    Json j = Json::object();
    if (!c.name.empty()) j["name"] = c.name;
    Json params = Json::array();
    for (const auto& p : c.parameters) {
        Json e = {{"name", p.name}, {"type", TypeName(p.type)}};
        // Triggers get no default because LoadParameter rejects one.
        if (p.type == AnimParamType::Float) e["default"] = p.defaultFloat;
        if (p.type == AnimParamType::Bool) e["default"] = p.defaultBool;
        params.push_back(std::move(e));
    }
    j["parameters"] = std::move(params);
    // The checked access throws std::out_of_range for a controller without states or with a
    // default index of -1.
    j["defaultState"] = c.states.at(static_cast<std::size_t>(c.defaultState)).name;
    j["ikPass"] = c.ikPass;
    Json states = Json::array();
    for (const auto& s : c.states)
        states.push_back(
            {{"name", s.name}, {"length", s.lengthSeconds}, {"loop", s.loop}, {"speed", s.speed}});
    j["states"] = std::move(states);
    Json transitions = Json::array();
    for (const auto& t : c.transitions) {
        Json e = {{"from", t.from < 0 ? std::string("*") : c.states[static_cast<std::size_t>(t.from)].name},
                  {"to", c.states[static_cast<std::size_t>(t.to)].name}};
        Json conds = Json::array();
        // An If condition writes only its parameter name, as the loader demands for triggers.
        // Equals adds a value; Greater and Less add an operator and a threshold.
        for (const auto& cond : t.conditions) {
            Json ce = {{"param", c.parameters[static_cast<std::size_t>(cond.param)].name}};
            if (cond.op == AnimConditionOp::Equals) ce["value"] = cond.boolValue;
            if (cond.op == AnimConditionOp::Greater || cond.op == AnimConditionOp::Less) {
                ce["op"] = cond.op == AnimConditionOp::Greater ? "greater" : "less";
                ce["value"] = cond.threshold;
            }
            conds.push_back(std::move(ce));
        }
        if (!conds.empty()) e["conditions"] = std::move(conds);
        // Written even when it is 0, since the key itself turns the exit time on. A duration or
        // offset of 0 is left out instead.
        if (t.hasExitTime) e["exitTime"] = t.exitTime;
        if (t.durationSeconds > 0) e["duration"] = t.durationSeconds;
        if (t.offset > 0) e["offset"] = t.offset;
        if (t.canTransitionToSelf) e["canTransitionToSelf"] = true;
        transitions.push_back(std::move(e));
    }
    j["transitions"] = std::move(transitions);
    return j;
}

}  // namespace eng
