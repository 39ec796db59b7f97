/*
 * Checks that component fields can be written from JSON and read back by name, and that bad values
 * are refused with a message naming the path and the value. One component carries the field kinds
 * under test; the fixture registers it before a test body runs and passes a FieldIO that resolves
 * object paths and collects errors. Set and Get look a field up in the component's type and call
 * its setter or getter. Errors accumulate in the FieldIO, and the class-wide field is a static
 * shared between tests, so tests put both into a known state where it matters.
 */
#include <gtest/gtest.h>

#include "engine/core/Registry.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using namespace eng::test;

namespace {

// The values run from 0 to 2 without gaps; the tests rely on this when they set a gear by number
// and expect 3 to be refused.
enum class Gear { Neutral, First, Second };

struct Spring {
    float spring = 35000, damper = 4500;
    bool operator==(const Spring&) const = default;
};

struct Everything : Component {
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Gear g = Gear::Neutral;
    Vec3 v;
    Color c;
    Quat q;
    Spring rec;
    Ref<Object> obj;
    Ref<Everything> comp;
    std::vector<float> list;
    std::array<int, 3> arr{};
    std::vector<Ref<Object>> refs;
    std::vector<Spring> records;
    // Registered with a range of 0 to 2. The starting value 1 differs from the refused 3, so a
    // wrongly stored value would show.
    int axis = 1;
    static int classWide;
};
int Everything::classWide = 0;

// Runs again for each test, through the fixture's constructor, so registering the same types
// repeatedly has to work and must keep the first default of classWide.
void RegisterEverything() {
    RegisterEnum<Gear>({{"Neutral", Gear::Neutral}, {"First", Gear::First}, {"Second", Gear::Second}});
    RegisterRecord<Spring>("Spring").Field("spring", &Spring::spring).Field("damper", &Spring::damper);
    Register<Everything>("Everything")
        .Field("i", &Everything::i)
        .Field("f", &Everything::f)
        .Field("b", &Everything::b)
        .Field("s", &Everything::s)
        .Field("g", &Everything::g)
        .Field("v", &Everything::v)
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
    // An unknown field name fails the test and returns false, so a misspelled name cannot pass for
    // a refused value.
    bool Set(Component* c, const char* name, const Json& value) {
        const FieldInfo* f = FindField(c->type(), name);
        EXPECT_NE(f, nullptr) << name;
        return f && f->set(c, value, io);
    }
    Json Get(const Component* c, const char* name) { return FindField(c->type(), name)->get(c, io); }
    // Declared before io, which holds a pointer to it: members are destroyed in reverse order, so
    // the context outlives its user.
    LiveRefs refs{engine};
    // "$" is the path of the value itself, and error messages add to it, as in "$[1]" or
    // "$.stiff".
    FieldIO io{&refs, "$", {}};
};

TEST_F(Fields, EveryTypeRoundTrips) {
    Object* o = engine.CreateObject("car");
    // Gives the reference values below something to resolve to: the paths "car" and "car/wheel".
    o->CreateChild("wheel");
    auto* e = o->AddComponent<Everything>();
    const std::pair<const char*, Json> values[] = {
        {"i", 7},
        {"f", 2.5},
        {"b", true},
        {"s", "Bike1"},
        {"g", "Second"},
        {"v", {1, 2, 3}},
        {"c", {0.5, 0.25, 1, 0.75}},
        {"q", {10, 20, 30}},
        {"rec", {{"damper", 100.0}, {"spring", 200.0}}},
        {"obj", "car/wheel"},
        {"comp", "car"},
        {"list", {1.5, 2.5}},
        {"arr", {1, 2, 3}},
        {"refs", {"car", nullptr, "car/wheel"}},
        {"records", {{{"damper", 1.0}, {"spring", 2.0}}}},
    };
    for (auto& [name, value] : values) {
        ASSERT_TRUE(Set(e, name, value)) << name << ": " << (io.errors.empty() ? "" : io.errors.back());
        Json back = Get(e, name);
        // Three numbers go in, but a quaternion is stored, so reading them back involves a
        // conversion with rounding. The other values compare exactly because numbers such as 2.5
        // and 0.75 have an exact float form; 0.1 would not come back equal.
        if (std::string(name) == "q") {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(back[k].get<float>(), value[k].get<float>(), 1e-3) << name;
        } else {
            EXPECT_EQ(back, value) << name;
        }
    }
    EXPECT_EQ(e->g, Gear::Second);
    // A component reference is written as the path of its object. "car" carries this very
    // component, so the reference leads back to it.
    EXPECT_EQ(e->comp.get(), e);
    EXPECT_EQ(Set(e, "g", 1), true);
    EXPECT_EQ(e->g, Gear::First) << "enums by number too";
    const FieldInfo* cw = FindStaticField(e->type(), "classWide");
    ASSERT_NE(cw, nullptr);
    // A class-wide field belongs to no instance, so its setter is given a null component.
    EXPECT_TRUE(cw->set(nullptr, 42, io));
    EXPECT_EQ(Everything::classWide, 42);
    EXPECT_TRUE(io.errors.empty());
}

TEST_F(Fields, ClassWideFieldsGoBackToTheirFirstRegisteredValues) {
    // The fixture has already registered the field, so its first default is on record before this
    // line changes the value. The test sets 42 itself and does not depend on another test having
    // run.
    Everything::classWide = 42;
    RegisterEverything();  // registering again must not take 42 as the default
    ResetClassWideFields();
    EXPECT_EQ(Everything::classWide, 0);
}

TEST_F(Fields, WrongValuesNameThePathAndTheValue) {
    auto* e = engine.CreateObject("car")->AddComponent<Everything>();
    // The messages pin down where an error lies: "$[1]" is the second array element, "$.stiff" a
    // field inside a record. The largest unsigned 64-bit number is included because it turns into
    // -1 when converted to a signed one, yet the message must show it as given.
    struct Case {
        const char* field;
        Json value;
        const char* message;
    } cases[] = {
        {"i", "seven", "$: expected a number, found \"seven\""},
        {"i", 1.5, "$: expected a whole number, found 1.5"},
        {"b", 1, "$: expected true or false, found 1"},
        {"g", "Fifth",
         "$: unknown name; expected one of Neutral, First, Second or a number 0 … 2, found \"Fifth\""},
        {"g", 3, "$: expected one of Neutral, First, Second or a number 0 … 2, found 3"},
        {"g", -1, "$: expected one of Neutral, First, Second or a number 0 … 2, found -1"},
        {"g", 18446744073709551615ull,
         "$: expected one of Neutral, First, Second or a number 0 … 2, found 18446744073709551615"},
        {"v", {1, 2}, "$: expected an array of 3 numbers, found [1,2]"},
        {"arr", {1, "x", 3}, "$[1]: expected a number, found \"x\""},
        {"rec", {{"stiff", 1}}, "$.stiff: unknown field of Spring, found \"stiff\""},
        {"obj", "nowhere", "$: reference resolves to nothing, found \"nowhere\""},
        {"axis", 3, "$: expected a number 0 … 2 (x, y, z), found 3"},
    };
    for (auto& c : cases) {
        // The error list is shared and grows, so without clearing, front() would still return the
        // message of the first case.
        io.errors.clear();
        Set(e, c.field, c.value);
        ASSERT_FALSE(io.errors.empty()) << c.field;
        EXPECT_EQ(io.errors.front(), c.message) << c.field;
    }
    EXPECT_EQ(e->axis, 1) << "a refused value is not stored";
}

}  // namespace
