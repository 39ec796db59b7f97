#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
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

// What the engine knows of a component type: its name, how to make and clone one, its operations.
struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;                  // empty if not default-constructible
    std::function<std::unique_ptr<Component>(const Component&)> clone;  // empty if not copyable
    std::vector<OpInfo> ops;
    std::vector<std::shared_ptr<FieldInfo>> fields;
    // Class-wide fields (registered instances, cross-scene values), reachable without an instance.
    std::vector<std::shared_ptr<FieldInfo>> staticFields;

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

template <class T>
TypeInfo& TypeOf() {
    static TypeInfo* info = &Types().Ensure(typeid(T), Demangle(typeid(T).name()));
    return *info;
}

namespace detail {
template <class T, class A>
bool CallWith(T& self, void (T::*fn)(A), const OpArg& arg) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&arg)) return (self.*fn)(*s), true;
    } else if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&arg)) return (self.*fn)(*b), true;
        if (auto* i = std::get_if<int>(&arg)) return (self.*fn)(*i != 0), true;
    } else if constexpr (std::is_same_v<D, int>) {
        if (auto* i = std::get_if<int>(&arg)) return (self.*fn)(*i), true;
    } else if constexpr (std::is_same_v<D, float>) {
        if (auto* f = std::get_if<float>(&arg)) return (self.*fn)(*f), true;
        if (auto* i = std::get_if<int>(&arg)) return (self.*fn)(static_cast<float>(*i)), true;
    } else {
        static_assert(sizeof(T) == 0, "operations take no argument or one int, float, bool or string");
    }
    return false;
}
}  // namespace detail

// Registers a component type: `Register<Menupage>("Menupage").Op("Hidepage", &Menupage::Hidepage);`
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    TypeInfo& info() { return info_; }

    TypeBuilder& Op(std::string name, void (T::*fn)()) {
        info_.ops.push_back({std::move(name), [fn](Component& c, const OpArg& arg) {
                                 if (!std::holds_alternative<std::monostate>(arg)) return false;
                                 (static_cast<T&>(c).*fn)();
                                 return true;
                             }});
        return *this;
    }
    template <class A>
    TypeBuilder& Op(std::string name, void (T::*fn)(A)) {
        info_.ops.push_back({std::move(name), [fn](Component& c, const OpArg& arg) {
                                 return detail::CallWith(static_cast<T&>(c), fn, arg);
                             }});
        return *this;
    }

private:
    TypeInfo& info_;
};

template <class T, class Base = void>
TypeBuilder<T> Register(std::string_view name) {
    TypeInfo& info = TypeOf<T>();
    Types().Rename(info, name);
    if constexpr (!std::is_void_v<Base>) info.base = &TypeOf<Base>();
    if constexpr (std::is_default_constructible_v<T>)
        info.create = [] {
            auto c = std::make_unique<T>();
            return std::unique_ptr<Component>(std::move(c));
        };
    if constexpr (std::is_copy_constructible_v<T>)
        info.clone = [](const Component& c) {
            return std::unique_ptr<Component>(std::make_unique<T>(static_cast<const T&>(c)));
        };
    return TypeBuilder<T>(info);
}

}  // namespace eng
