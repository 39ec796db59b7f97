#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace eng {

class Component;

// The argument of an operation called by name: none, or one int, float, bool or string.
using OpArg = std::variant<std::monostate, int, float, bool, std::string>;

struct OpInfo {
    std::string name;
    // Returns false when the argument does not fit the operation.
    std::function<bool(Component&, const OpArg&)> call;
};

struct FieldInfo;  // described by the scene module's field registry

// The per-frame hooks a component type overrides; the frame loop calls each type only for its own.
enum HookBits : std::uint8_t { kHookFixedUpdate = 1, kHookUpdate = 2, kHookLateUpdate = 4, kAllHooks = 7 };

// What the engine knows of a component type: its name, how to make and clone one, its operations.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;                 // empty if not default-constructible
    std::function<std::unique_ptr<Component>(const Component&)> clone;  // empty if not copyable
    std::vector<OpInfo> ops;
    std::vector<std::shared_ptr<FieldInfo>> fields;
    // Class-wide fields (registered instances, cross-scene values), reachable without an instance.
    std::vector<std::shared_ptr<FieldInfo>> staticFields;
    // What a component made from a file must have before it runs (a filled reference, a sane table):
    // each problem found is appended, naming its field. A load with a problem fails.
    std::function<void(const Component&, std::vector<std::string>&)> check;
    std::uint8_t hooks = kAllHooks;

    const OpInfo* FindOp(std::string_view opName) const;
    bool IsA(const TypeInfo& other) const;
};

class TypeRegistry {
  public:
    TypeInfo& Ensure(std::type_index type, std::string_view fallbackName);
    void Rename(TypeInfo& info, std::string_view name);
    const TypeInfo* Find(std::string_view name) const;
    std::vector<const TypeInfo*> All() const;

  private:
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType_;
    std::unordered_map<std::string, TypeInfo*> byName_;
};

// The process-wide type registry: static metadata, filled at start-up, read afterwards.
TypeRegistry& Types();
std::string Demangle(const char* mangled);

// A member declared by the component base itself is a hook the type leaves alone.
template <class T>
std::uint8_t HooksOf() {
    if constexpr (requires { typename T::HookRoot; }) {
        using Root = typename T::HookRoot;
        std::uint8_t hooks = 0;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Root::*)()>) hooks |= kHookFixedUpdate;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Root::*)()>) hooks |= kHookUpdate;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Root::*)()>) hooks |= kHookLateUpdate;
        return hooks;
    } else {
        return kAllHooks;
    }
}

template <class T>
TypeInfo& TypeOf() {
    static TypeInfo* info = [] {
        TypeInfo* t = &Types().Ensure(typeid(T), Demangle(typeid(T).name()));
        t->hooks = HooksOf<T>();
        return t;
    }();
    return *info;
}

}  // namespace eng
