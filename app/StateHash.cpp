/*
 * Turns the engine's state into one JSON document and hashes its text, so that two runs can be
 * compared by a single number. DumpState walks the object tree and the class-wide fields,
 * StateHash feeds the result to Fnv1a, and HashHex prints it. ClassWideState uses the same field
 * access to save class-wide values and put them back between runs.
 */
#include "app/StateHash.h"

#include <algorithm>
#include <cstdio>

namespace app {

using eng::Json;

namespace {

Json Floats(eng::Vec3 v) {
    return {v.x, v.y, v.z};
}

// Transforms are local, so moving a parent changes its own entry and not its children's.
// Components and children are arrays, so their order counts in the hash.
Json DumpObject(const eng::Object& o, eng::FieldIO& io) {
    const eng::Transform& t = o.transform();
    eng::Quat q = t.localRotation();
    Json out = {{"name", o.name},
                {"tag", o.tag},
                {"layer", o.layer()},
                {"active", o.activeSelf()},
                {"position", Floats(t.localPosition())},
                {"rotation", {q.x, q.y, q.z, q.w}},
                {"scale", Floats(t.localScale())}};
    Json components = Json::array();
    for (const auto& c : o.components()) {
        Json fields = Json::object();
        // Goes from the component's own type up through its bases; when a name occurs twice, the
        // most derived field wins.
        for (const eng::TypeInfo* type = &c->type(); type; type = type->base)
            for (const auto& f : type->fields)
                if (!fields.contains(f->name)) fields[f->name] = f->get(c.get(), io);
        components.push_back(
            {{"type", c->type().name}, {"enabled", c->enabled()}, {"fields", std::move(fields)}});
    }
    out["components"] = std::move(components);
    Json children = Json::array();
    for (const auto& ch : o.children())
        children.push_back(DumpObject(*ch, io));
    out["children"] = std::move(children);
    return out;
}

// C++ fixes no order for start-up registration across source files, so the types are sorted by
// name to give the same sequence in each build.
std::vector<const eng::TypeInfo*> TypesByName() {
    auto types = eng::Types().All();
    std::sort(types.begin(), types.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return types;
}

}  // namespace

Json DumpState(eng::Engine& engine) {
    LiveRefs refs(engine);
    eng::FieldIO io{&refs, "$", {}};
    Json objects = Json::array();
    // A ghost (the best run drawn beside the player) is a picture of another run, not part of this one.
    for (const auto& root : engine.roots())
        if (!root->destroyRequested() && root->tag != "Ghost") objects.push_back(DumpObject(*root, io));
    Json classWide = Json::object();
    // Class-wide fields belong to no instance, hence the null object.
    for (const eng::TypeInfo* type : TypesByName())
        for (const auto& f : type->staticFields)
            classWide[type->name + "." + f->name] = f->get(nullptr, io);
    return {{"objects", std::move(objects)}, {"classWide", std::move(classWide)}};
}

std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t h = 1469598103934665603ull;
    // Unsigned, so that a byte of 0x80 or more does not sign-extend into the upper bits of the
    // hash.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The JSON library throws when it dumps a string that is not valid UTF-8, so names and text fields
// must be.
std::uint64_t StateHash(eng::Engine& engine) {
    return Fnv1a(DumpState(engine).dump());
}

// Padded to 16 digits, plus the closing null: 255 gives 00000000000000ff.
std::string HashHex(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Call it after the component types are registered; a type not yet known is not captured and so
// never restored. References are stored as null, as this FieldIO has no running game to resolve
// them in.
ClassWideState ClassWideState::Capture() {
    ClassWideState s;
    eng::FieldIO io;
    for (const eng::TypeInfo* type : TypesByName())
        for (const auto& f : type->staticFields)
            s.values_.emplace_back(f, f->kind == "ref" ? Json() : f->get(nullptr, io));
    return s;
}

void ClassWideState::Restore() const {
    eng::FieldIO io;
    for (const auto& [field, value] : values_)
        field->set(nullptr, value, io);
}

}  // namespace app
