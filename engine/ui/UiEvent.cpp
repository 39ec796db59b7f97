/*
 * Runs and stores the scene-bound calls of UI events. SaveCalls writes a list of calls to JSON,
 * and LoadCalls reads one back in two steps: the plain fields at once, the target component in a
 * deferred callback that finds its object by path. CallPersistent later runs one entry on the
 * bound component. An entry without a target is a valid empty slot throughout: it is saved as
 * null, loaded without a binding and skipped when called.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/Engine.h"

namespace eng {

void CallPersistent(const PersistentCall& call, const OpArg& value) {
    Component* target = call.target.get();
    if (!target || call.op.empty()) return;
    const OpArg& arg = call.dynamic ? value : call.arg;
    if (target->CallOp(call.op, arg)) return;
    // The message goes to the target's engine, so this is checked before the log is used.
    if (target->object().engine())
        target->log().Error("UI event: " + target->type().name + " on '" + target->object().Path() +
                            "' has no operation '" + call.op + "' taking that argument");
}

namespace detail {

namespace {
Json ArgToJson(const OpArg& a) {
    if (auto* i = std::get_if<int>(&a)) return *i;
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* b = std::get_if<bool>(&a)) return *b;
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    return nullptr;
}

bool ArgFromJson(OpArg& a, const Json& j, FieldIO& io) {
    if (j.is_null()) return a = std::monostate{}, true;
    if (j.is_boolean()) return a = j.get<bool>(), true;
    // Has to come before is_number, which is also true for integers: 500 becomes an int, 500.0 a
    // float. 3000000000 does not fit an int and fails.
    if (j.is_number_integer()) {
        auto v = j.get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) return io.Fail("argument out of range", j);
        return a = static_cast<int>(v), true;
    }
    if (j.is_number()) return a = j.get<float>(), true;
    if (j.is_string()) return a = j.get<std::string>(), true;
    return io.Fail("expected a number, true/false, a string or null as the argument", j);
}
}  // namespace

Json SaveCalls(const std::vector<PersistentCall>& calls, FieldIO& io) {
    Json out = Json::array();
    for (const auto& c : calls) {
        Json e = Json::object();
        Component* t = c.target.get();
        e["target"] = !t ? Json(nullptr) : (io.refs ? Json(io.refs->PathOf(t->object())) : Json("?"));
        if (t) e["type"] = t->type().name;
        e["op"] = c.op;
        // Left out when there is no argument; a fresh slot already holds that state on load, so
        // nothing is lost. The same goes for dynamic when false.
        if (!std::holds_alternative<std::monostate>(c.arg)) e["arg"] = ArgToJson(c.arg);
        if (c.dynamic) e["dynamic"] = true;
        out.push_back(std::move(e));
    }
    return out;
}

bool LoadCalls(std::vector<PersistentCall>& calls, const Json& j, FieldIO& io) {
    if (!j.is_array()) return io.Fail("expected a list of calls", j);
    // Clearing first makes resize build each slot anew, so nothing of an old call survives. A
    // faulty entry keeps its slot, so positions in the list match those in the file.
    calls.clear();
    calls.resize(j.size());
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
        FieldIO::Scope s(io, i);
        const Json& e = j[i];
        if (!e.is_object()) {
            ok = io.Fail("expected a call {\"target\", \"op\"}", e);
            continue;
        }
        PersistentCall& call = calls[i];
        for (auto it = e.begin(); it != e.end(); ++it) {
            const std::string& key = it.key();
            if (key != "target" && key != "type" && key != "op" && key != "arg" && key != "dynamic") {
                FieldIO::Scope k(io, key);
                ok = io.Fail("unknown key of a call", key);
            }
        }
        auto op = e.find("op");
        if (op == e.end() || !op->is_string() || op->get<std::string>().empty()) {
            ok = io.Fail("a call needs \"op\", the name of an operation", e);
            continue;
        }
        call.op = op->get<std::string>();
        if (auto a = e.find("arg"); a != e.end()) {
            FieldIO::Scope k(io, "arg");
            // The load stands left of && so that it runs even after an earlier failure, which ok
            // then still remembers.
            ok = ArgFromJson(call.arg, *a, io) && ok;
        }
        if (auto d = e.find("dynamic"); d != e.end()) {
            FieldIO::Scope k(io, "dynamic");
            ok = Codec<bool>::Load(call.dynamic, *d, io) && ok;
        }
        const TypeInfo* type = nullptr;
        if (auto t = e.find("type"); t != e.end()) {
            FieldIO::Scope k(io, "type");
            if (!t->is_string()) {
                ok = io.Fail("expected a component type name", *t);
                continue;
            }
            type = Types().Find(t->get<std::string>());
            if (!type) {
                ok = io.Fail("unknown component type", *t);
                continue;
            }
        }
        auto target = e.find("target");
        if (target == e.end() || target->is_null()) continue;  // an empty slot, as an editor leaves it
        if (!target->is_string()) {
            FieldIO::Scope k(io, "target");
            ok = io.Fail("expected an object path or null", *target);
            continue;
        }
        if (!io.refs) {
            ok = io.Fail("references cannot be set here", *target);
            continue;
        }
        // The target may come later in the file: resolve once every object exists. The list is sized
        // already, so the slot stays put.
        PersistentCall* slot = &call;
        std::string path = target->get<std::string>();
        // slot and io are held by address: until the deferred callback has run, the list must not
        // be resized or destroyed and io must stay alive. A target that cannot be bound is
        // reported in io.errors, not in the return value of LoadCalls.
        io.refs->Defer([slot, path, type, &io, where = io.path + ".target", found = *target]() {
            Object* o = io.refs->ResolveObject(path);
            Component* hit = nullptr;
            if (o)
                for (auto& c : o->components()) {
                    // The first match in component order wins. IsA also accepts types derived from
                    // the named one; with no type given, having the operation is enough.
                    if ((!type || c->type().IsA(*type)) && c->type().FindOp(slot->op) != nullptr) {
                        hit = c.get();
                        break;
                    }
                }
            if (!hit) {
                io.errors.push_back(where + ": no " + (type ? type->name : std::string("component")) +
                                    " with operation '" + slot->op + "' there, found " + found.dump());
                return;
            }
            slot->target = hit;
        });
    }
    return ok;
}

}  // namespace detail
}  // namespace eng
