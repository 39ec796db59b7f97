/*
 * Compares the roster, level and hint data held by the loaded menu scene with the JSON files in
 * the assets folder. The test walks the entries by index beside the arrays of the page objects, so
 * their order counts as much as their values. The totals are fixed at 35 vehicles and 15 levels,
 * so adding one means changing this test too.
 */
#include <fstream>

#include "engine/render/MeshFilter.h"
#include "game/boot/LoadingPage.h"
#include "tests/game/menus/MenuScene.h"

namespace {
using menutest::MenuScene;

eng::Json ReadData(const char* name) {
    std::ifstream in(menutest::AssetsDir() / "data" / name);
    return eng::Json::parse(in);
}

// The scene carries the menu's data (tools/gen_menu_scene.py writes it); it must agree with the data files.
TEST_F(MenuScene, SceneCarriesTheRosterTheLevelsAndTheHints) {
    ASSERT_NO_FATAL_FAILURE(LoadMenu());
    const auto vehicles = ReadData("vehicles.json").at("vehicles");
    const auto& g = *Upgradepage::Obj;
    ASSERT_EQ(vehicles.size(), 35u);
    ASSERT_EQ(g.Vehiclenames.size(), 35u);
    ASSERT_EQ(g.Allvehicles.size(), 35u);
    ASSERT_EQ(g.Allanimators.size(), 35u);
    EXPECT_EQ(g.Vehiclenames[0], "Car1");
    for (std::size_t i = 0; i < vehicles.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& v = vehicles[i];
        EXPECT_EQ(g.Vehiclenames[i], v.at("template").get<std::string>());
        EXPECT_EQ(g.VehicleNameToDisplay[i], v.at("name").get<std::string>());
        EXPECT_EQ(g.Vehicleprices[i], v.at("price").get<int>());
        EXPECT_FLOAT_EQ(g.Upgradevehicles[i].speed, v.at("speed").get<float>());
        EXPECT_FLOAT_EQ(g.Upgradevehicles[i].acceleration, v.at("acceleration").get<float>());
        EXPECT_FLOAT_EQ(g.Upgradevehicles[i].handling, v.at("handling").get<float>());
        EXPECT_FLOAT_EQ(g.Upgradevehicles[i].braking, v.at("braking").get<float>());
        // The kind of vehicle follows from its template name: "Car1" has no "Bike" in it, so its
        // mesh must be "Car".
        const bool bike = g.Vehiclenames[i].find("Bike") != std::string::npos;
        auto* mesh = g.Allvehicles[i]->GetComponent<eng::MeshFilter>();
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->mesh, bike ? "Motorbike" : "Car");
        // The vehicles stand in a row 20 units apart: vehicle 0 at x = 0, vehicle 3 at x = 60.
        EXPECT_NEAR(g.Allvehicles[i]->transform().localPosition().x, 20.0f * i, 1e-3f);
    }

    const auto levels = ReadData("levels.json").at("levels");
    const auto& page = *Levelselection::Obj;
    ASSERT_EQ(levels.size(), 15u);
    ASSERT_EQ(page.Levelrewards.size(), 15u);
    ASSERT_EQ(page.All_levelObj.size(), 15u);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(page.Levelrewards[i], levels[i].at("reward").get<int>());
        // The pager draws each level's picture from assets/pictures/.
        EXPECT_EQ(page.Alllevelimgs[i], "pictures/" + levels[i].at("picture").get<std::string>());
        EXPECT_EQ(page.All_levelObj[i]->transform().GetChild(1)->object().name, "Lock")
            << "child 1 is the lock overlay";
    }

    // The panel is hidden at this point, so the lookup has to reach inactive objects as well.
    auto* loading = Find("Canvas/Loading")->GetComponent<LoadingPage>();
    ASSERT_TRUE(loading);
    // Whole lists are compared, so a hint that is missing, added or out of order fails.
    EXPECT_EQ(loading->HelpText, ReadData("hints.json").at("hints").get<std::vector<std::string>>());
}

}  // namespace
