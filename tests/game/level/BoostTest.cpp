// Speed: the speed strip's push (its gain along the strip, its cap, nothing for a vehicle standing on it)
// and the nitro of a car and of a motorbike, whose gauges drain while they burn and refill afterwards.
#include <cmath>

#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "game/level/Stunttracker.h"
#include "game/props/Boostpad.h"
#include "tests/game/level/LevelScene.h"

namespace {

using eng::Vec3;
using leveltest::LevelScene;

TEST(Boostpad, GainsSpeedAlongTheStripUpToItsCap) {
    struct Case {
        const char* name;
        Vec3 velocity;  // the strip points along +z
        float added;
        Vec3 after;
    };
    const float gain = 8, cap = 34, least = 2;
    const Case cases[] = {
        {"straight on", {0, 0, 20}, 8, {0, 0, 28}},
        {"up to the cap", {0, 0, 30}, 4, {0, 0, 34}},
        {"at the cap", {0, 0, 34}, 0, {0, 0, 34}},
        {"past the cap keeps its speed", {0, 0, 40}, 0, {0, 0, 40}},
        {"across it keeps its sideways and falling speed", {5, -1, 20}, 8, {5, -1, 28}},
        {"standing on it", {0, 0, 0.5f}, 0, {0, 0, 0.5f}},
        {"the wrong way", {0, 0, -15}, 0, {0, 0, -15}},
        {"just fast enough", {0, 0, 2}, 8, {0, 0, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec3 v = c.velocity;
        EXPECT_FLOAT_EQ(Boostpad::Pushed(v, {0, 0, 1}, gain, cap, least), c.added);
        EXPECT_NEAR((v - c.after).Length(), 0, 1e-4f);
    }
    // A strip turned across the road pushes across it.
    Vec3 v{0, 0, 20};
    Boostpad::Pushed(v, {1, 0, 0}, gain, cap, 0);
    EXPECT_NEAR((v - Vec3{8, 0, 20}).Length(), 0, 1e-4f);
    Vec3 still{0, 0, 20};
    EXPECT_FLOAT_EQ(Boostpad::Pushed(still, {0, 0, 1}, 0, cap, least), 0) << "no gain, no push";
}

class Boost : public LevelScene {
  protected:
    void SetUp() override {
        LevelScene::SetUp();
        prefs->SetInt("Help", 1);
    }
    eng::Rigidbody& Body() { return *vehicleRoot().GetComponent<eng::Rigidbody>(); }
    eng::Object& Strip() { return *Find("Levels/Level1/SpeedStrip1/Boost"); }
    // Along level 1's road, towards its speed strip (at 58 m, 16 m long), at `speed`.
    void Runup(float speed) {
        vehicleRoot().transform().SetPositionAndRotation({0, 0.1f, 40}, eng::Quat::Identity());
        Body().velocity = {0, 0, speed};
        Body().angularVelocity = {};
    }
};

TEST_F(Boost, TheSpeedStripPushesTheCarOnAndSaysBy) {
    Start(1, "Car1");
    const Boostpad* pad = Strip().GetComponent<Boostpad>();
    ASSERT_TRUE(pad);
    EXPECT_NEAR(Strip().transform().forward().z, 1, 1e-4f) << "level 1's strip points down its road";
    Runup(15);
    float before = 0;
    for (int i = 0; i < 100 && !Logged("speed strip"); ++i) {
        before = Body().velocity.z;
        Frames(1);
    }
    ASSERT_TRUE(Logged("CheckTrigger: speed strip SpeedStrip1 added 8.0 m/s")) << Lines();
    EXPECT_NEAR(Body().velocity.z - before, pad->Speedgain, 0.6f);
    EXPECT_TRUE(Active("HUD/StuntCallout"));
    EXPECT_EQ(TextOf("HUD/StuntCallout/Title"), "SPEED BOOST!");
    EXPECT_EQ(TextOf("HUD/StuntCallout/Score"), "+29 km/h");
    EXPECT_TRUE(hud().Nitroflame->activeInHierarchy()) << "the exhaust flames up";
    EXPECT_EQ(Stunttracker::Obj->Stuntscore, 0) << "a push is no stunt";
}

TEST_F(Boost, AtTheStripsCapNothingIsAdded) {
    Start(1, "Car1");
    const float cap = Strip().GetComponent<Boostpad>()->Speedcap;
    Runup(cap + 3);  // it coasts a little slower on the way
    RunSeconds(1.2f);
    EXPECT_TRUE(Logged("added 0.0 m/s along it")) << Lines();
    EXPECT_FALSE(Active("HUD/StuntCallout"));
}

// The car's tank empties in its boostSeconds of burning; held on empty it burns no more until it has
// refilled to boostReuseFraction, and it fills up again when let go.
TEST_F(Boost, TheCarsNitroDrainsAndRefills) {
    Start(1, "Car1");
    eng::CarController& c = *car();
    const float gauge = [&] { return hud().Nitrofill->fillAmount; }();
    EXPECT_FLOAT_EQ(gauge, 1);
    engine.input().KeyDown("Up");
    engine.input().KeyDown("Left Shift");
    RunSeconds(c.boostSeconds + 0.2f);
    EXPECT_LT(c.boostLeft(), 0.03f) << "drained";
    EXPECT_FALSE(c.boosting());
    Frames(1);
    EXPECT_FLOAT_EQ(hud().Nitrofill->fillAmount, c.boostLeft());
    const float dry = c.boostRechargeSeconds * c.boostReuseFraction;
    RunSeconds(dry * 0.5f);
    EXPECT_GT(c.boostLeft(), dry * 0.4f / c.boostRechargeSeconds) << "it refills though the key is held";
    EXPECT_FALSE(c.boosting()) << "and does not burn each drop as it comes in";
    RunSeconds(dry * 0.5f + 0.1f);
    EXPECT_TRUE(c.boosting()) << "once it has refilled far enough it burns again";
    engine.input().KeyUp("Left Shift");
    RunSeconds(0.5f);
    const float low = c.boostLeft();
    RunSeconds(2);
    EXPECT_NEAR(c.boostLeft() - low, 2 / c.boostRechargeSeconds, 0.02f) << "let go, it fills";
    Frames(1);
    EXPECT_NEAR(hud().Nitrofill->fillAmount, c.boostLeft(), 1e-4f);
    engine.input().KeyUp("Up");
}

// The motorbike's boost drains 20 a second of 100 while it burns (above 50 on its speed, in gear 2 or
// higher), refills 10 a second, and after running dry waits for 20 before it burns again.
TEST_F(Boost, TheMotorbikesBoostDrainsAndRefills) {
    Start(1, "Bike1");
    Bikecontrol* bike = record()._Bikecontrolref.get();
    ASSERT_TRUE(bike);
    auto* ai = dynamic_cast<AIControl*>(bike);
    ASSERT_TRUE(ai);
    EXPECT_FLOAT_EQ(hud().Nitrofill->fillAmount, 1);
    bike->accelFwd = 1;
    RunSeconds(4);  // up to speed and through the gears
    ASSERT_GE(ai->currentGear, 2);
    bike->shift = true;
    RunSeconds(1);
    EXPECT_NEAR(ai->Nitroleft(), 0.8f, 0.03f);
    EXPECT_NEAR(hud().Nitrofill->fillAmount, ai->Nitroleft(), 1e-4f);
    eng::ParticleSystem* flame = ai->bikeParticles.shiftParticle1.get();
    ASSERT_TRUE(flame);
    EXPECT_GT(flame->rateOverTime, 40) << "its exhaust flames";
    RunSeconds(4.2f);
    EXPECT_LT(ai->Nitroleft(), 0.05f) << "drained";
    RunSeconds(1);
    EXPECT_FALSE(ai->shifting) << "dry, it waits";
    EXPECT_LT(flame->rateOverTime, 1) << "and the flame is out";
    EXPECT_GT(ai->Nitroleft(), 0.05f) << "and refills, though the key is held";
    bike->shift = false;
    const float low = ai->Nitroleft();
    RunSeconds(2);
    EXPECT_NEAR(ai->Nitroleft() - low, 0.2f, 0.04f);
    bike->accelFwd = 0;
}

}  // namespace
