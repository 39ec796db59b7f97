/*
 * Checks that component fields can be written as JSON through the type registry and read back, and
 * that a refused value yields an exact error text. The fixture registers the Everything component,
 * and the tests then mostly write by field name through Set. Error texts gather in the shared io
 * object, so a test that looks at the first error has to empty the list beforehand. The static
 * field classWide outlives a single engine, which is why its reset has a test of its own.
 */
#include <gtest/gtest.h>

#include "engine/core/Registry.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/Everything.h"

using namespace eng;
using namespace eng::test;

namespace {

class Fields : public EngineFixture {
  protected:
    Fields() { RegisterEverything(); }
    // False means either no such field or a refused value; a missing field also fails the test
    // here, so a misspelt name can't pass as a refusal.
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
    // Some values are references, so the objects they name have to exist before the loop below
    // sets them.
    Object* car = engine.CreateObject("Car");
    Object* wheel = car->CreateChild("Wheel");
    auto* other = engine.CreateObject("Other")->AddComponent<Everything>();
    auto* e = car->AddComponent<Everything>();
    const FieldValues values = EveryFieldValue();
    for (auto& [name, value] : values)
        ASSERT_TRUE(Set(e, name.c_str(), value))
            << name << ": " << (io.errors.empty() ? "" : io.errors.back());
    EXPECT_EQ(FieldsReadingOtherThan(*e, values, io), std::vector<std::string>{});
    EXPECT_EQ(e->k, Kind::Bike);
    EXPECT_EQ(e->comp.get(), other);
    EXPECT_EQ(e->rec.anchor.get(), wheel) << "a reference inside a record";
    EXPECT_EQ(Set(e, "k", 0), true);
    EXPECT_EQ(e->k, Kind::Car) << "enums by number too";
    const FieldInfo* cw = FindStaticField(e->type(), "classWide");
    ASSERT_NE(cw, nullptr);
    // A static field belongs to no instance, so null is passed for the component.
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
        // Without this, front() would give the first case's message again for each later one.
        io.errors.clear();
        Set(e, c.field, c.value);
        ASSERT_FALSE(io.errors.empty()) << c.field;
        EXPECT_EQ(io.errors.front(), c.message) << c.field;
    }
    // Only the last case touches axis, and it offers 3 where 0 to 2 is allowed, so 1 is what the
    // field held before.
    EXPECT_EQ(e->axis, 1) << "a refused value is not stored";
}

}  // namespace
