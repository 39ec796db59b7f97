// Wheel colliders and the character controller.
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace eng::test {
namespace {

class WheelTest : public PhysicsTest {
  protected:
    // A 1,000 kg box with four wheels at its corners, standing on the ground.
    Rigidbody* Car(Vec3 at = {0, 1.2f, 0}) {
        car = engine.CreateObject("Car");
        car->transform().SetPosition(at);
        car->AddComponent<BoxCollider>()->size = {1.6f, 0.5f, 3.6f};
        Rigidbody* rb = Body(car, 1000);
        for (Vec3 p :
             {Vec3{-0.8f, 0, 1.3f}, Vec3{0.8f, 0, 1.3f}, Vec3{-0.8f, 0, -1.3f}, Vec3{0.8f, 0, -1.3f}}) {
            Object* w = car->CreateChild("Wheel");
            w->transform().SetLocalPosition(p);
            auto* wc = w->AddComponent<WheelCollider>();
            wc->radius = 0.35f;
            wc->suspensionDistance = 0.3f;
            wheels.push_back(wc);
        }
        return rb;
    }
    void Drive(float motor, float brake) {
        for (WheelCollider* w : wheels)
            w->motorTorque = motor, w->brakeTorque = brake;
    }
    Object* car = nullptr;
    std::vector<WheelCollider*> wheels;
};

TEST_F(WheelTest, LoadedWheelRestsAtTheSpringTarget) {
    Ground();
    struct Case {
        float spring, target;
    };
    for (Case c : {Case{35000, 0.5f}, Case{80000, 0.3f}}) {
        Object* o = engine.CreateObject("Cart");
        o->transform().SetPosition({0, 0.6f, 0});
        Rigidbody* rb = Body(o, 1000);
        rb->constraints = FreezeRotation | FreezePositionX | FreezePositionZ;
        auto* wheel = o->AddComponent<WheelCollider>();
        wheel->radius = 0.3f;
        wheel->suspensionDistance = 0.2f;
        wheel->suspensionSpring = {c.spring, 4500, c.target};
        RunSeconds(6);
        ASSERT_TRUE(wheel->isGrounded());
        EXPECT_NEAR(wheel->sprungMass(), 1000.0f, 1e-3f);
        // The suspension's top is the object's position; the wheel's bottom touches the ground.
        float compression = wheel->suspensionDistance + wheel->radius - o->transform().position().y;
        EXPECT_NEAR(compression, c.target * wheel->suspensionDistance, 0.005f) << c.spring;
        WheelHit hit;
        ASSERT_TRUE(wheel->GetGroundHit(hit));
        EXPECT_NEAR(hit.force, 1000 * 9.81f, 100.0f);
        EXPECT_EQ(hit.collider->object().name, "Ground");
        engine.Destroy(o);
        Frames(1);
    }
}

// A wheel at the end of its travel on something loose (a brick of a knocked-down wall) stops the vehicle
// only as far as the loose body holds: a light brick thrown up under a heavy truck gives way, the truck does
// not take on the brick's speed.
TEST_F(WheelTest, AWheelOnALooseBodyDoesNotTakeOnItsSpeed) {
    Ground();
    Object* brick = Box("Brick", {0, 0.25f, 0}, {1, 0.5f, 1});
    Rigidbody* loose = Body(brick, 20);
    Object* o = engine.CreateObject("Truck");
    o->transform().SetPosition({0, 0.78f, 0});  // the wheel pressed past its travel onto the brick
    Rigidbody* truck = Body(o, 3000);
    truck->constraints = FreezeRotation | FreezePositionX | FreezePositionZ;
    auto* wheel = o->AddComponent<WheelCollider>();
    wheel->radius = 0.3f;
    wheel->suspensionDistance = 0.2f;
    Frames(1);
    loose->velocity = {0, 15, 0};
    truck->velocity = {};
    Frames(1);
    ASSERT_TRUE(wheel->isGrounded());
    EXPECT_LT(truck->velocity.y, 1.5f) << "the truck was thrown up with the brick";
}

TEST_F(WheelTest, WeightIsSharedByTheWheelsAroundTheCentreOfMass) {
    world->SetGravity({});
    struct Case {
        const char* name;
        std::vector<Vec3> wheels;
        Vec3 centerOfMass;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {"four corners",
         {{-1, 0, 1.5f}, {1, 0, 1.5f}, {-1, 0, -1.5f}, {1, 0, -1.5f}},
         {},
         {250, 250, 250, 250}},
        // A motorbike: two wheels on its centre plane, the centre of mass a third of the way to the front.
        {"bike", {{0, 0, 0.9f}, {0, 0, -0.6f}}, {0, -0.6f, 0.4f}, {666.67f, 333.33f}},
        {"one wheel", {{0, 0, 0}}, {}, {1000}},
    };
    for (const Case& c : cases) {
        Object* o = engine.CreateObject(c.name);
        Rigidbody* rb = Body(o, 1000);
        rb->centerOfMass = c.centerOfMass;
        std::vector<WheelCollider*> made;
        for (Vec3 p : c.wheels) {
            Object* w = o->CreateChild("Wheel");
            w->transform().SetLocalPosition(p);
            made.push_back(w->AddComponent<WheelCollider>());
        }
        Frames(1);
        for (std::size_t i = 0; i < made.size(); ++i)
            EXPECT_NEAR(made[i]->sprungMass(), c.expected[i], 0.5f) << c.name << " " << i;
        engine.Destroy(o);
        Frames(1);
    }
}

// On a ground two kilometres wide a parked car reads still, falls asleep, and wakes when driven.
TEST_F(WheelTest, ParkedCarIsStillSleepsAndWakesWhenDriven) {
    Ground(0, {2000, 1, 2000});
    Rigidbody* rb = Car({300, 1.0f, -600});
    RunSeconds(1.5f);
    EXPECT_LT(rb->velocity.Length(), 0.02f);  // its wheels' support is not read as motion
    const float y = car->transform().position().y;
    RunSeconds(3);
    EXPECT_NEAR(car->transform().position().y, y, 1e-3f);
    EXPECT_TRUE(rb->IsSleeping());
    Drive(400, 0);
    RunSeconds(1);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_GT(rb->velocity.z, 0.5f);
}

TEST_F(WheelTest, MotorDrivesBrakeStopsLateralPushSlips) {
    Ground(0, {400, 1, 400});
    Rigidbody* rb = Car();
    RunSeconds(2);
    for (WheelCollider* w : wheels)
        ASSERT_TRUE(w->isGrounded());
    float z0 = car->transform().position().z;

    Drive(400, 0);
    RunSeconds(3);
    EXPECT_GT(wheels[0]->rpm(), 10.0f);
    EXPECT_GT(car->transform().position().z, z0 + 3);
    EXPECT_GT(rb->velocity.z, 2.0f);
    Vec3 pos;
    Quat rot;
    wheels[0]->GetWorldPose(pos, rot);
    EXPECT_LT(pos.y, car->transform().position().y);

    Drive(0, 3000);
    RunSeconds(4);
    // Stopped and held (the vertical part is the wheels' support, integrated at the next sub-step).
    EXPECT_NEAR(Vec3(rb->velocity.x, 0, rb->velocity.z).Length(), 0.0f, 0.05f);
    float zStopped = car->transform().position().z;
    RunSeconds(2);
    EXPECT_NEAR(car->transform().position().z, zStopped, 0.05f);
    EXPECT_NEAR(wheels[0]->rpm(), 0.0f, 1.0f);

    Drive(0, 0);
    rb->velocity = {3, 0, 0};  // shoved sideways
    Frames(1);
    WheelHit hit;
    ASSERT_TRUE(wheels[0]->GetGroundHit(hit));
    EXPECT_GT(std::abs(hit.sidewaysSlip), 0.3f);
    RunSeconds(2);
    EXPECT_LT(std::abs(rb->velocity.x), 0.2f);  // and the tyres stop the slide
}

TEST_F(WheelTest, MotorbikeWithRollFrozenRidesUpright) {
    // The game's motorbike: two wheels on the centre plane, roll frozen, a low centre of mass, heavy
    // wheel colliders and stiff springs.
    Ground(0, {400, 1, 400});
    Object* bike = engine.CreateObject("Bike");
    bike->transform().SetPosition({0, 0.9f, 0});
    bike->AddComponent<BoxCollider>()->size = {0.4f, 0.6f, 1.6f};
    Rigidbody* rb = Body(bike, 250);
    rb->constraints = FreezeRotationZ;
    rb->centerOfMass = {0, -0.6f, 0};
    std::vector<WheelCollider*> two;
    for (float z : {0.8f, -0.8f}) {
        Object* w = bike->CreateChild("WheelCollider");
        w->transform().SetLocalPosition({0, -0.3f, z});
        w->SetLayer(11);
        auto* wc = w->AddComponent<WheelCollider>();
        wc->radius = 0.3f;
        wc->mass = 1000;
        wc->suspensionDistance = 0.2f;
        wc->suspensionSpring = {35000, 4000, 0.5f};
        wc->forwardFriction = {0.4f, 1, 0.8f, 0.5f, 1};
        wc->sidewaysFriction = {0.2f, 1, 0.5f, 0.75f, 1};
        two.push_back(wc);
    }
    RunSeconds(2);
    ASSERT_TRUE(two[0]->isGrounded() && two[1]->isGrounded());
    for (int i = 0; i < 250; ++i) {
        two[1]->motorTorque = 600;
        two[0]->steerAngle = 5;
        Frames(1);
    }
    EXPECT_GT(rb->velocity.Length(), 3.0f);
    EXPECT_GT(bike->transform().up().y, 0.95f);  // neither rolled over nor flipped
    EXPECT_GT(two[1]->rpm(), 50.0f);
    // The character's probes leave the wheel layer out; the bike's own rays never see its wheels anyway.
    RaycastHit hit;
    EXPECT_FALSE(world->Raycast(two[1]->transform().position() + Vec3{0, 0.5f, 0}, {0, -1, 0}, 0.4f,
                                ~(1 << 11), hit) &&
                 hit.collider == two[1]);
}

TEST_F(WheelTest, SteeredCarTurns) {
    Ground(0, {400, 1, 400});
    Car();
    RunSeconds(1);
    Drive(300, 0);
    wheels[0]->steerAngle = wheels[1]->steerAngle = 20;
    RunSeconds(4);
    float heading = car->transform().eulerAngles().y;
    EXPECT_GT(heading, 20.0f);
    EXPECT_LT(heading, 180.0f);  // a right turn about +y
}

class CharacterTest : public PhysicsTest {
  protected:
    CharacterController* Walker(Vec3 feet) {
        Object* o = engine.CreateObject("Character");
        o->transform().SetPosition(feet + Vec3{0, 1.0f, 0});
        cc = o->AddComponent<CharacterController>();
        return cc;
    }
    // Moves like the game's walker: a horizontal speed plus gravity, one Move a step.
    void Walk(Vec3 speed, int steps) {
        for (int i = 0; i < steps; ++i) {
            fall = cc->isGrounded() ? -1.0f : fall - 9.81f * 0.02f;
            cc->Move(Vec3{speed.x, fall, speed.z} * 0.02f);
            Frames(1);
        }
    }
    CharacterController* cc = nullptr;
    float fall = 0;
};

TEST_F(CharacterTest, WalksUpARampStopsAtAWallLeavesALedgeAndLands) {
    Ground();
    // A 20-degree ramp up along +z from z = 2, then a plateau and a wall.
    Object* ramp = Box("Ramp", {0, 0, 5}, {4, 0.2f, 6});
    ramp->transform().SetRotation(Quat::Euler(-20, 0, 0));
    auto surface = [](float z) {
        return (z - 5) * std::tan(20 * 0.017453293f) + 0.1f / std::cos(20 * 0.017453293f);
    };
    Walker({0, 0, 0});
    Walk({0, 0, 0}, 20);
    EXPECT_TRUE(cc->isGrounded());
    Walk({0, 0, 3}, 125);  // to z = 7.5, about 1 m up the ramp
    Vec3 p = cc->transform().position();
    EXPECT_NEAR(p.z, 7.5f, 0.3f);
    EXPECT_NEAR(p.y - 1.0f, surface(p.z), 0.15f);  // feet on the slope
    EXPECT_TRUE(cc->isGrounded());

    Box("Wall", {0, 1, -6}, {6, 4, 0.5f});
    cc->transform().SetPosition({0, 1.1f, -2});
    Walk({0, 0, 0}, 10);
    Walk({0, 0, -3}, 100);
    EXPECT_GT(cc->transform().position().z, -6 + 0.25f + 0.5f - 0.01f);  // stopped by the wall
    EXPECT_TRUE(cc->collisionFlags() & CollidedSides);
    EXPECT_TRUE(cc->isGrounded());

    // A ledge: a 2 m high block, walked off its edge.
    Box("Block", {20, 1, 0}, {4, 2, 4});
    cc->transform().SetPosition({20, 3.1f, 0});
    Walk({0, 0, 0}, 10);
    ASSERT_TRUE(cc->isGrounded());
    Walk({3, 0, 0}, 20);
    bool leftTheGround = false;
    for (int i = 0; i < 20 && !leftTheGround; ++i) {
        Walk({3, 0, 0}, 1);
        leftTheGround = !cc->isGrounded();
    }
    EXPECT_TRUE(leftTheGround);
    Walk({3, 0, 0}, 60);
    EXPECT_TRUE(cc->isGrounded());  // landed on the ground below
    EXPECT_NEAR(cc->transform().position().y, 1.0f, 0.1f);
}

TEST_F(CharacterTest, StepsOverLowObstaclesAndResizesAtOnce) {
    Ground();
    Box("Kerb", {0, 0.1f, 3}, {4, 0.2f, 1});
    Walker({0, 0, 0});
    Walk({0, 0, 0}, 10);
    Walk({0, 0, 3}, 60);
    EXPECT_GT(cc->transform().position().z, 3.0f);  // over the 0.2 m kerb (step offset 0.3)

    // A controller shrunk to nothing moves freely; grown back it collides again.
    Box("Wall", {0, 1, 10}, {4, 4, 0.5f});
    cc->radius = 0;
    cc->height = 0;
    cc->transform().SetPosition({0, 1, 8});
    cc->Move({0, 0, 4});
    EXPECT_NEAR(cc->transform().position().z, 12.0f, 1e-4f);
    cc->radius = 0.5f;
    cc->height = 2;
    cc->transform().SetPosition({0, 1.1f, 8});
    cc->Move({0, 0, 4});
    EXPECT_LT(cc->transform().position().z, 9.3f);
}

TEST_F(CharacterTest, AJumpLeavesTheGroundAndLandsAgain) {
    Ground();
    Walker({0, 0, 0});
    Walk({0, 0, 0}, 10);
    ASSERT_TRUE(cc->isGrounded());
    // Up at 3.5 m/s under 5 m/s², standing and running: off the ground from the first step.
    for (Vec3 run : {Vec3{}, Vec3{0, 0, 5}}) {
        SCOPED_TRACE(run.z);
        float up = 3.5f, peak = 0;
        int airborne = 0;
        for (int i = 0; i < 100; ++i) {
            cc->Move(Vec3{run.x, up, run.z} * 0.02f);
            Frames(1);
            up = cc->isGrounded() ? -0.1f : up - 5 * 0.02f;
            airborne += !cc->isGrounded();
            peak = std::max(peak, cc->transform().position().y - 1);
        }
        EXPECT_NEAR(peak, 3.5f * 3.5f / (2 * 5), 0.15f);
        EXPECT_GT(airborne, 60);
        EXPECT_TRUE(cc->isGrounded());
        EXPECT_NEAR(cc->transform().position().y, 1, 0.1f);
    }
}

TEST_F(CharacterTest, DisabledControllerDoesNotMove) {
    Ground();
    Walker({0, 0, 0});
    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move({1, 0, 0}), CollidedNone);
    EXPECT_EQ(cc->transform().position(), (Vec3{0, 1, 0}));
}

}  // namespace
}  // namespace eng::test
