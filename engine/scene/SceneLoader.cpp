/*
 * Builds object trees from parsed scene and template documents. One Builder serves a whole load
 * and recurses through objects and children, while every file involved gets its own FileScope for
 * messages and references. A prefab instance is built in the order template contents, template
 * references, then the holding file's own values, overrides, components and children, so each
 * layer works on a finished one below. References of the outermost file resolve after all its
 * objects exist, and the component checks run last. Errors are thrown as LoadFail from any depth
 * and become a false or null result in LoadScene and LoadTemplate.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <limits>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

namespace eng {

namespace {

// Carries a finished message out of the recursion. It does not derive from std::exception, so the
// two entry points catch it separately and use the text as it is.
struct LoadFail {
    std::string message;
};

// Values in messages stay short: a whole subtree helps nobody.
std::string Shown(const Json& value) {
    std::string s = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (s.size() > 160) {
        // Backs up over UTF-8 continuation bytes so the cut never splits a character: if byte 150
        // is the second byte of a two-byte character, cut becomes 149 and the whole character is
        // dropped.
        std::size_t cut = 150;
        while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80)
            --cut;
        s = s.substr(0, cut) + "…";
    }
    return s;
}

// One file's references and messages. References resolve after the file's objects exist; a template's
// resolve as soon as its instance is built, before anything overrides them.
class FileScope final : public RefContext {
  public:
    explicit FileScope(std::string fileName) : file(std::move(fileName)) {
        io.refs = this;
        io.path = "$";
    }
    // io.refs holds this object's own address, so a copy would go on resolving through the scope
    // it was copied from.
    FileScope(const FileScope&) = delete;
    FileScope& operator=(const FileScope&) = delete;

    std::string file;
    Object* root = nullptr;                                       // a template file: its root
    const std::vector<std::unique_ptr<Object>>* roots = nullptr;  // a scene file: its top-level objects
    FieldIO io;
    // Work that Defer puts off until the file's objects exist; RunFixes carries it out in the
    // order it was added.
    std::vector<std::function<void()>> fixes;

    Object* ResolveObject(const std::string& path) override {
        // In a scene the first part of the path picks a top-level object and the rest is looked up
        // below it. Names may repeat: for "Car/Wheel", a first "Car" without a "Wheel" is passed
        // over and the next "Car" is tried. A path without a slash takes the first match.
        if (roots) {
            std::string_view p(path);
            auto slash = p.find('/');
            std::string_view first = p.substr(0, slash);
            std::string_view rest =
                slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
            for (auto& r : *roots) {
                if (r->name != first) continue;
                if (slash == std::string_view::npos) return r.get();
                if (Transform* t = r->transform().Find(rest)) return &t->object();
            }
            return nullptr;
        }
        if (!root) return nullptr;
        // Template paths start below the root and leave out its name, so the root itself needs a
        // spelling of its own: an empty path or ".". PathOf writes the latter.
        if (path.empty() || path == ".") return root;
        Transform* t = root->transform().Find(path);
        return t ? &t->object() : nullptr;
    }
    std::string PathOf(const Object& object) const override {
        if (roots) return object.Path();
        std::string p;
        // Stops short of the template's root, which keeps the result in the form ResolveObject
        // reads back: root/Body/Wheel gives "Body/Wheel".
        for (const Object* o = &object; o && o != root; o = o->parent())
            p = p.empty() ? o->name : o->name + "/" + p;
        return p.empty() ? "." : p;
    }
    void Defer(std::function<void()> fix) override { fixes.push_back(std::move(fix)); }

    [[noreturn]] void Fail(const std::string& what, const Json& value) const {
        throw LoadFail{file + ": " + io.path + ": " + what + ", found " + Shown(value)};
    }
    [[noreturn]] void FailFromCodec() const {
        throw LoadFail{file + ": " + (io.errors.empty() ? io.path + ": invalid value" : io.errors.front())};
    }
    void RunFixes() {
        // The list is moved out first because a fix may call Defer, and growing the vector during
        // the loop would invalidate its iterators.
        auto pending = std::move(fixes);
        fixes.clear();
        for (auto& fix : pending)
            fix();
        if (!io.errors.empty()) FailFromCodec();
    }
};

using Keys = std::initializer_list<std::string_view>;

// Unknown keys are errors, so a misspelled one cannot be silently ignored. Callers must have
// checked that j is an object, since it.key() throws for other kinds of JSON.
void CheckKeys(FileScope& s, const Json& j, Keys allowed, const char* what) {
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) != allowed.end()) continue;
        FieldIO::Scope sc(s.io, it.key());
        s.Fail(std::string("unknown key of ") + what, it.key());
    }
}

bool IsRelative(const Json& v) {
    // Exactly one key is required: {"add": 2} is relative, while {"add": 2, "mul": 3} counts as an
    // ordinary object.
    return v.is_object() && v.size() == 1 && (v.contains("add") || v.contains("mul"));
}

bool ContainsRelative(const Json& v) {
    if (IsRelative(v)) return true;
    if (v.is_object() || v.is_array())
        for (const auto& e : v)
            if (ContainsRelative(e)) return true;
    return false;
}

// An override over the value below: relative numbers apply to it, objects merge onto it key by key,
// arrays of the same length element by element; anything else replaces it.
Json Merge(FileScope& s, const Json& below, const Json& over) {
    // Tested before the object case, because a relative value is itself a JSON object and would
    // otherwise be merged key by key.
    if (IsRelative(over)) {
        bool add = over.contains("add");
        const Json& n = over.begin().value();
        if (!n.is_number()) {
            FieldIO::Scope sc(s.io, add ? "add" : "mul");
            s.Fail("expected a number", n);
        }
        if (!below.is_number())
            s.Fail("a relative value needs a number below it, the layer below has " + Shown(below), over);
        double base = below.get<double>(), by = n.get<double>();
        double r = add ? base + by : base * by;
        if (!std::isfinite(r)) s.Fail("the relative value gives no finite number", over);
        // A whole number stays whole, rounded with halves away from zero: 10 with {"mul": 1.25}
        // gives 12.5 and is stored as 13. A below value of 10.0 would keep 12.5.
        if (below.is_number_integer()) {
            r = std::round(r);
            // The upper test uses >= because the largest long long has no exact double and becomes
            // 2^63, one past the range. The lower limit, -2^63, is exact. Casting a value outside
            // these bounds would be undefined.
            if (r < static_cast<double>(std::numeric_limits<long long>::min()) ||
                r >= static_cast<double>(std::numeric_limits<long long>::max()))
                s.Fail("the relative value leaves the range of whole numbers", over);
            return static_cast<long long>(r);
        }
        return r;
    }
    if (over.is_object() && below.is_object()) {
        // Starts from a copy of the lower object so that keys the override does not mention
        // survive: {"x": 1, "y": 2} under {"y": {"add": 3}} gives {"x": 1, "y": 5}.
        Json out = below;
        for (auto it = over.begin(); it != over.end(); ++it) {
            FieldIO::Scope sc(s.io, it.key());
            auto b = below.find(it.key());
            if (b != below.end())
                out[it.key()] = Merge(s, *b, it.value());
            else if (ContainsRelative(it.value()))
                s.Fail("a relative value has nothing below it", it.value());
            else
                out[it.key()] = it.value();
        }
        return out;
    }
    // [1, 2, 3] under [{"add": 1}, 5, 6] gives [2, 5, 6]. With a different length the elements
    // cannot be paired, so the new array replaces the old one whole, and a relative value inside
    // it fails further down.
    if (over.is_array() && below.is_array() && over.size() == below.size()) {
        Json out = Json::array();
        for (std::size_t i = 0; i < over.size(); ++i) {
            FieldIO::Scope sc(s.io, i);
            out.push_back(Merge(s, below[i], over[i]));
        }
        return out;
    }
    if (ContainsRelative(over)) s.Fail("a relative value has nothing of its shape below it", over);
    return over;
}

// Runs the registered checks of every component in the tree, once the whole file has loaded (a layer
// of a template may leave a reference for the layer above to fill). The first problem fails the load.
void CheckNeeds(FileScope& s, const Object& o, const std::string& path) {
    // Walks the chain of base types as well, so a check registered for a base also applies to
    // components of derived types. The message names the component's own type, whichever level
    // complained.
    for (const auto& c : o.components())
        for (const TypeInfo* t = &c->type(); t; t = t->base) {
            if (!t->check) continue;
            std::vector<std::string> problems;
            t->check(*c, problems);
            if (!problems.empty())
                throw LoadFail{s.file + ": " + path + " (" + c->type().name + "): " + problems.front()};
        }
    for (const auto& ch : o.children())
        CheckNeeds(s, *ch, path + "/" + ch->name);
}

// Holds the state shared by all files of one load: the object count and the chain of open
// templates. Make a new one for each load; after a failure the chain may still hold entries.
class Builder {
  public:
    Builder(Resources& resources, const LoadLimits& limits) : resources_(resources), limits_(limits) {}

    // Counted across the whole load, so a template of 10 objects used 5 times adds 50.
    std::size_t objects = 0;
    std::vector<std::string> stack;  // templates being expanded, outermost first

    // An object of the file (plain or a prefab instance) under parent, or a new root into `owned`.
    Object* BuildObject(FileScope& s, const Json& j, Object* parent, std::unique_ptr<Object>* owned,
                        int depth, bool top) {
        // With a parent, the object is attached to it and owned may be null; without one, owned
        // must be set and receives the new root. depth starts at 1 for a root. top is true only
        // for the top-level objects of a scene and decides whether "survive" is allowed.
        if (!j.is_object()) s.Fail("expected an object", j);
        if (depth > limits_.maxObjectDepth)
            s.Fail("objects nest deeper than " + std::to_string(limits_.maxObjectDepth), j);
        // An instance is built at the same depth as the object it stands for, so using a prefab
        // adds no nesting level of its own.
        if (j.contains("prefab")) return BuildInstance(s, j, parent, owned, depth, top);
        CheckKeys(s, j, {"name", "tag", "layer", "active", "survive", "transform", "components", "children"},
                  "an object");
        std::string name = "Object";
        if (auto it = j.find("name"); it != j.end()) {
            FieldIO::Scope sc(s.io, "name");
            if (!it->is_string()) s.Fail("expected a string", *it);
            name = it->get<std::string>();
        }
        Object* o = NewObject(s, j, parent, owned, std::move(name));
        ApplyCommon(s, j, *o, top);
        if (auto it = j.find("components"); it != j.end()) {
            FieldIO::Scope sc(s.io, "components");
            if (!it->is_array()) s.Fail("expected an array of components", *it);
            for (std::size_t i = 0; i < it->size(); ++i) {
                FieldIO::Scope si(s.io, i);
                BuildComponent(s, (*it)[i], *o);
            }
        }
        BuildChildren(s, j, *o, depth);
        return o;
    }

  private:
    Object* NewObject(FileScope& s, const Json& j, Object* parent, std::unique_ptr<Object>* owned,
                      std::string name) {
        // Counts before creating, so exactly maxObjects objects are allowed and the next one fails
        // without being made.
        if (++objects > limits_.maxObjects)
            s.Fail("the load makes more than " + std::to_string(limits_.maxObjects) + " objects", j);
        Object* o;
        if (parent) {
            o = parent->CreateChild(std::move(name));
        } else {
            *owned = std::make_unique<Object>(std::move(name));
            o = owned->get();
        }
        // A template's first object is its root, known at once: overrides inside it write references
        // relative to it.
        if (!s.roots && !s.root) s.root = o;
        return o;
    }

    void BuildChildren(FileScope& s, const Json& j, Object& o, int depth) {
        auto it = j.find("children");
        if (it == j.end()) return;
        FieldIO::Scope sc(s.io, "children");
        if (!it->is_array()) s.Fail("expected an array of objects", *it);
        for (std::size_t i = 0; i < it->size(); ++i) {
            FieldIO::Scope si(s.io, i);
            BuildObject(s, (*it)[i], &o, nullptr, depth + 1, false);
        }
    }

    // name (instances and overrides only: plain objects take it at creation), tag, layer, active, survive,
    // transform.
    void ApplyCommon(FileScope& s, const Json& j, Object& o, bool top) {
        // Each key that is absent leaves the object as it is. That lets an instance or override
        // change one property and keep the template's other ones.
        if (auto it = j.find("tag"); it != j.end()) {
            FieldIO::Scope sc(s.io, "tag");
            if (!it->is_string()) s.Fail("expected a string", *it);
            o.tag = it->get<std::string>();
        }
        if (auto it = j.find("layer"); it != j.end()) {
            FieldIO::Scope sc(s.io, "layer");
            if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 31)
                s.Fail("expected a layer number 0 … 31", *it);
            o.SetLayer(static_cast<int>(it->get<long long>()));
        }
        if (auto it = j.find("active"); it != j.end()) {
            FieldIO::Scope sc(s.io, "active");
            if (!it->is_boolean()) s.Fail("expected true or false", *it);
            o.SetActive(it->get<bool>());
        }
        // Only validated here; LoadScene reads the value for its survive list. Below the top level
        // the key is refused even when it is false.
        if (auto it = j.find("survive"); it != j.end()) {
            FieldIO::Scope sc(s.io, "survive");
            if (!it->is_boolean()) s.Fail("expected true or false", *it);
            if (!top) s.Fail("only top-level objects of a scene can survive scene changes", *it);
        }
        // Position, rotation and scale are set independently, so giving one keeps the other two.
        // They go straight to the codec without Merge and replace what the template had.
        if (auto it = j.find("transform"); it != j.end()) {
            FieldIO::Scope sc(s.io, "transform");
            if (!it->is_object()) s.Fail("expected an object with position, rotation, scale", *it);
            CheckKeys(s, *it, {"position", "rotation", "scale"}, "a transform");
            Transform& t = o.transform();
            if (auto p = it->find("position"); p != it->end()) {
                FieldIO::Scope sp(s.io, "position");
                Vec3 v;
                if (!Codec<Vec3>::Load(v, *p, s.io)) s.FailFromCodec();
                t.SetLocalPosition(v);
            }
            if (auto p = it->find("rotation"); p != it->end()) {
                FieldIO::Scope sp(s.io, "rotation");
                Vec3 v;
                if (!Codec<Vec3>::Load(v, *p, s.io)) s.FailFromCodec();
                t.SetLocalEulerAngles(v);
            }
            if (auto p = it->find("scale"); p != it->end()) {
                FieldIO::Scope sp(s.io, "scale");
                Vec3 v;
                if (!Codec<Vec3>::Load(v, *p, s.io)) s.FailFromCodec();
                t.SetLocalScale(v);
            }
        }
    }

    void BuildComponent(FileScope& s, const Json& j, Object& o) {
        if (!j.is_object()) s.Fail("expected a component object", j);
        CheckKeys(s, j, {"type", "enabled", "fields"}, "a component");
        auto t = j.find("type");
        if (t == j.end()) s.Fail("a component needs a \"type\"", j);
        const TypeInfo* type = nullptr;
        {
            FieldIO::Scope sc(s.io, "type");
            if (!t->is_string()) s.Fail("expected a component type name", *t);
            type = Types().Find(t->get<std::string>());
            if (!type) s.Fail("unknown component type", *t);
            // Must be tested before AddComponent: a registered type may have no create function,
            // and such a type is refused here with the file and key in the message.
            if (!type->create) s.Fail("this component type cannot be made from a file", *t);
        }
        Component* c = o.AddComponent(*type);
        if (auto e = j.find("enabled"); e != j.end()) {
            FieldIO::Scope sc(s.io, "enabled");
            if (!e->is_boolean()) s.Fail("expected true or false", *e);
            c->SetEnabled(e->get<bool>());
        }
        // Not layered: a new component has no value from a lower layer, so its fields go to set as
        // written, without Merge.
        ApplyFields(s, j, *c, false);
    }

    void ApplyFields(FileScope& s, const Json& j, Component& c, bool layered) {
        auto f = j.find("fields");
        if (f == j.end()) return;
        FieldIO::Scope sc(s.io, "fields");
        if (!f->is_object()) s.Fail("expected an object of fields", *f);
        for (auto it = f->begin(); it != f->end(); ++it) {
            FieldIO::Scope sf(s.io, it.key());
            const FieldInfo* field = FindField(c.type(), it.key());
            if (!field) s.Fail("unknown field of " + c.type().name, it.key());
            bool ok;
            if (layered) {
                // Reads the current value back as JSON and merges onto that, so layers add up: a
                // template value of 100, doubled by an instance in a second template and given
                // {"add": 5} by a scene, ends as 205. References are written through this file's
                // scope, which is why its root has to be known by now.
                Json below = field->get(&c, s.io);
                ok = field->set(&c, Merge(s, below, it.value()), s.io);
            } else {
                ok = field->set(&c, it.value(), s.io);
            }
            if (!ok) s.FailFromCodec();
        }
    }

    Object* BuildInstance(FileScope& s, const Json& j, Object* parent, std::unique_ptr<Object>* owned,
                          int depth, bool top) {
        CheckKeys(s, j,
                  {"prefab", "name", "tag", "layer", "active", "survive", "transform", "overrides",
                   "components", "children"},
                  "a prefab instance");
        // BuildObject has already seen the key. Reading a missing key through a const Json would
        // be undefined, so this method must not be called without that test.
        const Json& pj = j["prefab"];
        std::string path;
        {
            FieldIO::Scope sc(s.io, "prefab");
            if (!pj.is_string()) s.Fail("expected a template path", pj);
            path = pj.get<std::string>();
            // The stack holds the templates still being expanded, so meeting one again means
            // endless recursion. With A and B open, a reference to A reports "A → B → A". Using a
            // template twice side by side is fine, since it is popped in between.
            if (std::find(stack.begin(), stack.end(), path) != stack.end()) {
                std::string chain;
                for (auto& p : stack)
                    chain += p + " → ";
                s.Fail("template cycle: " + chain + path, pj);
            }
            // LoadTemplate puts its own path on the stack first, so with a limit of 16 a template
            // can nest 15 instances deep, while a scene, starting empty, can nest 16.
            if (static_cast<int>(stack.size()) >= limits_.maxPrefabDepth)
                s.Fail("prefab instances nest deeper than " + std::to_string(limits_.maxPrefabDepth), pj);
        }
        std::string error;
        std::shared_ptr<const Json> doc = resources_.Document(path, error);
        if (!doc) {
            FieldIO::Scope sc(s.io, "prefab");
            s.Fail(error, pj);
        }
        // The template gets a scope of its own, so its references resolve inside this instance
        // only and its errors name the template's file rather than the one that uses it.
        FileScope inner(path + ".json");
        CheckTemplateDoc(inner, *doc);
        stack.push_back(path);
        Object* root;
        {
            FieldIO::Scope sc(inner.io, "object");
            root = BuildObject(inner, (*doc)["object"], parent, owned, depth, false);
        }
        inner.root = root;
        // Has to run before the holding file changes anything: the template's paths use the names
        // it was written with, and an instance or override may rename objects. Layered fields also
        // need resolved references to read back.
        inner.RunFixes();
        // Popped before the instance's own children are built. Those belong to the holding file,
        // so they may use this same template again without counting as a cycle.
        stack.pop_back();
        // If the holding file is a template whose root object is itself an instance, NewObject
        // only set the inner scope's root. The outer one is set here, ahead of the overrides that
        // write references relative to it.
        if (!s.roots && !s.root) s.root = root;

        // The instance's own values, in the file that holds it.
        if (auto it = j.find("name"); it != j.end()) {
            FieldIO::Scope sc(s.io, "name");
            if (!it->is_string()) s.Fail("expected a string", *it);
            root->name = it->get<std::string>();
        }
        ApplyCommon(s, j, *root, top);
        if (auto ov = j.find("overrides"); ov != j.end()) {
            FieldIO::Scope sc(s.io, "overrides");
            if (!ov->is_object()) s.Fail("expected an object keyed by paths inside the instance", *ov);
            for (auto it = ov->begin(); it != ov->end(); ++it) {
                // An empty key means the instance's root. It is shown as a pair of quotes so that
                // the path in a message does not have an invisible part.
                FieldIO::Scope sp(s.io, it.key().empty() ? std::string("\"\"") : it.key());
                Object* target = root;
                if (!it.key().empty()) {
                    Transform* t = root->transform().Find(it.key());
                    if (!t) s.Fail("no object at this path inside the instance of " + path, it.key());
                    target = &t->object();
                }
                ApplyOverride(s, it.value(), *target);
            }
        }
        // Components and children added by the instance come after the overrides, so an override
        // path or a "Type[n]" key can only reach what the template itself brought.
        if (auto it = j.find("components"); it != j.end()) {
            FieldIO::Scope sc(s.io, "components");
            if (!it->is_array()) s.Fail("expected an array of components", *it);
            for (std::size_t i = 0; i < it->size(); ++i) {
                FieldIO::Scope si(s.io, i);
                BuildComponent(s, (*it)[i], *root);
            }
        }
        BuildChildren(s, j, *root, depth);
        return root;
    }

    void ApplyOverride(FileScope& s, const Json& j, Object& o) {
        if (!j.is_object()) s.Fail("expected an object of overrides", j);
        CheckKeys(s, j, {"name", "tag", "layer", "active", "transform", "components"}, "an override");
        if (auto it = j.find("name"); it != j.end()) {
            FieldIO::Scope sc(s.io, "name");
            if (!it->is_string()) s.Fail("expected a string", *it);
            o.name = it->get<std::string>();
        }
        ApplyCommon(s, j, o, false);
        auto comps = j.find("components");
        if (comps == j.end()) return;
        FieldIO::Scope sc(s.io, "components");
        if (!comps->is_object()) s.Fail("expected an object keyed by component type", *comps);
        for (auto it = comps->begin(); it != comps->end(); ++it) {
            FieldIO::Scope sk(s.io, it.key());
            // Overrides only change components that exist; a key that matches none fails the load
            // instead of adding one.
            Component* c = FindComponent(s, o, it.key());
            const Json& e = it.value();
            if (!e.is_object()) s.Fail("expected an object with enabled and fields", e);
            CheckKeys(s, e, {"enabled", "fields"}, "a component override");
            if (auto en = e.find("enabled"); en != e.end()) {
                FieldIO::Scope se(s.io, "enabled");
                if (!en->is_boolean()) s.Fail("expected true or false", *en);
                c->SetEnabled(en->get<bool>());
            }
            ApplyFields(s, e, *c, true);
        }
    }

    // "Type" (the first of that type) or "Type[n]" (the n-th, from 0).
    Component* FindComponent(FileScope& s, Object& o, const std::string& key) {
        std::string name = key;
        std::size_t index = 0;
        if (auto open = key.find('['); open != std::string::npos) {
            // For "Type[2]" open is 4 and the size is 7, so 6 > 6 is false and one digit is cut
            // out. For "Type[]" the size is 6 and 6 > 5 refuses the empty brackets.
            if (key.back() != ']' || open + 2 > key.size() - 1)
                s.Fail("expected \"Type\" or \"Type[n]\"", key);
            std::string digits = key.substr(open + 1, key.size() - open - 2);
            // At most six digits are accepted, so std::stoul cannot overflow or meet a sign or
            // space.
            if (digits.empty() || digits.size() > 6 ||
                !std::all_of(digits.begin(), digits.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
                s.Fail("expected \"Type\" or \"Type[n]\"", key);
            index = std::stoul(digits);
            name = key.substr(0, open);
        }
        const TypeInfo* type = Types().Find(name);
        if (!type) s.Fail("unknown component type", key);
        std::size_t seen = 0;
        for (auto& c : o.components())
            if (c->type().IsA(*type) && seen++ == index) return c.get();
        s.Fail("the object " + o.name + " has no such component to override", key);
    }

    Resources& resources_;
    const LoadLimits& limits_;

  public:
    // Must pass before anyone reads doc["object"], as both callers do right afterwards through a
    // const Json.
    static void CheckTemplateDoc(FileScope& s, const Json& doc) {
        if (!doc.is_object()) s.Fail("expected a template file: {\"format\": 1, \"object\": {…}}", doc);
        CheckKeys(s, doc, {"format", "object"}, "a template file");
        CheckFormat(s, doc);
        if (!doc.contains("object")) s.Fail("a template file needs an \"object\"", doc);
    }
    static void CheckFormat(FileScope& s, const Json& doc) {
        auto f = doc.find("format");
        // Opened before the missing-key test so that this error, too, points at "format".
        FieldIO::Scope sc(s.io, "format");
        if (f == doc.end()) s.Fail("the file needs \"format\": 1", nullptr);
        if (!f->is_number_integer() || f->get<long long>() != 1) s.Fail("unsupported format, expected 1", *f);
    }
};

}  // namespace

bool SceneLoader::LoadScene(const std::string& file, const Json& doc, LoadedScene& out, std::string& error) {
    out = {};
    try {
        FileScope scene(file);
        // The scope looks at the caller's list directly, so top-level objects become visible to
        // ResolveObject as they are pushed, and all of them are there when RunFixes runs.
        scene.roots = &out.roots;
        if (!doc.is_object()) scene.Fail("expected a scene file: {\"format\": 1, \"objects\": […]}", doc);
        CheckKeys(scene, doc, {"format", "objects"}, "a scene file");
        Builder::CheckFormat(scene, doc);
        Builder b(resources_, resources_.limits);
        auto objs = doc.find("objects");
        if (objs != doc.end()) {
            FieldIO::Scope sc(scene.io, "objects");
            if (!objs->is_array()) scene.Fail("expected an array of objects", *objs);
            for (std::size_t i = 0; i < objs->size(); ++i) {
                FieldIO::Scope si(scene.io, i);
                const Json& oj = (*objs)[i];
                std::unique_ptr<Object> root;
                b.BuildObject(scene, oj, nullptr, &root, 1, true);
                bool survive = oj.is_object() && oj.contains("survive") && oj["survive"].is_boolean() &&
                               oj["survive"].get<bool>();
                // roots and survive are filled in step, so the same index refers to the same
                // object in both.
                out.roots.push_back(std::move(root));
                out.survive.push_back(survive);
                // Reports the share of top-level objects built, so it reaches 1 before references
                // are resolved and checks run. An empty list makes no call, and the division never
                // sees zero.
                if (onProgress) onProgress(static_cast<float>(i + 1) / static_cast<float>(objs->size()));
            }
        }
        scene.RunFixes();
        for (const auto& root : out.roots)
            CheckNeeds(scene, *root, root->name);
        out.objectCount = b.objects;
        return true;
    } catch (const LoadFail& f) {
        error = f.message;
    } catch (const std::exception& e) {
        error = file + ": " + e.what();
    }
    // Drops the objects built before the failure, so a caller sees either a whole scene or an
    // empty one.
    out = {};
    return false;
}

std::unique_ptr<Object> SceneLoader::LoadTemplate(const std::string& file, std::string_view selfPath,
                                                  const Json& doc, std::string& error) {
    try {
        FileScope scope(file);
        Builder::CheckTemplateDoc(scope, doc);
        Builder b(resources_, resources_.limits);
        // The template counts as open from the start, so a prefab inside it that leads back to it
        // is reported as a cycle. selfPath has no ".json", matching the paths instances push.
        b.stack.emplace_back(selfPath);
        std::unique_ptr<Object> root;
        {
            FieldIO::Scope sc(scope.io, "object");
            scope.root = b.BuildObject(scope, doc["object"], nullptr, &root, 1, false);
        }
        scope.RunFixes();
        // Only the outermost file is checked, so a template that fails here on its own can still
        // serve as a prefab in a file that supplies what it lacks.
        CheckNeeds(scope, *root, root->name);
        return root;
    } catch (const LoadFail& f) {
        error = f.message;
    } catch (const std::exception& e) {
        error = file + ": " + e.what();
    }
    return nullptr;
}

}  // namespace eng
