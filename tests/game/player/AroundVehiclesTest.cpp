// The walker round the vehicles, in the real gameplay scene: GET IN from every side of a motorbike, a
// motorbike's body that a walker does not walk into, the walking axis after the road has turned, and the
// rider who wears the walker's clothes.
#include <cmath>
#include <string>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/Camfollow.h"
#include "game/player/Charactercontrol.h"
#include "tests/game/level/LevelScene.h"

namespace {

using eng::Vec3;

class AroundVehicles : public leveltest::LevelScene {
  protected:
    void SetUp() override {
        LevelScene::SetUp();
        prefs->SetInt("Help", 1);
    }
    Charactercontrol& me() { return *Charactercontrol::Obj; }
    void PutCharacter(Vec3 at) {
        me().controller->SetEnabled(false);
        me().transform().SetPosition(at);
        me().moveDirection = {};  // no run carried over from the last walk
        me().controller->SetEnabled(true);
        Frames(2);
    }
    // The character's place in the bike's get-in volume, from its middle.
    Vec3 InVolume() {
        const eng::Object& volume = *record().Colliderobj;
        return volume.transform().InverseTransformPoint(me().transform().position()) -
               volume.GetComponent<eng::BoxCollider>()->center;
    }
};

TEST_F(AroundVehicles, AMotorbikeOffersGetInFromEverySideAndKeepsTheWalkerOutOfItsBody) {
    Start(1, "Bike1");
    Key("E");
    RunSeconds(1);
    ASSERT_TRUE(me().OnFoot());
    const Vec3 half = record().Colliderobj->GetComponent<eng::BoxCollider>()->size * 0.5f;
    struct Case {
        const char* key;
        Vec3 from;  // from the bike, along the walking axis (forward: up is +z, right is +x)
    };
    for (Case c : {Case{"Right", {-2.5f, 0, 0}}, Case{"Left", {2.5f, 0, 0}}, Case{"Up", {0, 0, -3}},
                   Case{"Down", {0, 0, 3}}, Case{"Up", {-0.4f, 0, -3}}}) {
        SCOPED_TRACE(std::string(c.key) + " from " + std::to_string(c.from.x) + ", " +
                     std::to_string(c.from.z));
        PutCharacter(vehicleRoot().transform().position() + c.from + Vec3{0, 0.1f, 0});
        ASSERT_FALSE(Active("PlayerControls/GetInButton"));
        engine.input().KeyDown(c.key);
        bool offered = false;
        float deepest = 10;
        for (int i = 0; i < 150; ++i) {
            Frames(1);
            offered = offered || Active("PlayerControls/GetInButton");
            const Vec3 at = InVolume();
            deepest = std::min(deepest, std::max(std::fabs(at.x) - (half.x - Charactercontrol::kKeepOut),
                                                 std::fabs(at.z) - (half.z - Charactercontrol::kKeepOut)));
        }
        engine.input().KeyUp(c.key);
        RunSeconds(0.5f);  // the keys' axis eases back to rest
        EXPECT_TRUE(offered);
        EXPECT_GT(deepest, -0.05f) << "it stops at the bike's body, not in it";
    }
    // Beside its front wheel, GET IN and E get on.
    PutCharacter(vehicleRoot().transform().TransformPoint({0.6f, 0, half.z + 0.1f}) + Vec3{0, 0.1f, 0});
    Frames(2);
    EXPECT_TRUE(Active("PlayerControls/GetInButton"));
    Key("E");
    EXPECT_TRUE(me().Enterintovehicle);
}

TEST_F(AroundVehicles, AfterTheRoadHasTurnedUpWalksAwayFromTheCamera) {
    struct Case {
        float heading;
        Directionenum axis;
    };
    for (Case c : {Case{80, Directionenum::Right}, Case{190, Directionenum::Reverse},
                   Case{-100, Directionenum::left}, Case{20, Directionenum::forward}}) {
        SCOPED_TRACE(c.heading);
        Start(1, "Car1");
        eng::Transform& t = vehicleRoot().transform();
        t.SetRotation(eng::Quat::Euler(0, c.heading, 0));
        Frames(2);
        Key("E");
        ASSERT_TRUE(me().OnFoot());
        EXPECT_EQ(me()._Directionenum, c.axis);
        RunSeconds(0.3f);
        const Vec3 before = me().transform().position();
        const Vec3 camera = Camfollow::Obj->transform().position();
        engine.input().KeyDown("Up");
        RunSeconds(1);
        engine.input().KeyUp("Up");
        const Vec3 step = me().transform().position() - before, away = before - camera;
        EXPECT_GT(step.x * away.x + step.z * away.z, 0.5f) << "away from the camera";
    }
}

TEST_F(AroundVehicles, TheRiderWearsTheWalkersClothes) {
    Start(1, "Bike1");
    const eng::Transform& rider = record().Dummyplayerobj->transform();
    const eng::Color jacket = me().Jacketmesh->material.color;
    for (const char* part : {"Torso", "UpperArmL", "ForearmR"})
        EXPECT_EQ(rider.Find(part)->object().GetComponent<eng::MeshRenderer>()->material.color, jacket)
            << part;
    const eng::Color trousers = me().transform()
                                    .Find("Model/Hips/Pelvis")
                                    ->object()
                                    .GetComponent<eng::MeshRenderer>()
                                    ->material.color;
    EXPECT_EQ(rider.Find("ThighL")->object().GetComponent<eng::MeshRenderer>()->material.color, trousers);
}

}  // namespace
