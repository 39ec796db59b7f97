#pragma once
// Field reflection: every registered field can be written to JSON and read back from it. The same
// codecs serve scene files, cloning checks, the automation runner's field access and the state hash.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace eng {

using Json = nlohmann::json;

// Turns references into text and back. A scene loader resolves paths inside its file (and defers the
// work until every object exists); the automation runner resolves paths in the running game.
class RefContext {
  public:
    virtual ~RefContext() = default;
    // Null when nothing is there.
    virtual Object* ResolveObject(const std::string& path) = 0;
    virtual std::string PathOf(const Object& object) const = 0;
    // Runs fix once every object of the load exists; immediately by default.
    virtual void Defer(std::function<void()> fix) { fix(); }
};

// Carried through the codecs: where we are (a JSON path, for messages) and what went wrong.
struct FieldIO {
    RefContext* refs = nullptr;
    std::string path;
    std::vector<std::string> errors;

    bool Fail(const std::string& what, const Json& value) {
        errors.push_back(path + ": " + what + ", found " + value.dump());
        return false;
    }
    // A JSON path one level down.
    struct Scope {
        FieldIO& io;
        std::string saved;
        Scope(FieldIO& f, const std::string& key) : io(f), saved(f.path) { io.path.append(".").append(key); }
        Scope(FieldIO& f, std::size_t index) : io(f), saved(f.path) {
            io.path.append("[").append(std::to_string(index)).append("]");
        }
        ~Scope() { io.path = saved; }
    };
};

// The codec of a type: `static Json Save(const T&, FieldIO&)`, `static bool Load(T&, const Json&, FieldIO&)`
// and a short kind name. The primary template serves nested records (see RegisterRecord below).
template <class T, class Enable = void>
struct Codec;
template <class R>
struct RecordCodec;
template <class T, class Enable>
struct Codec : RecordCodec<T> {
    static_assert(std::is_class_v<T>, "no codec for this field type");
};

// ---- enums: by name or by number ----------------------------------------------------------------------
template <class E>
struct EnumNames {
    static std::vector<std::pair<std::string, E>>& table() {
        static std::vector<std::pair<std::string, E>> t;
        return t;
    }
};
template <class E>
void RegisterEnum(std::vector<std::pair<std::string, E>> names) {
    EnumNames<E>::table() = std::move(names);
}

namespace detail {
// "expected one of None, Asphalt, Wood or a number 0 … 2": what an enum field takes, for messages.
template <class E>
std::string EnumChoices(const std::vector<std::pair<std::string, E>>& table) {
    if (table.empty()) return "this enum has no registered values";
    std::string names;
    std::vector<long long> numbers;
    for (auto& [n, e] : table) {
        names += (names.empty() ? "" : ", ") + n;
        numbers.push_back(static_cast<long long>(e));
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::string range;
    if (numbers.back() - numbers.front() + 1 == static_cast<long long>(numbers.size())) {
        range = std::to_string(numbers.front()) + " … " + std::to_string(numbers.back());
    } else {
        for (long long n : numbers)
            range += (range.empty() ? "" : ", ") + std::to_string(n);
    }
    return "expected one of " + names + " or a number " + range;
}
}  // namespace detail

// Only the registered values load, by name or by number: an enum often picks an entry of a table (a
// texture, a curve), so a number outside them must not get through.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr const char* kName = "enum";
    static Json Save(const E& v, FieldIO&) {
        for (auto& [n, e] : EnumNames<E>::table())
            if (e == v) return n;
        return static_cast<long long>(v);
    }
    static bool Load(E& v, const Json& j, FieldIO& io) {
        const auto& table = EnumNames<E>::table();
        if (j.is_number_integer()) {
            bool fits = !j.is_number_unsigned() ||
                        j.get<unsigned long long>() <= static_cast<unsigned long long>(LLONG_MAX);
            for (auto& [n, e] : table)
                if (fits && static_cast<long long>(e) == j.get<long long>()) return v = e, true;
            return io.Fail(detail::EnumChoices(table), j);
        }
        if (j.is_string()) {
            for (auto& [n, e] : table)
                if (n == j.get_ref<const std::string&>()) return v = e, true;
            return io.Fail("unknown name; " + detail::EnumChoices(table), j);
        }
        return io.Fail("expected an enum name or number; " + detail::EnumChoices(table), j);
    }
};

// ---- scalars ------------------------------------------------------------------------------------------
template <>
struct Codec<bool> {
    static constexpr const char* kName = "bool";
    static Json Save(const bool& v, FieldIO&) { return v; }
    static bool Load(bool& v, const Json& j, FieldIO& io) {
        if (!j.is_boolean()) return io.Fail("expected true or false", j);
        v = j.get<bool>();
        return true;
    }
};

template <class N>
struct Codec<N, std::enable_if_t<std::is_arithmetic_v<N> && !std::is_same_v<N, bool>>> {
    static constexpr const char* kName = std::is_integral_v<N> ? "int" : "float";
    static Json Save(const N& v, FieldIO&) { return v; }
    static bool Load(N& v, const Json& j, FieldIO& io) {
        if (!j.is_number()) return io.Fail("expected a number", j);
        if constexpr (std::is_integral_v<N>) {
            if (!j.is_number_integer()) return io.Fail("expected a whole number", j);
            auto x = j.get<long long>();
            if (x < static_cast<long long>(std::numeric_limits<N>::min()) ||
                (x > 0 && static_cast<unsigned long long>(x) >
                              static_cast<unsigned long long>(std::numeric_limits<N>::max())))
                return io.Fail("number out of range", j);
            v = static_cast<N>(x);
        } else {
            const double d = j.get<double>();
            if (std::abs(d) > static_cast<double>(std::numeric_limits<N>::max()))
                return io.Fail("number out of range", j);
            v = static_cast<N>(d);
        }
        return true;
    }
};

template <>
struct Codec<std::string> {
    static constexpr const char* kName = "string";
    static Json Save(const std::string& v, FieldIO&) { return v; }
    static bool Load(std::string& v, const Json& j, FieldIO& io) {
        if (!j.is_string()) return io.Fail("expected a string", j);
        v = j.get<std::string>();
        return true;
    }
};

namespace detail {
inline bool LoadFloats(float* out, std::size_t n, std::size_t minN, const Json& j, FieldIO& io) {
    if (!j.is_array() || j.size() < minN || j.size() > n)
        return io.Fail("expected an array of " + std::to_string(n) + " numbers", j);
    for (std::size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return io.Fail("expected an array of numbers", j);
        const double d = j[i].get<double>();
        if (std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            return io.Fail("number out of range", j);
        out[i] = static_cast<float>(d);
    }
    return true;
}
}  // namespace detail

template <>
struct Codec<Vec2> {
    static constexpr const char* kName = "Vec2";
    static Json Save(const Vec2& v, FieldIO&) { return {v.x, v.y}; }
    static bool Load(Vec2& v, const Json& j, FieldIO& io) {
        float f[2];
        if (!detail::LoadFloats(f, 2, 2, j, io)) return false;
        v = {f[0], f[1]};
        return true;
    }
};
template <>
struct Codec<Vec3> {
    static constexpr const char* kName = "Vec3";
    static Json Save(const Vec3& v, FieldIO&) { return {v.x, v.y, v.z}; }
    static bool Load(Vec3& v, const Json& j, FieldIO& io) {
        float f[3];
        if (!detail::LoadFloats(f, 3, 3, j, io)) return false;
        v = {f[0], f[1], f[2]};
        return true;
    }
};
template <>
struct Codec<Vec4> {
    static constexpr const char* kName = "Vec4";
    static Json Save(const Vec4& v, FieldIO&) { return {v.x, v.y, v.z, v.w}; }
    static bool Load(Vec4& v, const Json& j, FieldIO& io) {
        float f[4];
        if (!detail::LoadFloats(f, 4, 4, j, io)) return false;
        v = {f[0], f[1], f[2], f[3]};
        return true;
    }
};
// Rotations are written as Euler angles in degrees.
template <>
struct Codec<Quat> {
    static constexpr const char* kName = "Quat";
    static Json Save(const Quat& q, FieldIO& io) { return Codec<Vec3>::Save(q.EulerAngles(), io); }
    static bool Load(Quat& q, const Json& j, FieldIO& io) {
        Vec3 e;
        if (!Codec<Vec3>::Load(e, j, io)) return false;
        q = Quat::Euler(e);
        return true;
    }
};
// [r, g, b] or [r, g, b, a] in 0..1.
template <>
struct Codec<Color> {
    static constexpr const char* kName = "Color";
    static Json Save(const Color& c, FieldIO&) { return {c.r, c.g, c.b, c.a}; }
    static bool Load(Color& c, const Json& j, FieldIO& io) {
        float f[4] = {1, 1, 1, 1};
        if (!detail::LoadFloats(f, 4, 3, j, io)) return false;
        c = {f[0], f[1], f[2], f[3]};
        return true;
    }
};

// ---- references: a path (or null). A component reference names an object; the first component of the
// handle's type on it is taken.
template <class T>
struct Codec<Ref<T>> {
    static constexpr const char* kName = "ref";
    static Json Save(const Ref<T>& r, FieldIO& io) {
        T* t = r.get();
        if (!t) return nullptr;
        if (!io.refs) return "?";
        if constexpr (std::is_base_of_v<Object, T>)
            return io.refs->PathOf(*t);
        else
            return io.refs->PathOf(t->object());
    }
    static bool Load(Ref<T>& r, const Json& j, FieldIO& io) {
        if (j.is_null()) return r = nullptr, true;
        if (!j.is_string()) return io.Fail("expected an object path or null", j);
        if (!io.refs) return io.Fail("references cannot be set here", j);
        std::string path = j.get<std::string>();
        Ref<T>* slot = &r;
        // The target may come later in the file: resolve once everything exists.
        io.refs->Defer([slot, path, &io, j, where = io.path]() {
            Object* o = io.refs->ResolveObject(path);
            T* t = nullptr;
            if (o) {
                if constexpr (std::is_base_of_v<Object, T>)
                    t = o;
                else
                    t = o->template GetComponent<T>();
            }
            if (!t) {
                io.errors.push_back(where + ": reference resolves to nothing, found " + j.dump());
                return;
            }
            *slot = t;
        });
        return true;
    }
};

// ---- containers -----------------------------------------------------------------------------------------
template <class T>
struct Codec<std::vector<T>> {
    static constexpr const char* kName = "list";
    static Json Save(const std::vector<T>& v, FieldIO& io) {
        Json out = Json::array();
        for (const auto& e : v)
            out.push_back(Codec<T>::Save(e, io));
        return out;
    }
    static bool Load(std::vector<T>& v, const Json& j, FieldIO& io) {
        if (!j.is_array()) return io.Fail("expected an array", j);
        // Size first: deferred reference fixes keep pointers into the elements.
        v.clear();
        v.resize(j.size());
        bool ok = true;
        for (std::size_t i = 0; i < j.size(); ++i) {
            FieldIO::Scope s(io, i);
            ok = LoadElement(v, i, j[i], io) && ok;
        }
        return ok;
    }
    static bool LoadElement(std::vector<T>& v, std::size_t i, const Json& j, FieldIO& io) {
        if constexpr (std::is_same_v<T, bool>) {
            bool b = false;
            if (!Codec<bool>::Load(b, j, io)) return false;
            v[i] = b;
            return true;
        } else {
            return Codec<T>::Load(v[i], j, io);
        }
    }
};

template <class T, std::size_t N>
struct Codec<std::array<T, N>> {
    static constexpr const char* kName = "array";
    static Json Save(const std::array<T, N>& v, FieldIO& io) {
        Json out = Json::array();
        for (const auto& e : v)
            out.push_back(Codec<T>::Save(e, io));
        return out;
    }
    static bool Load(std::array<T, N>& v, const Json& j, FieldIO& io) {
        if (!j.is_array() || j.size() != N) return io.Fail("expected an array of " + std::to_string(N), j);
        bool ok = true;
        for (std::size_t i = 0; i < N; ++i) {
            FieldIO::Scope s(io, i);
            ok = Codec<T>::Load(v[i], j[i], io) && ok;
        }
        return ok;
    }
};

// ---- limits -----------------------------------------------------------------------------------------------
// What a field may hold beyond its type, for fields that pick or index something (an axis, a side, a
// set of flags, a mesh by name) and physical values (a mass, a size, a torque). Checked before the value is
// stored, so a refused write changes nothing.
template <class M>
struct Allowed {
    std::function<bool(const M&)> ok;
    std::string what;  // completes "expected …" in messages
};

namespace detail {
// A limit as it is written in messages: 0.001, 1000000, -90.
template <class N>
std::string NumberText(N n) {
    if constexpr (std::is_integral_v<N>) {
        return std::to_string(n);
    } else {
        const double d = static_cast<double>(n);
        if (d == static_cast<double>(static_cast<long long>(d)) && std::abs(d) < 1e15)
            return std::to_string(static_cast<long long>(d));
        return fmt::format("{}", n);  // the shortest text that reads back as the same number
    }
}
inline std::array<float, 3> Parts(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline const std::vector<float>& Parts(const std::vector<float>& v) {
    return v;
}

// Loads a value into a temporary, checks it and only then stores it.
template <class M, class Target>
bool LoadAllowed(Target& target, const Json& j, FieldIO& io, const Allowed<M>& allowed) {
    M value{};
    if (!Codec<M>::Load(value, j, io)) return false;
    if (!allowed.ok(value)) return io.Fail("expected " + allowed.what, j);
    target = std::move(value);
    return true;
}
}  // namespace detail

// lo … hi, both included. A number that is not one (NaN) is refused.
template <class N>
Allowed<N> Between(N lo, N hi, std::string meaning = {}) {
    std::string what = "a number " + detail::NumberText(lo) + " … " + detail::NumberText(hi);
    if (!meaning.empty()) what += " (" + meaning + ")";
    return {[lo, hi](const N& v) { return v >= lo && v <= hi; }, std::move(what)};
}

// Each part of a vector, or each number of a list, lo … hi.
template <class V>
Allowed<V> EachBetween(float lo, float hi, std::string meaning = {}) {
    std::string what = "numbers " + detail::NumberText(lo) + " … " + detail::NumberText(hi) + " each";
    if (!meaning.empty()) what += " (" + meaning + ")";
    return {[lo, hi](const V& v) {
                for (float x : detail::Parts(v))
                    if (!(x >= lo && x <= hi)) return false;
                return true;
            },
            std::move(what)};
}

// Flags: no bits outside the mask.
inline Allowed<int> OnlyBits(int mask, std::string meaning) {
    return {[mask](const int& v) { return (v & ~mask) == 0; },
            "a sum of the flags " + std::move(meaning) + " (no bits outside " + std::to_string(mask) + ")"};
}

// ---- nested records: plain structs whose fields are registered with RegisterRecord<R>("Name")
// --------------
template <class R>
struct RecordInfo {
    struct Member {
        std::string name;
        std::function<Json(const R&, FieldIO&)> save;
        std::function<bool(R&, const Json&, FieldIO&)> load;
    };
    std::string name;
    std::vector<Member> members;
    static RecordInfo*& instance() {
        static RecordInfo* info = nullptr;
        return info;
    }
};

template <class R>
class RecordBuilder {
  public:
    explicit RecordBuilder(RecordInfo<R>& info) : info_(info) {}
    template <class M>
    RecordBuilder& Field(std::string name, M R::*member) {
        info_.members.push_back(
            {name, [member](const R& r, FieldIO& io) { return Codec<M>::Save(r.*member, io); },
             [member](R& r, const Json& j, FieldIO& io) { return Codec<M>::Load(r.*member, j, io); }});
        return *this;
    }
    // A member whose values are limited further (see Allowed above).
    template <class M>
    RecordBuilder& Field(std::string name, M R::*member, Allowed<M> allowed) {
        info_.members.push_back({name,
                                 [member](const R& r, FieldIO& io) { return Codec<M>::Save(r.*member, io); },
                                 [member, allowed = std::move(allowed)](R& r, const Json& j, FieldIO& io) {
                                     return detail::LoadAllowed(r.*member, j, io, allowed);
                                 }});
        return *this;
    }

  private:
    RecordInfo<R>& info_;
};

template <class R>
RecordBuilder<R> RegisterRecord(std::string name) {
    auto*& info = RecordInfo<R>::instance();
    if (!info) info = new RecordInfo<R>();  // static metadata, kept for the process
    info->name = std::move(name);
    info->members.clear();
    return RecordBuilder<R>(*info);
}

template <class R>
struct RecordCodec {
    static constexpr const char* kName = "record";
    static Json Save(const R& r, FieldIO& io) {
        Json out = Json::object();
        if (auto* info = RecordInfo<R>::instance())
            for (auto& m : info->members)
                out[m.name] = m.save(r, io);
        return out;
    }
    // Keys left out keep the record's defaults.
    static bool Load(R& r, const Json& j, FieldIO& io) {
        auto* info = RecordInfo<R>::instance();
        if (!info) return io.Fail("this record type is not registered", j);
        if (!j.is_object()) return io.Fail("expected an object for " + info->name, j);
        bool ok = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            FieldIO::Scope s(io, it.key());
            auto m = std::find_if(info->members.begin(), info->members.end(),
                                  [&](auto& mm) { return mm.name == it.key(); });
            if (m == info->members.end()) {
                ok = io.Fail("unknown field of " + info->name, it.key());
                continue;
            }
            ok = m->load(r, it.value(), io) && ok;
        }
        return ok;
    }
};

// ---- component fields
// --------------------------------------------------------------------------------------
struct FieldInfo {
    std::string name;
    std::string kind;  // the codec's name: "float", "ref", "list"...
    // The component is null for class-wide fields.
    std::function<Json(const Component*, FieldIO&)> get;
    std::function<bool(Component*, const Json&, FieldIO&)> set;
};

template <class T, class M>
std::shared_ptr<FieldInfo> MakeField(std::string name, M T::*member) {
    auto f = std::make_shared<FieldInfo>();
    f->name = std::move(name);
    f->kind = Codec<M>::kName;
    f->get = [member](const Component* c, FieldIO& io) {
        return Codec<M>::Save(static_cast<const T*>(c)->*member, io);
    };
    f->set = [member](Component* c, const Json& j, FieldIO& io) {
        return Codec<M>::Load(static_cast<T*>(c)->*member, j, io);
    };
    return f;
}

template <class T, class M>
std::shared_ptr<FieldInfo> MakeField(std::string name, M T::*member, Allowed<M> allowed) {
    auto f = MakeField<T, M>(std::move(name), member);
    f->set = [member, allowed = std::move(allowed)](Component* c, const Json& j, FieldIO& io) {
        return detail::LoadAllowed(static_cast<T*>(c)->*member, j, io, allowed);
    };
    return f;
}

namespace detail {
// Keeps the first reset seen for a variable: registering again (tests do) must not take a changed value
// as the default.
void RememberClassWideDefault(const void* variable, std::function<void()> reset);
}  // namespace detail

// Puts every registered class-wide field back to its value at its first registration, as in a fresh
// process (cross-scene values and registered instances alike).
void ResetClassWideFields();

template <class M>
std::shared_ptr<FieldInfo> MakeStaticField(std::string name, M* variable) {
    detail::RememberClassWideDefault(variable, [variable, initial = M(*variable)] { *variable = initial; });
    auto f = std::make_shared<FieldInfo>();
    f->name = std::move(name);
    f->kind = Codec<M>::kName;
    f->get = [variable](const Component*, FieldIO& io) { return Codec<M>::Save(*variable, io); };
    f->set = [variable](Component*, const Json& j, FieldIO& io) { return Codec<M>::Load(*variable, j, io); };
    return f;
}

// A field of a type, its bases included; null when absent.
const FieldInfo* FindField(const TypeInfo& type, std::string_view name);
const FieldInfo* FindStaticField(const TypeInfo& type, std::string_view name);

}  // namespace eng
