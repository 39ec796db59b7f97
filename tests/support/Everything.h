#pragma once
// A test component with a field of every kind that files, scripts and the fuzz targets can set: numbers,
// text, an enum, vectors, colour, rotation, a record (with a reference in it), references, lists, a fixed
// array, a field with allowed values and a class-wide field. No test framework here: the fuzz targets use
// it too.
#include <array>
#include <string>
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

}  // namespace eng::test
