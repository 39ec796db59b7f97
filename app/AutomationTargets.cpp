#include "app/AutomationTargets.h"

#include <cmath>

#include "app/StateHash.h"

namespace app {

using eng::Json;

eng::Component* FindLiveComponent(const eng::Engine& engine, const eng::TypeInfo& type) {
    if (eng::Component* c = engine.FindComponent(type, false)) return c;
    return engine.FindComponent(type, true);
}

namespace {

std::string Names(const std::vector<std::shared_ptr<eng::FieldInfo>>& fields) {
    std::string out;
    for (auto& f : fields)
        out += (out.empty() ? "" : ", ") + f->name;
    return out;
}

std::string FieldList(const eng::TypeInfo& type) {
    std::string out;
    for (const eng::TypeInfo* t = &type; t; t = t->base) {
        std::string inst = Names(t->fields), cw = Names(t->staticFields);
        if (!inst.empty()) out += (out.empty() ? "" : ", ") + inst;
        if (!cw.empty()) out += (out.empty() ? "" : ", ") + cw;
    }
    return out.empty() ? "none registered" : out;
}

std::string OpList(const eng::TypeInfo& type) {
    std::string out;
    for (const eng::TypeInfo* t = &type; t; t = t->base)
        for (auto& op : t->ops)
            out += (out.empty() ? "" : ", ") + op.name;
    return out.empty() ? "none registered" : out;
}

// The object a path names, and the type a component-type key names.
const eng::TypeInfo* TypeNamed(const std::string& name, std::string& error) {
    const eng::TypeInfo* type = eng::Types().Find(name);
    if (!type) error = "no component type named \"" + name + "\" is registered";
    return type;
}

// Field or operation lookups share one shape: a type name, or a path with an optional component type.
template <class Has>
bool ResolveMember(const eng::Engine& engine, const std::string& targetName, const std::string& componentType,
                   const char* what, const std::string& member, Has has, MemberTarget& out,
                   std::string& error, std::string (*list)(const eng::TypeInfo&)) {
    out = {};
    if (componentType.empty()) {
        if (const eng::TypeInfo* type = eng::Types().Find(targetName)) {
            out.type = type;
            out.component = FindLiveComponent(engine, *type);
            if (!has(*type, out)) {
                error = targetName + " has no " + what + " \"" + member + "\" (" + what +
                        "s: " + list(*type) + ")";
                return false;
            }
            if (!out.classWide && !out.component) {
                error = "no live " + targetName + " to reach \"" + member + "\" on";
                return false;
            }
            return true;
        }
    }
    eng::Object* object = engine.Find(targetName, true);
    if (!object) {
        error = "no object at \"" + targetName + "\"" +
                (componentType.empty() ? " and no component type of that name" : "");
        return false;
    }
    if (!componentType.empty()) {
        const eng::TypeInfo* type = TypeNamed(componentType, error);
        if (!type) return false;
        out.type = type;
        out.component = object->GetComponent(*type);
        if (!out.component) {
            error = "\"" + targetName + "\" has no " + componentType + " component";
            return false;
        }
        if (!has(*type, out)) {
            error = componentType + " has no " + what + " \"" + member + "\" (" + what + "s: " + list(*type) +
                    ")";
            return false;
        }
        return true;
    }
    std::string types;
    for (const auto& c : object->components()) {
        out.type = &c->type();
        out.component = c.get();
        if (has(c->type(), out)) return true;
        types += (types.empty() ? "" : ", ") + c->type().name;
    }
    out = {};
    error = "no component on \"" + targetName + "\" has the " + what + " \"" + member +
            "\" (components: " + (types.empty() ? "none" : types) + ")";
    return false;
}

}  // namespace

eng::Object* ResolveObject(const eng::Engine& engine, const std::string& targetName, std::string& error) {
    if (eng::Object* o = engine.Find(targetName, true)) return o;
    if (const eng::TypeInfo* type = eng::Types().Find(targetName)) {
        if (eng::Component* c = FindLiveComponent(engine, *type)) return &c->object();
        error = "no object at \"" + targetName + "\" and no live " + targetName;
        return nullptr;
    }
    error = "no object at \"" + targetName + "\" and no component type of that name";
    return nullptr;
}

bool ResolveField(const eng::Engine& engine, const std::string& targetName, const std::string& componentType,
                  const std::string& name, MemberTarget& out, std::string& error) {
    auto has = [&](const eng::TypeInfo& type, MemberTarget& t) {
        if (const eng::FieldInfo* f = eng::FindField(type, name)) {
            t.field = f;
            t.classWide = false;
            return true;
        }
        if (const eng::FieldInfo* f = eng::FindStaticField(type, name)) {
            t.field = f;
            t.classWide = true;
            return true;
        }
        return false;
    };
    return ResolveMember(engine, targetName, componentType, "field", name, has, out, error, &FieldList);
}

bool ResolveOp(const eng::Engine& engine, const std::string& targetName, const std::string& componentType,
               const std::string& op, MemberTarget& out, std::string& error) {
    auto has = [&](const eng::TypeInfo& type, MemberTarget&) { return type.FindOp(op) != nullptr; };
    return ResolveMember(engine, targetName, componentType, "operation", op, has, out, error, &OpList);
}

bool ResolveComponent(const eng::Engine& engine, const std::string& targetName,
                      const std::string& componentType, MemberTarget& out, std::string& error) {
    out = {};
    if (componentType.empty()) {
        if (const eng::TypeInfo* type = eng::Types().Find(targetName)) {
            out.type = type;
            out.component = FindLiveComponent(engine, *type);
            out.classWide = out.component == nullptr;
            return true;
        }
    }
    eng::Object* object = engine.Find(targetName, true);
    if (!object) {
        error = "no object at \"" + targetName + "\" and no component type of that name";
        return false;
    }
    if (componentType.empty()) {
        if (object->components().empty()) {
            error = "\"" + targetName + "\" has no components";
            return false;
        }
        out.component = object->components().front().get();
        out.type = &out.component->type();
        return true;
    }
    out.type = TypeNamed(componentType, error);
    if (!out.type) return false;
    out.component = object->GetComponent(*out.type);
    if (!out.component) {
        error = "\"" + targetName + "\" has no " + componentType + " component";
        return false;
    }
    return true;
}

namespace {
std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines)
        out += (out.empty() ? "" : "; ") + l;
    return out;
}
}  // namespace

bool ReadField(eng::Engine& engine, const MemberTarget& target, Json& value, std::string& error) {
    LiveRefs refs(engine);
    eng::FieldIO io{&refs, "$", {}};
    value = target.field->get(target.classWide ? nullptr : target.component, io);
    if (!io.errors.empty()) {
        error = Join(io.errors);
        return false;
    }
    return true;
}

bool WriteField(eng::Engine& engine, const MemberTarget& target, const Json& value, const std::string& where,
                std::string& error) {
    LiveRefs refs(engine);
    eng::FieldIO io{&refs, where, {}};
    bool ok = target.field->set(target.classWide ? nullptr : target.component, value, io);
    if (!ok || !io.errors.empty()) {
        error = io.errors.empty() ? where + ": the value does not fit the field, found " + value.dump()
                                  : Join(io.errors);
        return false;
    }
    return true;
}

Json ReadAllFields(eng::Engine& engine, const MemberTarget& target) {
    LiveRefs refs(engine);
    eng::FieldIO io{&refs, "$", {}};
    Json out = Json::object();
    for (const eng::TypeInfo* t = target.type; t; t = t->base) {
        if (target.component)
            for (auto& f : t->fields)
                if (!out.contains(f->name)) out[f->name] = f->get(target.component, io);
        for (auto& f : t->staticFields)
            if (!out.contains(f->name)) out[f->name] = f->get(nullptr, io);
    }
    return out;
}

bool JsonMatches(const Json& seen, const Json& expected, double tolerance) {
    if (expected.is_number() && seen.is_number()) {
        double a = seen.get<double>(), b = expected.get<double>();
        double tol = tolerance >= 0 ? tolerance : 1e-5 * std::max(1.0, std::fabs(b));
        return std::fabs(a - b) <= tol;
    }
    if (expected.is_array() && seen.is_array()) {
        if (expected.size() != seen.size()) return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (!JsonMatches(seen[i], expected[i], tolerance)) return false;
        return true;
    }
    if (expected.is_object() && seen.is_object()) {
        if (expected.size() != seen.size()) return false;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            auto s = seen.find(it.key());
            if (s == seen.end() || !JsonMatches(*s, it.value(), tolerance)) return false;
        }
        return true;
    }
    return seen == expected;
}

}  // namespace app
