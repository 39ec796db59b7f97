#include <gtest/gtest.h>

#include "engine/core/Registry.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Everything.h"

using namespace eng;
using namespace eng::test;

namespace {

// Paths in the running game, resolved at once.
struct LiveRefs : RefContext {
    Engine& engine;
    explicit LiveRefs(Engine& e) : engine(e) {}
    Object* ResolveObject(const std::string& path) override { return engine.Find(path, true); }
    std::string PathOf(const Object& o) const override { return o.Path(); }
};

class Fields : public EngineFixture {
  protected:
    Fields() { RegisterEverything(); }
    bool Set(Component* c, const char* name, const Json& value) {
        const FieldInfo* f = FindField(c->type(), name);
        EXPECT_NE(f, nullptr) << name;
        return f && f->set(c, value, io);
    }
    Json Get(const Component* c, const char* name) { return FindField(c->type(), name)->get(c, io); }
    LiveRefs refs{engine};
    FieldIO io{&refs, "$", {}};
};

TEST_F(Fields, EveryTypeRoundTrips) {
    Object* o = engine.CreateObject("car");
    o->CreateChild("wheel");
    auto* e = o->AddComponent<Everything>();
    const std::pair<const char*, Json> values[] = {
        {"i", 7},
        {"f", 2.5},
        {"b", true},
        {"s", "Bike1"},
        {"k", "Bike"},
        {"v2", {1, 2}},
        {"v3", {1, 2, 3}},
        {"v4", {1, 2, 3, 4}},
        {"c", {0.5, 0.25, 1, 0.75}},
        {"q", {10, 20, 30}},
        {"rec", {{"anchor", "car/wheel"}, {"grip", 100.0}, {"kind", "Bike"}, {"maxSpeed", 200.0}}},
        {"obj", "car/wheel"},
        {"comp", "car"},
        {"list", {1.5, 2.5}},
        {"arr", {1, 2, 3}},
        {"refs", {"car", nullptr, "car/wheel"}},
        {"records", {{{"anchor", nullptr}, {"grip", 1.0}, {"kind", "Car"}, {"maxSpeed", 2.0}}}},
        {"axis", 2},
    };
    for (auto& [name, value] : values) {
        ASSERT_TRUE(Set(e, name, value)) << name << ": " << (io.errors.empty() ? "" : io.errors.back());
        Json back = Get(e, name);
        if (std::string(name) == "q") {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(back[k].get<float>(), value[k].get<float>(), 1e-3) << name;
        } else {
            EXPECT_EQ(back, value) << name;
        }
    }
    EXPECT_EQ(e->k, Kind::Bike);
    EXPECT_EQ(e->comp.get(), e);
    EXPECT_EQ(e->rec.anchor.get(), &o->transform().Find("wheel")->object()) << "a reference inside a record";
    EXPECT_EQ(Set(e, "k", 0), true);
    EXPECT_EQ(e->k, Kind::Car) << "enums by number too";
    const FieldInfo* cw = FindStaticField(e->type(), "classWide");
    ASSERT_NE(cw, nullptr);
    EXPECT_TRUE(cw->set(nullptr, 42, io));
    EXPECT_EQ(Everything::classWide, 42);
    EXPECT_TRUE(io.errors.empty());
}

TEST_F(Fields, ClassWideFieldsGoBackToTheirFirstRegisteredValues) {
    Everything::classWide = 42;
    RegisterEverything();  // registering again must not take 42 as the default
    ResetClassWideFields();
    EXPECT_EQ(Everything::classWide, 0);
}

TEST_F(Fields, WrongValuesNameThePathAndTheValue) {
    auto* e = engine.CreateObject("car")->AddComponent<Everything>();
    struct Case {
        const char* field;
        Json value;
        const char* message;
    } cases[] = {
        {"i", "seven", "$: expected a number, found \"seven\""},
        {"i", 1.5, "$: expected a whole number, found 1.5"},
        {"b", 1, "$: expected true or false, found 1"},
        {"k", "Truck", "$: unknown name; expected one of Car, Bike or a number 0 … 1, found \"Truck\""},
        {"k", 2, "$: expected one of Car, Bike or a number 0 … 1, found 2"},
        {"k", -1, "$: expected one of Car, Bike or a number 0 … 1, found -1"},
        {"k", 18446744073709551615ull,
         "$: expected one of Car, Bike or a number 0 … 1, found 18446744073709551615"},
        {"v3", {1, 2}, "$: expected an array of 3 numbers, found [1,2]"},
        {"arr", {1, "x", 3}, "$[1]: expected a number, found \"x\""},
        {"rec", {{"stiff", 1}}, "$.stiff: unknown field of Setting, found \"stiff\""},
        {"rec", {{"anchor", "nowhere"}}, "$.anchor: reference resolves to nothing, found \"nowhere\""},
        {"obj", "nowhere", "$: reference resolves to nothing, found \"nowhere\""},
        {"axis", 3, "$: expected a number 0 … 2 (x, y, z), found 3"},
    };
    for (auto& c : cases) {
        io.errors.clear();
        Set(e, c.field, c.value);
        ASSERT_FALSE(io.errors.empty()) << c.field;
        EXPECT_EQ(io.errors.front(), c.message) << c.field;
    }
    EXPECT_EQ(e->axis, 1) << "a refused value is not stored";
}

}  // namespace
