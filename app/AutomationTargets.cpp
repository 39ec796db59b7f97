/*
 * Turns the names in a script step into live engine objects, components, fields and operations,
 * and reads, writes and compares field values as JSON. The resolving functions fill a
 * MemberTarget, which the reading and writing functions and FollowReference then use. A target
 * given by a reference field first resolves that field on its owner and follows it, so it ends in
 * the same lookup as a path. Lookups that fail return false or null and put a message for the
 * script's author in `error`. Nothing is cached between calls, and a MemberTarget holds plain
 * pointers, so it should be resolved again once objects may have gone.
 */
#include "app/AutomationTargets.h"

#include <cmath>

#include "app/StateHash.h"

namespace app {

using eng::Json;

// The second search runs only when the first finds nothing, so a component found with `false` wins
// over one that only `true` turns up.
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

// Lists the type's own fields first, then those of its bases, instance fields before static ones
// at each level. It shares its signature with OpList so that ResolveMember can take either for its
// messages.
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

// Writes references as tokens for the objects themselves, so that reading a field gives the very objects
// it holds (two objects may share a path).
class CapturedRefs : public eng::RefContext {
  public:
    explicit CapturedRefs(eng::Engine& engine) : engine_(engine) {}
    eng::Object* ResolveObject(const std::string& path) override { return engine_.Find(path, true); }
    // Each call appends the object and returns its position as a token: the first object written
    // gets number 0. The list is mutable because the interface makes this method const. A token
    // means something only to the instance that wrote it.
    std::string PathOf(const eng::Object& object) const override {
        // The engine owns its objects as mutable ones; the codecs only hand them over as const.
        objects_.push_back(const_cast<eng::Object*>(&object));
        return kToken + std::to_string(objects_.size() - 1);
    }
    // The reverse of PathOf. A value that is not a string, or lacks the token's prefix, is no
    // reference and gives null, which lets FollowReference tell a plain field from a reference.
    eng::Object* Lookup(const Json& value) const {
        if (!value.is_string()) return nullptr;
        const std::string& s = value.get_ref<const std::string&>();
        if (s.rfind(kToken, 0) != 0) return nullptr;
        std::size_t i = std::stoul(s.substr(std::string_view(kToken).size()));
        return i < objects_.size() ? objects_[i] : nullptr;
    }

  private:
    // The leading control character sets tokens apart from the text an ordinary string field would
    // hold.
    static constexpr const char* kToken = "\x01object ";
    eng::Engine& engine_;
    mutable std::vector<eng::Object*> objects_;
};

// The object of a path or a reference; component types are the callers' own business.
eng::Object* PathOrReference(eng::Engine& engine, const ObjectName& target, std::string& error) {
    // The owner is passed on with its name alone, so viaField() is false for it and this recursion
    // through ResolveField goes one level deep. For name "UIcontrols" and field "Text_LivesCount",
    // it finds that field on UIcontrols and then returns the object it holds.
    if (target.viaField()) {
        MemberTarget owner;
        if (!ResolveField(engine, ObjectName{target.name, {}, {}, {}}, target.component, target.field, owner,
                          error))
            return nullptr;
        return FollowReference(engine, owner, target.index, target.name + "." + target.field, error);
    }
    eng::Object* object = engine.Find(target.name, true);
    if (!object) error = "no object at \"" + target.name + "\"";
    return object;
}

// Field or operation lookups share one shape: a type name, or an object (by path or reference) with an
// optional component type.
template <class Has>
bool ResolveMember(eng::Engine& engine, const ObjectName& target, const std::string& componentType,
                   const char* what, const std::string& member, Has has, MemberTarget& out,
                   std::string& error, std::string (*list)(const eng::TypeInfo&)) {
    // Clears what an earlier lookup left, since `has` fills in only some of the members.
    out = {};
    const std::string& targetName = target.name;
    // A registered type name wins over an object path of the same spelling here, whereas
    // ResolveObject tries the path first.
    if (componentType.empty() && !target.viaField()) {
        if (const eng::TypeInfo* type = eng::Types().Find(targetName)) {
            out.type = type;
            out.component = FindLiveComponent(engine, *type);
            // `has` must run before the test for a live component, because it sets classWide: a
            // static field can be reached with no component alive, an instance field cannot.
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
    eng::Object* object = PathOrReference(engine, target, error);
    if (!object) {
        // The type lookup above was tried only under these same conditions, so only then may the
        // message say that it failed too.
        if (!target.viaField() && componentType.empty()) error += " and no component type of that name";
        return false;
    }
    // With a reference, target.name names the owner and not the object found, so the message shows
    // the object's own path.
    const std::string shown = target.viaField() ? object->Path() : targetName;
    if (!componentType.empty()) {
        const eng::TypeInfo* type = TypeNamed(componentType, error);
        if (!type) return false;
        out.type = type;
        out.component = object->GetComponent(*type);
        if (!out.component) {
            error = "\"" + shown + "\" has no " + componentType + " component";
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
    // The first component that has the member wins, in the object's own order. If two components
    // share a field name, the step must give the component type to reach the second.
    for (const auto& c : object->components()) {
        out.type = &c->type();
        out.component = c.get();
        if (has(c->type(), out)) return true;
        types += (types.empty() ? "" : ", ") + c->type().name;
    }
    // The loop leaves the last component tried in `out`; without this a failed lookup would hand
    // back a target that looks usable.
    out = {};
    error = "no component on \"" + shown + "\" has the " + what + " \"" + member +
            "\" (components: " + (types.empty() ? "none" : types) + ")";
    return false;
}

}  // namespace

eng::Object* ResolveObject(eng::Engine& engine, const ObjectName& target, std::string& error) {
    // A reference has no fallback to a component type: if it cannot be followed, that error
    // stands.
    if (target.viaField()) return PathOrReference(engine, target, error);
    const std::string& targetName = target.name;
    if (eng::Object* o = engine.Find(targetName, true)) return o;
    if (const eng::TypeInfo* type = eng::Types().Find(targetName)) {
        if (eng::Component* c = FindLiveComponent(engine, *type)) return &c->object();
        error = "no object at \"" + targetName + "\" and no live " + targetName;
        return nullptr;
    }
    error = "no object at \"" + targetName + "\" and no component type of that name";
    return nullptr;
}

// Reads the field through CapturedRefs, which writes each reference as a token, and then looks the
// token up. Going by path instead could pick another object with the same path.
eng::Object* FollowReference(eng::Engine& engine, const MemberTarget& field, std::optional<std::size_t> index,
                             const std::string& shown, std::string& error) {
    CapturedRefs refs(engine);
    eng::FieldIO io{&refs, "$", {}};
    Json value = field.field->get(field.classWide ? nullptr : field.component, io);
    std::string where = shown;
    if (index) {
        where.append("[").append(std::to_string(*index)).append("]");
        if (!value.is_array()) {
            error = shown + " is not an array, so it has no element [" + std::to_string(*index) + "]";
            return nullptr;
        }
        // An array of 3 elements accepts 0 to 2; index 3 stops here, before the element is read.
        if (*index >= value.size()) {
            error = shown + " has " + std::to_string(value.size()) + " elements, so no element [" +
                    std::to_string(*index) + "]";
            return nullptr;
        }
        value = value[*index];
    }
    // Tested before Lookup, which also returns null for a value that is no reference, so that an
    // empty reference gets its own message.
    if (value.is_null()) {
        error = where + " is empty (null): it refers to no object";
        return nullptr;
    }
    if (eng::Object* o = refs.Lookup(value)) return o;
    error = where + " is not a reference to an object" +
            (value.is_array() ? " but an array; give an \"index\"" : "");
    return nullptr;
}

bool ResolveField(eng::Engine& engine, const ObjectName& target, const std::string& componentType,
                  const std::string& name, MemberTarget& out, std::string& error) {
    // Instance fields are looked up before static ones, so an instance field wins if both have the
    // name. classWide is written in both cases because ResolveMember and the readers choose
    // between component and null by it.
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
    return ResolveMember(engine, target, componentType, "field", name, has, out, error, &FieldList);
}

bool ResolveOp(eng::Engine& engine, const ObjectName& target, const std::string& componentType,
               const std::string& op, MemberTarget& out, std::string& error) {
    // Leaves classWide as ResolveMember reset it, so an operation named through a component type
    // gets no exemption from the need for a live component.
    auto has = [&](const eng::TypeInfo& type, MemberTarget&) { return type.FindOp(op) != nullptr; };
    return ResolveMember(engine, target, componentType, "operation", op, has, out, error, &OpList);
}

bool ResolveComponent(eng::Engine& engine, const ObjectName& target, const std::string& componentType,
                      MemberTarget& out, std::string& error) {
    out = {};
    if (componentType.empty() && !target.viaField()) {
        if (const eng::TypeInfo* type = eng::Types().Find(target.name)) {
            out.type = type;
            out.component = FindLiveComponent(engine, *type);
            // Unlike a field lookup, a type with no live component still succeeds here.
            // ReadAllFields then has only the static fields to give.
            out.classWide = out.component == nullptr;
            return true;
        }
    }
    eng::Object* object = PathOrReference(engine, target, error);
    if (!object) {
        if (!target.viaField()) error += " and no component type of that name";
        return false;
    }
    const std::string shown = target.viaField() ? object->Path() : target.name;
    if (componentType.empty()) {
        // This check must precede front(), which is undefined on an empty list.
        if (object->components().empty()) {
            error = "\"" + shown + "\" has no components";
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
        error = "\"" + shown + "\" has no " + componentType + " component";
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

// `value` is assigned before the errors are looked at, so it means something only when the result
// is true.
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
    // A setter can signal trouble by returning false or by adding errors, and either counts as
    // failure. If it gave no text of its own, the message names the place and the value.
    if (!ok || !io.errors.empty()) {
        error = io.errors.empty() ? where + ": the value does not fit the field, found " + value.dump()
                                  : Join(io.errors);
        return false;
    }
    return true;
}

// Walks from the type to its bases and keeps the first value found for each name, so a derived
// type's field hides one of the same name in a base. Without a component, instance fields are
// skipped.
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

// A negative tolerance selects the default, which grows with the expected number: 2000 allows
// 0.02, while 0.5 allows 0.00001. A tolerance of 0 asks for equality. The same tolerance applies
// to numbers nested in arrays and objects.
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
        // Equal sizes together with every expected key being found mean that the seen object has
        // no extra keys.
        if (expected.size() != seen.size()) return false;
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            auto s = seen.find(it.key());
            if (s == seen.end() || !JsonMatches(*s, it.value(), tolerance)) return false;
        }
        return true;
    }
    // Strings, booleans, null and values of differing kinds end here and must be equal, so the
    // string "1" does not match the number 1.
    return seen == expected;
}

}  // namespace app
