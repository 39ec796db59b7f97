/*
 * Keeps the table of component types, found by C++ type or by name, and the start-up work that
 * fills it. Registration objects only queue functions, which run when RunRegistrations is called.
 * Lookups of operations and fields go from a type up through its bases, so a derived entry hides a
 * base entry of the same name.
 */
#include "engine/core/TypeInfo.h"

#include "engine/core/Fields.h"
#include "engine/core/Registry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace eng {

// The result points into the type's ops vector, so adding operations to that type can invalidate
// it.
const OpInfo* TypeInfo::FindOp(std::string_view opName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const auto& op : t->ops)
            if (op.name == opName) return &op;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

const FieldInfo* FindField(const TypeInfo& type, std::string_view name) {
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& f : t->fields)
            if (f->name == name) return f.get();
    return nullptr;
}

namespace {
struct ClassWideDefault {
    const void* variable;
    std::function<void()> reset;
};
std::vector<ClassWideDefault>& ClassWideDefaults() {
    static std::vector<ClassWideDefault> defaults;
    return defaults;
}
}  // namespace

// The first reset for a variable wins and later ones are dropped, so a variable registered
// repeatedly is still reset once.
void detail::RememberClassWideDefault(const void* variable, std::function<void()> reset) {
    auto& all = ClassWideDefaults();
    for (const auto& d : all)
        if (d.variable == variable) return;
    all.push_back({variable, std::move(reset)});
}

void ResetClassWideFields() {
    for (const auto& d : ClassWideDefaults())
        d.reset();
}

const FieldInfo* FindStaticField(const TypeInfo& type, std::string_view name) {
    for (const TypeInfo* t = &type; t; t = t->base)
        for (const auto& f : t->staticFields)
            if (f->name == name) return f.get();
    return nullptr;
}

// The fallback name matters only on first sight of a type, and it does not displace a type already
// listed under that name. References stay valid as the table grows, because the map holds
// pointers; TypeOf relies on this.
TypeInfo& TypeRegistry::Ensure(std::type_index type, std::string_view fallbackName) {
    auto& slot = byType_[type];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->type = type;
        slot->name = std::string(fallbackName);
        byName_.emplace(slot->name, slot.get());
    }
    return *slot;
}

void TypeRegistry::Rename(TypeInfo& info, std::string_view name) {
    if (info.name == name) return;
    auto it = byName_.find(info.name);
    // The old name may be listed for another type, whose entry must stay.
    if (it != byName_.end() && it->second == &info) byName_.erase(it);
    info.name = std::string(name);
    // Assigning, unlike the emplace in Ensure, takes the name over from any type that had it.
    byName_[info.name] = &info;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

// The order is that of a hash map, so callers that need a stable one must sort.
std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> all;
    for (const auto& [t, info] : byType_)
        all.push_back(info.get());
    return all;
}

TypeRegistry& Types() {
    static TypeRegistry registry;
    return registry;
}

namespace {
// Built on first use, so a Registration constructed during static initialization finds the list
// ready whatever the order of source files.
std::vector<void (*)()>& PendingRegistrations() {
    static std::vector<void (*)()> fns;
    return fns;
}
}  // namespace

Registration::Registration(void (*fn)()) {
    PendingRegistrations().push_back(fn);
}

void RunRegistrations() {
    for (auto fn : PendingRegistrations())
        fn();
}

// The demangler allocates its result with malloc, hence the copy and the free. A name it cannot
// read is returned unchanged.
std::string Demangle(const char* mangled) {
    int status = 0;
    char* s = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && s ? s : mangled;
    std::free(s);
    return out;
}

}  // namespace eng
