// Vehicle templates hold physical values (masses, sizes, torques): every committed template and prefab
// loads, and a template whose value lies outside its field's range fails to load with one error naming
// the template, the field, the range and the value found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/kits/RewardedVideoButton.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "tests/support/EngineFixture.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Climbs four levels from this source file: player, game, tests, then the project root. Moving the
// file to another depth changes the number of steps, and a relative __FILE__ only resolves from
// the directory the compiler ran in.
fs::path ProjectDir() {
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

class VehicleLimits : public eng::test::EngineFixture {
  protected:
    // Runs once, before the first test of the suite. The templates name types such as Rigidbody
    // and CarController, so the registrations come before any load.
    static void SetUpTestSuite() {
        eng::RunRegistrations();
        eng::PhysicsWorld::RegisterComponents();
        eng::RegisterAudioTypes();
        eng::RegisterRenderTypes();
        eng::RegisterKitTypes();
    }
    // The errors of loading one template of `assets`.
    std::vector<std::string> Load(const fs::path& assets, const std::string& name, bool& loaded) {
        // A new Resources for each call starts without what an earlier call loaded, which matters
        // because Bad.json is rewritten under the same name for each case. It dies on return, so
        // the caller learns whether the template loaded but gets no pointer to it.
        eng::Resources resources(eng::AssetReader::Open(assets), engine.log());
        // Cleared after the reader is opened, so the errors collected below come from the load
        // alone.
        capture->Clear();
        loaded = resources.Load(name) != nullptr;
        std::vector<std::string> errors;
        for (auto& l : capture->Lines())
            if (l.level == eng::LogLevel::Error) errors.push_back(l.text);
        return errors;
    }
};

TEST_F(VehicleLimits, EveryCommittedTemplateLoads) {
    int count = 0;
    for (const char* folder : {"Vehicles", "prefabs"})
        for (auto& e : fs::recursive_directory_iterator(ProjectDir() / "assets" / folder)) {
            if (e.path().extension() != ".json") continue;
            // The layers vehicles are made of are no vehicle of their own: they load through one.
            if (e.path().filename() == "Base.json" || e.path().parent_path().filename() == "Classes")
                continue;
            // The loader takes names relative to assets and without extension:
            // assets/Vehicles/Car1.json becomes Vehicles/Car1.
            std::string name =
                e.path().lexically_relative(ProjectDir() / "assets").replace_extension().string();
            bool loaded = false;
            auto errors = Load(ProjectDir() / "assets", name, loaded);
            EXPECT_TRUE(loaded && errors.empty()) << name << ": " << (errors.empty() ? "" : errors[0]);
            ++count;
        }
    // If the loop skipped everything, no check above would fail; the count proves that templates
    // were really tried.
    EXPECT_GT(count, 40);
}

// A car and a motorbike of the roster with one value changed: the template Vehicles/Bad.
TEST_F(VehicleLimits, AValueOutsideItsRangeFailsTheTemplateNamingFieldRangeAndValue) {
    struct Case {
        const char* base;  // the template Bad is made from
        // Holds just the fields to change, each component with a "fields" key that the loop below
        // reads without checking. A mass of 1e30 gets the message with the field's range, while
        // 1e308, beyond the largest float of about 3.4e38, gets the general one.
        Json components;   // its overrides of the root object
        const char* message;
    } cases[] = {
        {"Car1",
         {{"Rigidbody", {{"fields", {{"mass", 0}}}}}},
         "fields.mass: expected a number 0.001 … 1000000 (kg), found 0"},
        {"Car1", {{"Rigidbody", {{"fields", {{"mass", -1200}}}}}}, "(kg), found -1200"},
        {"Car1",
         {{"Rigidbody", {{"fields", {{"mass", 1e308}}}}}},
         "fields.mass: number out of range, found 1e+308"},
        {"Car1", {{"Rigidbody", {{"fields", {{"mass", 1e30}}}}}}, "(kg), found 1e+30"},
        {"Car1",
         {{"Rigidbody", {{"fields", {{"centerOfMass", {0, 1e30, 0}}}}}}},
         "fields.centerOfMass: expected numbers -100 … 100 each (m), found [0,1e+30,0]"},
        {"Car1",
         {{"BoxCollider", {{"fields", {{"size", {1.7, 1e30, 3.8}}}}}}},
         "fields.size: expected numbers 0 … 100000 each (m)"},
        {"Car1", {{"BoxCollider", {{"fields", {{"size", {1.7, -1, 3.8}}}}}}}, "found [1.7,-1,3.8]"},
        {"Car1",
         {{"CarController", {{"fields", {{"maxEngineTorque", 1e30}}}}}},
         "fields.maxEngineTorque: expected a number 0 … 1000000 (N·m), found 1e+30"},
        {"Car1",
         {{"CarController", {{"fields", {{"centerOfMass", {0, -1e6, 0}}}}}}},
         "CarController.fields.centerOfMass: expected numbers -100 … 100 each (m)"},
        {"Car1",
         {{"CarController", {{"fields", {{"gearRatios", {3.4, 0, 1.7}}}}}}},
         "fields.gearRatios: expected numbers 0.01 … 100 each (gear ratios), found [3.4,0,1.7]"},
        {"Bike1", {{"Rigidbody", {{"fields", {{"mass", 0}}}}}}, "(kg), found 0"},
        {"Bike1",
         {{"AIControl", {{"fields", {{"bikeSetting", {{"bikePower", 1e30}}}}}}}},
         "bikeSetting.bikePower: expected a number 0 … 1000000 (N·m), found 1e+30"},
        {"Bike1",
         {{"AIControl", {{"fields", {{"bikeWheels", {{"setting", {{"Radius", 0}}}}}}}}}},
         "bikeWheels.setting.Radius: expected a number 0.01 … 10 (m), found 0"},
    };
    eng::test::TempDir tmp;
    const fs::path assets = tmp.path() / "assets";
    fs::create_directories(assets);
    // The bad template is written into a copy, so the committed assets stay untouched and the
    // vehicle files it builds on are found beside it.
    fs::copy(ProjectDir() / "assets" / "Vehicles", assets / "Vehicles", fs::copy_options::recursive);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.components.dump());
        Json bad = Json::parse(std::ifstream(assets / "Vehicles" / (std::string(c.base) + ".json")));
        // Replaces only the named fields; operator[] creates missing levels on the way and the
        // base's other overrides stay. A nested value such as bikeSetting replaces that whole
        // field override and is not merged into it.
        for (auto& [type, value] : c.components.items())
            for (auto& [field, v] : value["fields"].items())
                bad["object"]["overrides"][""]["components"][type]["fields"][field] = v;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Load reads it.
        std::ofstream(assets / "Vehicles" / "Bad.json") << bad.dump(1);
        bool loaded = true;
        auto errors = Load(assets, "Vehicles/Bad", loaded);
        EXPECT_FALSE(loaded);
        // Stops the test unless there is exactly one error, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Vehicles/Bad.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}

}  // namespace
