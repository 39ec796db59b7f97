#pragma once
// Registering component types: their operations callable by name and their fields.
//   Register<Menupage>("Menupage")
//       .Field("Cashtext", &Menupage::Cashtext)
//       .StaticField("Obj", &Menupage::Obj)
//       .Op("Hidepage", &Menupage::Hidepage);
#include "engine/core/Fields.h"
#include "engine/core/TypeInfo.h"

namespace eng {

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
    template <class M>
    TypeBuilder& Field(std::string name, M T::*member) {
        info_.fields.push_back(MakeField<T, M>(std::move(name), member));
        return *this;
    }
    // A field whose values are limited further (see Allowed in Fields.h).
    template <class M>
    TypeBuilder& Field(std::string name, M T::*member, Allowed<M> allowed) {
        info_.fields.push_back(MakeField<T, M>(std::move(name), member, std::move(allowed)));
        return *this;
    }
    template <class M>
    TypeBuilder& StaticField(std::string name, M* variable) {
        info_.staticFields.push_back(MakeStaticField<M>(std::move(name), variable));
        return *this;
    }
    // A check run on every component of this type when the file that made it has loaded; it appends
    // one line per problem, starting with the field's name ("Playerpos is not set").
    TypeBuilder& Check(std::function<void(const T&, std::vector<std::string>&)> fn) {
        info_.check = [fn = std::move(fn)](const Component& c, std::vector<std::string>& problems) {
            fn(static_cast<const T&>(c), problems);
        };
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
    // Registering again (each test registers what it uses) starts from a clean slate.
    info.ops.clear();
    info.fields.clear();
    info.staticFields.clear();
    info.check = nullptr;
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

// Registration functions that run once, at start-up, when RunRegistrations() is called. A file adds its
// own with SD_REGISTRATION(name) { Register<...>(...); } — the file must be linked whole (the game is an
// object library for that reason).
struct Registration {
    explicit Registration(void (*fn)());
};
void RunRegistrations();

}  // namespace eng

#define SD_REGISTRATION(name)                                   \
    static void name();                                         \
    static const ::eng::Registration name##Registration(&name); \
    static void name()
