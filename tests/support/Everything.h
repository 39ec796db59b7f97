#pragma once
// A test component with a field of every kind that files, scripts and the fuzz targets can set: numbers,
// text, an enum, vectors, colour, rotation, a record (with a reference in it), references, lists, a fixed
// array, a field with allowed values and a class-wide field. No test framework here: the fuzz targets use
// it too.
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Registry.h"

namespace eng::test {

enum class Kind { Car, Bike };

struct Setting {
    float grip = 1.0f, maxSpeed = 120.0f;
    Kind kind = Kind::Car;
    Ref<Object> anchor;
};

struct Everything : Component {
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Kind k = Kind::Car;
    Vec2 v2;
    Vec3 v3;
    Vec4 v4;
    Color c;
    Quat q;
    Setting rec;
    Ref<Object> obj;
    Ref<Everything> comp;
    std::vector<float> list;
    std::array<int, 3> arr{};
    std::vector<Ref<Object>> refs;
    std::vector<Setting> records;
    int axis = 1;  // 0 … 2
    static inline int classWide = 0;
};

// Registers Kind, Setting and Everything; again is fine (a class-wide field keeps its first default).
inline void RegisterEverything() {
    RegisterEnum<Kind>({{"Car", Kind::Car}, {"Bike", Kind::Bike}});
    RegisterRecord<Setting>("Setting")
        .Field("grip", &Setting::grip)
        .Field("maxSpeed", &Setting::maxSpeed)
        .Field("kind", &Setting::kind)
        .Field("anchor", &Setting::anchor);
    Register<Everything>("Everything")
        .Field("i", &Everything::i)
        .Field("f", &Everything::f)
        .Field("b", &Everything::b)
        .Field("s", &Everything::s)
        .Field("k", &Everything::k)
        .Field("v2", &Everything::v2)
        .Field("v3", &Everything::v3)
        .Field("v4", &Everything::v4)
        .Field("c", &Everything::c)
        .Field("q", &Everything::q)
        .Field("rec", &Everything::rec)
        .Field("obj", &Everything::obj)
        .Field("comp", &Everything::comp)
        .Field("list", &Everything::list)
        .Field("arr", &Everything::arr)
        .Field("refs", &Everything::refs)
        .Field("records", &Everything::records)
        .Field("axis", &Everything::axis, Between(0, 2, "x, y, z"))
        .StaticField("classWide", &Everything::classWide);
}

using FieldValues = std::vector<std::pair<std::string, Json>>;

// A value for each field of Everything, as a file writes it (each unlike the default). The references
// need an object "Car" with a child "Wheel", and an object "Other" with an Everything of its own.
inline FieldValues EveryFieldValue() {
    return {
        {"i", -7},
        {"f", 2.5},
        {"b", true},
        {"s", "Bike1 ünïcode"},
        {"k", "Bike"},
        {"v2", {1, 2}},
        {"v3", {1, 2, 3}},
        {"v4", {1, 2, 3, 4}},
        {"c", {0.5, 0.25, 1, 0.75}},
        {"q", {10, 20, 30}},
        {"rec", {{"anchor", "Car/Wheel"}, {"grip", 0.5}, {"kind", "Bike"}, {"maxSpeed", 90.0}}},
        {"obj", "Car/Wheel"},
        {"comp", "Other"},
        {"list", {1.5, 2.5}},
        {"arr", {1, 2, 3}},
        {"refs", {"Car", nullptr, "Car/Wheel"}},
        {"records", {{{"anchor", nullptr}, {"grip", 2.0}, {"kind", "Car"}, {"maxSpeed", 3.0}}}},
        {"axis", 2},
    };
}

// Each field of c that reads back other than its value, as "name: read instead of value". Rotations
// come back from a quaternion, so they match within a thousandth of a degree.
inline std::vector<std::string> FieldsReadingOtherThan(const Component& c, const FieldValues& values,
                                                       FieldIO& io) {
    std::vector<std::string> differing;
    for (const auto& [name, value] : values) {
        const FieldInfo* field = FindField(c.type(), name);
        Json back = field ? field->get(&c, io) : Json();
        bool same = back == value;
        if (name == "q" && back.is_array() && back.size() == 3) {
            same = true;
            for (int k = 0; k < 3; ++k)
                same = same && std::abs(back[k].get<float>() - value[k].get<float>()) < 1e-3f;
        }
        if (!same) differing.push_back(name + ": " + back.dump() + " instead of " + value.dump());
    }
    return differing;
}

}  // namespace eng::test
