// The vehicle record's switches, the checks every template passes before it loads, and the motorbike
// stabiliser.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/kits/RewardedVideoButton.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "game/level/CheckBike.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/player/AIControl.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Object;
using eng::Rigidbody;

// A motorbike controller of another kind, as a platform kit would bring.
struct OtherBike : eng::MotorbikeController {};

// Checks the vehicle record and its neighbours in a bare engine, with no gameplay scene. The
// switch tests build controllers that start disabled on kinematic bodies, hand some of them to a
// record and look at which ones it changed. The template test writes JSON files into a temporary
// asset folder and loads them through Resources, reading the reason for a refusal from the
// captured log. The stabiliser is stepped by hand, with no frames run. Component types are
// registered once for the whole suite, while physics is installed into each test's own engine.
class Record : public eng::test::EngineFixture {
  protected:
    // Templates name their components as text, such as "AudioSource" or "ParticleSystem", so these
    // types have to be registered before a template can be loaded.
    static void SetUpTestSuite() {
        eng::RunRegistrations();
        eng::PhysicsWorld::RegisterComponents();
        eng::RegisterAudioTypes();
        eng::RegisterRenderTypes();
        eng::RegisterKitTypes();
    }
    void SetUp() override { eng::PhysicsWorld::Install(engine); }

    // A controller, switched off, on a kinematic body of its own.
    template <class C>
    C* Controller(const char* name) {
        Object* o = engine.CreateObject(name);
        auto* rb = o->AddComponent<Rigidbody>();
        rb->isKinematic = true;
        auto* c = o->AddComponent<C>();
        c->SetEnabled(false);
        return c;
    }
    static bool Kinematic(eng::Component* c) { return c->GetComponent<Rigidbody>()->isKinematic; }
};

TEST_F(Record, EnableVehilcenowSwitchesOnTheControllersOfItsKind) {
    struct Case {
        const char* name;
        Vehicletype kind;
        bool car, bike, other;        // which references are set
        bool carOn, bikeOn, otherOn;  // afterwards
        bool bikeDynamic, otherDynamic;
    };
    // A car switches on its car controller and leaves the bike bodies kinematic even though both
    // bike references are set. A bike treats its two references separately: each one that is set
    // is enabled and its body made dynamic, and either may be missing.
    const Case cases[] = {
        {"a car leaves the bike references alone", Vehicletype::Car, true, true, true, true, false, false,
         false, false},
        {"a bike with both kinds", Vehicletype::Bike, false, true, true, false, true, true, true, true},
        {"a bike of the other kind only", Vehicletype::Bike, false, false, true, false, false, true, false,
         true},
        {"a bike of ours only", Vehicletype::Bike, false, true, false, false, true, false, true, false},
        {"an unknown kind does nothing", static_cast<Vehicletype>(7), true, true, true, false, false, false,
         false, false},
    };
    for (const Case& c : cases) {
        // All three controllers exist in every round, whether or not the record refers to them.
        // One that is not referenced, like the other bike in the "ours only" row, must stay
        // disabled and kinematic.
        auto* car = Controller<eng::CarController>("Car");
        auto* bike = Controller<AIControl>("Bike");
        auto* other = Controller<OtherBike>("Other");
        auto* record = engine.CreateObject("Vehicle")->AddComponent<CheckVehilcestatusnow>();
        record->_Currentvehicle = c.kind;
        if (c.car) record->_CarController = car;
        if (c.bike) record->_Bikecontrolref = bike;
        if (c.other) record->_MotorbikeController = other;
        // Asserted because the unknown-kind row expects no change at all, and would look just the
        // same if the call had never run.
        ASSERT_TRUE(record->CallOp("EnableVehilcenow"));
        EXPECT_EQ(car->enabled(), c.carOn) << c.name;
        EXPECT_EQ(bike->enabled(), c.bikeOn) << c.name;
        EXPECT_EQ(other->enabled(), c.otherOn) << c.name;
        EXPECT_EQ(!Kinematic(bike), c.bikeDynamic) << c.name;
        EXPECT_EQ(!Kinematic(other), c.otherDynamic) << c.name;
    }
}

TEST_F(Record, MakeiskinematicFreezesOnlyItsOwnMotorbike) {
    auto* bike = Controller<AIControl>("Bike");
    auto* other = Controller<OtherBike>("Other");
    // Controller() leaves the bodies kinematic, so both are released first; otherwise a freeze
    // could not be seen.
    bike->GetComponent<Rigidbody>()->isKinematic = false;
    other->GetComponent<Rigidbody>()->isKinematic = false;
    auto* record = engine.CreateObject("Vehicle")->AddComponent<CheckVehilcestatusnow>();
    record->_Currentvehicle = Vehicletype::Bike;
    record->_MotorbikeController = other;
    record->Makeiskinematic();
    EXPECT_FALSE(Kinematic(other)) << "without its own motorbike the record does nothing";
    // Now both references are set, and still only the body of _Bikecontrolref is frozen.
    record->_Bikecontrolref = bike;
    record->Makeiskinematic();
    EXPECT_TRUE(Kinematic(bike));
    EXPECT_FALSE(Kinematic(other));
}

// A template with one field left out fails to load, naming the template, the object and the field.
TEST_F(Record, TemplatesMissingAReferenceFailToLoadNamingTheField) {
    // References are written as paths from the template's root object, so "Follow/Cam" is the
    // child Cam of Follow. The three camera fields share one node, since here it only matters that
    // each field resolves.
    const std::string points = R"("Playerpos": "Seat", "Dropposition": "Drop", "Followobj": "Follow",
        "Campos": "Follow/Cam", "CamposLong": "Follow/Cam", "CamposTop": "Follow/Cam",
        "Colliderobj": "GetIn", "Lookobject": "Seat")";
    // Holds a node for every path used in the fields. It stays the same in each case, so a refusal
    // comes from a field or component left out and not from a path that leads nowhere.
    const std::string children = R"([{"name": "Seat"}, {"name": "Drop"}, {"name": "GetIn"}, {"name": "Rider"},
        {"name": "Follow", "children": [{"name": "Cam"}]},
        {"name": "Body", "children": [{"name": "Axle", "children": [{"name": "Wheel"}]}]},
        {"name": "Sound", "components": [{"type": "AudioSource"}]},
        {"name": "Flame", "components": [{"type": "ParticleSystem"}]}])";
    const std::string bike = R"({"type": "AIControl", "fields": {
        "bikeWheels": {"wheels": {"wheelFront": "Body/Axle/Wheel", "wheelBack": "Body/Axle/Wheel",
                                  "AxleFront": "Body/Axle", "AxleBack": "Body/Axle"}},
        "bikeSetting": {"MainBody": "Body"},
        "bikeSounds": {"IdleEngine": "Sound", "LowEngine": "Sound", "HighEngine": "Sound",
                       "lowCrash": "Sound", "nitro": "Sound", "switchGear": "Sound"},
        "bikeParticles": {"shiftParticle1": "Flame", "shiftParticle2": "Flame"}}})";
    // Puts together one template: the root Bike9 with a Rigidbody (unless body is false), the
    // given controller, the record with the given fields, and the shared children. Root and file
    // keep the same name in each case, which is why the expected errors start with Bike9.
    auto file = [&](const std::string& recordFields, const std::string& controller, bool body = true) {
        return R"({"format": 1, "object": {"name": "Bike9", "components": [)" +
               std::string(body ? R"({"type": "Rigidbody"}, )" : "") + controller +
               R"(, {"type": "CheckVehilcestatusnow", "fields": {)" + recordFields + R"(}}], "children": )" +
               children + "}}";
    };
    // The "." refers to the root object itself, where the AIControl sits. Dummyplayerobj is left
    // out on purpose: the complete case adds it, and the "no rider" case uses this text as it is.
    const std::string bikeRecord = points + R"(, "_Currentvehicle": "Bike", "_Bikecontrolref": ".")";
    struct Case {
        const char* name;
        std::string text;
        const char* error;  // empty: it loads
    };
    // The first row must load, which shows that the shared parts are sound; the others take
    // something away from it. The car row gives no _Currentvehicle, and the record is then checked
    // as a car, so it asks for _CarController although a bike controller is present.
    const Case cases[] = {
        {"complete", file(bikeRecord + R"(, "Dummyplayerobj": "Rider")", bike), ""},
        {"no rider", file(bikeRecord, bike), "Bike9 (CheckVehilcestatusnow): Dummyplayerobj is not set"},
        {"no drop point",
         file(R"("Dummyplayerobj": "Rider", "_Currentvehicle": "Bike", "_Bikecontrolref": ".",
             "Playerpos": "Seat", "Followobj": "Follow", "Campos": "Follow/Cam", "CamposLong": "Follow/Cam",
             "CamposTop": "Follow/Cam", "Colliderobj": "GetIn", "Lookobject": "Seat")",
              bike),
         "Bike9 (CheckVehilcestatusnow): Dropposition is not set"},
        {"a car without its controller", file(points, bike),
         "Bike9 (CheckVehilcestatusnow): _CarController is not set"},
        {"a bike without a body", file(bikeRecord + R"(, "Dummyplayerobj": "Rider")", bike, false),
         "Bike9 (AIControl): the object's Rigidbody is not set"},
        {"a bike without its rear wheel",
         file(
             bikeRecord + R"(, "Dummyplayerobj": "Rider")",
             R"({"type": "AIControl", "fields": {"bikeWheels": {"wheels": {"wheelFront": "Body/Axle/Wheel"}}}})"),
         "Bike9 (AIControl): bikeWheels.wheels.wheelBack is not set"},
    };
    eng::test::TempDir assets;
    eng::Resources resources(eng::AssetReader::Open(assets.path()), engine.log());
    std::filesystem::create_directories(assets.path() / "Vehicles");
    for (const Case& c : cases) {
        // The stream is a temporary and closes at the end of this statement, so the text is
        // written out before Load opens the file. Each case overwrites the one before it.
        std::ofstream(assets.path() / "Vehicles" / "Bike9.json") << c.text;
        // The path is the same in each round, so what was loaded earlier is dropped first; a kept
        // template from the complete case would hide the refusals after it.
        resources.Clear();
        // The checks read the last line of the log, which must belong to this case and not to an
        // earlier one.
        capture->Clear();
        const Object* loaded = resources.Load("Vehicles/Bike9");
        if (!*c.error) {
            EXPECT_NE(loaded, nullptr)
                << c.name << ": " << (capture->Lines().empty() ? "" : capture->Lines().back().text);
            continue;
        }
        EXPECT_EQ(loaded, nullptr) << c.name;
        // Stops here on an empty log, as back() on an empty container is undefined.
        ASSERT_FALSE(capture->Lines().empty()) << c.name;
        const std::string error = capture->Lines().back().text;
        // The message has to lead to the file as well as to the object and field, so the two parts
        // are looked for separately.
        EXPECT_NE(error.find("Vehicles/Bike9.json: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST_F(Record, CheckBikeSquaresTheRollAndFreezesIt) {
    struct Case {
        eng::Vec3 angles;
        // The roll expected afterwards, which is whichever of 0 and 180 is nearer: 35 goes to 0,
        // 300 is only 60 short of a full turn and also goes to 0, while 120 is 60 from 180 and
        // goes there.
        float roll;
    };
    // Past a vertical pitch the angles read as rolled by 180, and that is kept.
    for (Case c :
         {Case{{10, 40, 35}, 0}, Case{{10, 40, 300}, 0}, Case{{20, 0, 180}, 180}, Case{{0, 0, 120}, 180}}) {
        Object* o = engine.CreateObject("Bike");
        auto* rb = o->AddComponent<Rigidbody>();
        rb->useGravity = false;
        auto* check = o->AddComponent<CheckBike>();
        check->Mainobj = o;
        check->Rigidbodyobj = rb;
        o->transform().SetEulerAngles(c.angles);
        // Called directly, with no physics step in between, so the angles read next are the result
        // of this one call.
        check->FixedUpdate();
        eng::Vec3 e = o->transform().eulerAngles();
        EXPECT_NEAR(e.z, c.roll, 1e-3f) << c.angles.z;
        // The constraint is the same whether the roll went to 0 or to 180.
        EXPECT_EQ(rb->constraints, 64);
        // Pitch and yaw must come through unchanged, but are compared only for an upright bike:
        // one orientation can be written as more than one set of Euler angles, so with a roll of
        // 180 they need not read back as given.
        if (c.roll == 0) {
            EXPECT_NEAR(e.x, c.angles.x, 1e-3f);
            EXPECT_NEAR(e.y, c.angles.y, 1e-3f);
        }
        engine.Destroy(o);
    }
}

}  // namespace
