// Rigid bodies, colliders, layers, ray casts and events.
#include <cmath>

#include "tests/engine/physics/PhysicsFixture.h"

namespace eng::test {
namespace {

TEST_F(PhysicsTest, DynamicBoxComesToRestOnTheGround) {
    Ground();
    Object* box = Box("Crate", {0, 3, 0}, {1, 1, 1});
    Body(box, 10);
    RunSeconds(3);
    // The ground's top is at 0, so a box 1 high rests with its centre at 0.5.
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(box->GetComponent<Rigidbody>()->velocity.Length(), 0.0f, 0.05f);
}

TEST_F(PhysicsTest, ChildCollidersJoinTheBodyAbove) {
    Ground();
    Object* root = engine.CreateObject("Cart");
    root->transform().SetPosition({0, 2, 0});
    Rigidbody* rb = Body(root, 5);
    // Two feet under the root: the body rests on both, level.
    for (float x : {-1.0f, 1.0f}) {
        Object* foot = root->CreateChild("Foot");
        // Each foot's centre is 0.5 below the root and its underside another 0.25 lower, so the
        // root comes to rest at 0.75.
        foot->transform().SetLocalPosition({x, -0.5f, 0});
        foot->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    }
    RunSeconds(3);
    EXPECT_NEAR(root->transform().position().y, 0.75f, 0.03f);
    EXPECT_GT(root->transform().up().y, 0.9999f);  // level
    EXPECT_EQ(root->GetComponentInChildren<BoxCollider>()->attachedRigidbody(), rb);
}

TEST_F(PhysicsTest, KinematicSwitchKeepsThePoseAndStops) {
    Ground();
    Object* box = Box("Brick", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = Body(box);
    rb->isKinematic = true;
    RunSeconds(1);
    EXPECT_FLOAT_EQ(box->transform().position().y, 5.0f);  // kinematic: gravity does not move it
    rb->isKinematic = false;
    RunSeconds(0.5f);
    float fallen = box->transform().position().y;
    // Half a second of free fall is about 0.5 * 9.81 * 0.25 = 1.2 m, which brings the box from 5
    // to near 3.8 at about 4.9 m/s.
    EXPECT_LT(fallen, 4.0f);
    EXPECT_LT(rb->velocity.y, -2.0f);
    rb->isKinematic = true;  // freezes where it is
    // Gives the switch a step to take effect before the held position is read.
    Frames(1);
    Vec3 held = box->transform().position();
    EXPECT_EQ(rb->velocity, Vec3{});
    RunSeconds(0.5f);
    EXPECT_EQ(box->transform().position(), held);
    rb->isKinematic = false;  // and starts again from rest
    Frames(1);
    // One step of 0.02 s adds about 0.2 m/s of fall. Had the speed from before the freeze come
    // back, it would be near 4.9 and break this limit.
    EXPECT_GT(rb->velocity.y, -0.5f);
}

TEST_F(PhysicsTest, GravitySwitchedOnLetsAHangingBodyFall) {
    Object* load = Box("Parachute", {0, 10, 0}, {1, 1, 1});
    Rigidbody* rb = Body(load);
    rb->useGravity = false;
    RunSeconds(3);  // long enough to fall asleep hanging there
    EXPECT_FLOAT_EQ(load->transform().position().y, 10.0f);
    // Must also wake the body, since a sleeping one would stay at 10.
    rb->useGravity = true;
    RunSeconds(1);
    EXPECT_NEAR(load->transform().position().y, 10.0f - 0.5f * 9.81f, 0.15f);
    world->SetGravity({0, 0, 0});
    // With gravity gone the body keeps the speed it had; it does not stop.
    float v = rb->velocity.y;
    RunSeconds(0.5f);
    EXPECT_NEAR(rb->velocity.y, v, 1e-3f);
}

TEST_F(PhysicsTest, FreezeRotationZHoldsRollOnly) {
    world->SetGravity({});
    struct Case {
        const char* name;
        // Given in the body's own axes, and turned into world axes when it is applied.
        Vec3 localTorque;
        bool turns;
    };
    const Case cases[] = {{"roll about z is held", {0, 0, 50}, false},
                          {"yaw about y is free", {0, 50, 0}, true},
                          {"pitch about x is free", {50, 0, 0}, true}};
    for (const Case& c : cases) {
        Object* o = Box(c.name, {0, 10, 0}, {1, 1, 2});
        // A heading that is not a world axis: the frozen axis is the body's own.
        o->transform().SetRotation(Quat::Euler(0, 30, 0));
        Rigidbody* rb = Body(o);
        rb->constraints = FreezeRotationZ;
        // Fixes the number behind the name as well, so a renumbered constant fails here.
        ASSERT_EQ(rb->constraints, 64);
        for (int i = 0; i < 25; ++i) {
            // Turned by the present rotation on every step, so the torque stays on the same body
            // axis while the body turns.
            rb->AddTorque(o->transform().rotation() * c.localTorque);
            Frames(1);
        }
        Vec3 localSpin = o->transform().InverseTransformDirection(rb->angularVelocity);
        Vec3 roll = o->transform().rotation() * Vec3::Right();
        EXPECT_NEAR(localSpin.z, 0.0f, 1e-3f) << c.name;
        // The body's right axis stays level as long as there is no roll. For the cases that turn,
        // the limit of 1 holds for any unit vector, so this line tests the held case alone.
        EXPECT_NEAR(roll.y, 0.0f, c.turns ? 1.0f : 1e-3f) << c.name;
        EXPECT_EQ(Angle(o->transform().rotation(), Quat::Euler(0, 30, 0)) > 5.0f, c.turns) << c.name;
        // The next case puts its box at the same place. The frame after the destroy lets this one
        // leave the world first.
        engine.Destroy(o);
        Frames(1);
    }
}

TEST_F(PhysicsTest, ForcesAndForceModes) {
    world->SetGravity({});
    struct Case {
        ForceMode mode;
        float mass;
        Vec3 push;
        // At 0.02 s a step, 50 steps make the one second over which a lasting push is measured.
        // The two immediate modes are applied once.
        int steps;
        float expectedSpeed;
    };
    const Case cases[] = {
        {ForceMode::Force, 2, {10, 0, 0}, 50, 5.0f},           // 10 N on 2 kg for 1 s
        {ForceMode::Acceleration, 2, {10, 0, 0}, 50, 10.0f},   // 10 m/s² for 1 s
        {ForceMode::Impulse, 2, {10, 0, 0}, 1, 5.0f},          // 10 N s on 2 kg
        {ForceMode::VelocityChange, 2, {10, 0, 0}, 1, 10.0f},  // 10 m/s at once
    };
    for (const Case& c : cases) {
        Object* o = Box("Puck", {0, 0, 0}, {1, 1, 1});
        Rigidbody* rb = Body(o, c.mass);
        rb->angularDrag = 0;
        for (int i = 0; i < c.steps; ++i) {
            rb->AddForce(c.push, c.mode);
            Frames(1);
        }
        EXPECT_NEAR(rb->velocity.x, c.expectedSpeed, 0.05f) << static_cast<int>(c.mode);
        engine.Destroy(o);
        Frames(1);
    }
    // Off centre, a push also turns the body.
    Object* o = Box("Bar", {0, 0, 0}, {4, 0.2f, 0.2f});
    Rigidbody* rb = Body(o, 1);
    // The push along z acts 2 m out along x, so it has a turning effect about y.
    rb->AddForceAtPosition({0, 0, 1}, {2, 0, 0}, ForceMode::Impulse);
    Frames(1);
    EXPECT_GT(std::abs(rb->angularVelocity.y), 0.1f);
}

TEST_F(PhysicsTest, DragSlowsABodyDown) {
    world->SetGravity({});
    Object* o = Box("Sled", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(o);
    rb->velocity = {10, 0, 0};
    rb->drag = 1;
    RunSeconds(1);
    // dv/dt = -v: about e^-1 of the start.
    EXPECT_NEAR(rb->velocity.x, 3.68f, 0.2f);
    rb->drag = 0;  // linear damping can be switched off again (the game's targets do it)
    float before = rb->velocity.x;
    RunSeconds(1);
    EXPECT_NEAR(rb->velocity.x, before, 1e-3f);
}

TEST_F(PhysicsTest, TeleportedAndTweenedTransformsArePickedUp) {
    Ground();
    Object* box = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = Body(box);
    RunSeconds(1);
    // Either state will do as a start; what matters is that the box has settled before it is
    // moved.
    ASSERT_TRUE(rb->IsSleeping() || rb->velocity.Length() < 0.05f);
    box->transform().SetPosition({5, 3, 0});  // game code moves it: it wakes and falls from there
    RunSeconds(2);
    EXPECT_NEAR(box->transform().position().x, 5.0f, 0.05f);
    EXPECT_NEAR(box->transform().position().y, 0.5f, 0.05f);

    // A kinematic platform moved by its transform carries a body resting on it.
    Object* platform = Box("Platform", {20, 1, 0}, {4, 0.5f, 4});
    Body(platform)->isKinematic = true;
    // The platform's top is at 1 + 0.25 = 1.25, so a box 1 high placed at 1.75 starts just
    // touching it.
    Object* rider = Box("Rider", {20, 1.75f, 0}, {1, 1, 1});
    Body(rider);
    RunSeconds(0.5f);
    for (int i = 0; i < 50; ++i) {
        // 0.02 m a step is 1 m/s, and 50 steps bring the platform from 20 to 21.
        platform->transform().SetPosition(platform->transform().position() + Vec3{0.02f, 0, 0});
        Frames(1);
    }
    EXPECT_NEAR(platform->transform().position().x, 21.0f, 1e-4f);
    // Wider than the platform's tolerance because the rider is carried by contact and may slip a
    // little.
    EXPECT_NEAR(rider->transform().position().x, 21.0f, 0.15f);
}

TEST_F(PhysicsTest, LayerMatrixAppliesToContacts) {
    struct Case {
        const char* name;
        bool ignore;
        bool fallsThrough;
    };
    const Case cases[] = {{"ignored pair", true, true}, {"restored pair", false, false}};
    for (const Case& c : cases) {
        Object* ground = Ground();
        ground->SetLayer(9);
        Object* box = Box("Crate", {0, 2, 0}, {1, 1, 1});
        box->SetLayer(8);
        Body(box);
        world->IgnoreLayerCollision(8, 9, true);
        // Restores the pair with the layers in the other order, so this passes only if the matrix
        // treats 8,9 and 9,8 as one pair.
        if (!c.ignore) world->IgnoreLayerCollision(9, 8, false);
        EXPECT_EQ(world->GetIgnoreLayerCollision(8, 9), c.ignore) << c.name;
        RunSeconds(2);
        // A box that landed has its centre at 0.5, and one that fell through is many metres down
        // after two seconds, so -1 separates them clearly.
        EXPECT_EQ(box->transform().position().y < -1, c.fallsThrough) << c.name;
        engine.Destroy(ground);
        engine.Destroy(box);
        Frames(1);
    }
    // Restoring a pair while two bodies overlap makes them collide from then on.
    Object* ground = Ground();
    ground->SetLayer(12);
    // The underside is at 0.2 - 0.5 = -0.3, so the box starts 0.3 deep in the ground.
    Object* box = Box("Bike", {0, 0.2f, 0}, {1, 1, 1});
    box->SetLayer(11);
    Rigidbody* rb = Body(box);
    // Without gravity, contact with the ground is what can move the box, so a rise shows that the
    // pair collides.
    rb->useGravity = false;
    world->IgnoreLayerCollision(11, 12, true);
    // The two overlap for a while as an ignored pair, so the restore has to reach a pair that is
    // already touching and not just new ones.
    Frames(2);
    world->IgnoreLayerCollision(11, 12, false);
    RunSeconds(1);
    EXPECT_GT(box->transform().position().y, 0.45f);  // pushed out of the ground
}

TEST_F(PhysicsTest, RaycastHonoursTheMaskAndReportsTheHit) {
    // Along +z: a wheel on layer 11, a probe-ignored part on 13, then a wall on 0.
    struct Wall {
        float z;
        int layer;
        const char* name;
    };
    for (Wall w : {Wall{2, 11, "Wheel"}, Wall{4, 13, "Ignored"}, Wall{6, 0, "Wall"}}) {
        Object* o = Box(w.name, {0, 0, w.z}, {2, 2, 0.5f});
        o->SetLayer(w.layer);
    }
    // The new boxes and their layers reach the world in this step; the rays are cast after it.
    Frames(1);
    // Clears bits 11 and 13 and leaves the others set, so the ray passes the first two boxes and
    // can still hit layer 0.
    const int probeMask = ~((1 << 11) | (1 << 13));
    struct Case {
        int mask;
        float maxDistance;
        const char* expected;
        float distance;
    };
    // The boxes are 0.5 thick, so each near face is 0.25 before its centre: 2 gives 1.75, 4 gives
    // 3.75 and 6 gives 5.75. With a reach of 5 the wall at 5.75 is too far and nothing is found.
    const Case cases[] = {{kAllLayers, 100, "Wheel", 1.75f},
                          {probeMask, 100, "Wall", 5.75f},
                          {probeMask, 5, nullptr, 0},
                          {1 << 13, 100, "Ignored", 3.75f}};
    for (const Case& c : cases) {
        RaycastHit hit;
        bool found = world->Raycast({0, 0, 0}, {0, 0, 1}, c.maxDistance, c.mask, hit);
        ASSERT_EQ(found, c.expected != nullptr) << c.mask;
        if (!found) continue;
        EXPECT_EQ(hit.collider->object().name, c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    }
    // A static mesh reports its triangle.
    Object* floor = engine.CreateObject("Floor");
    auto* mesh = floor->AddComponent<MeshCollider>();
    // Two triangles make one square floor. The order of the corners gives a normal that points up:
    // from corner 0, (10, 0, 10) crossed with (10, 0, 0) is (0, 100, 0), towards the ray that
    // comes from above.
    ASSERT_TRUE(mesh->SetMesh({{-5, -3, -5}, {5, -3, -5}, {5, -3, 5}, {-5, -3, 5}}, {0, 2, 1, 0, 3, 2}));
    // A refused mesh must leave the earlier one in place, because the ray below still has to hit
    // the floor at -3.
    EXPECT_FALSE(mesh->SetMesh({{0, 0, 0}}, {0, 1, 2}));  // an index past the vertices is refused
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast({1, 0, -1}, {0, -1, 0}, 10, kAllLayers, hit));
    EXPECT_EQ(hit.collider, mesh);
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_GE(hit.triangleIndex, 0);
}

// Level grounds are boxes of any size, and wheels stand on rays cast at them.
TEST_F(PhysicsTest, RaysHitBoxesOfAnySizeExactly) {
    struct Case {
        float size;
        Vec3 euler;
    };
    for (Case c : {Case{10, {}}, Case{400, {}}, Case{4000, {}}, Case{20000, {}}, Case{2000, {-12, 30, 0}}}) {
        SCOPED_TRACE(c.size);
        Object* ground = Box("Ground", {0, -0.5f, 0}, {c.size, 1, c.size});
        ground->transform().SetEulerAngles(c.euler);
        Frames(1);
        const Vec3 up = ground->transform().up();
        // Five rows of eight points: i % 8 picks the column and i / 8 the row, so u and v each go
        // from -0.45 to 0.45.
        for (int i = 0; i < 40; ++i) {
            // Points over the top face, out to near its edges, and rays down at a slant.
            const float u = (static_cast<float>(i % 8) / 7 - 0.5f) * 0.9f,
                        v = (static_cast<float>(i / 8) / 4 - 0.5f) * 0.9f;
            const Vec3 onTop = ground->transform().TransformPoint({u, 0.5f, v});
            const Vec3 dir = (Vec3{0.1f * (i % 3 - 1), -1, 0.1f * (i % 2)}).Normalized();
            const float height = 0.6f;
            // Steps back along the ray until the start is 0.6 above the face, measured along its
            // normal. Straight down onto level ground that is 0.6; for a slanted ray -Dot(dir, up)
            // is below 1 and the step is longer, about 0.606 for (0.1, -1, 0.1).
            const Vec3 from = onTop - dir * (height / -Dot(dir, up));
            RaycastHit hit;
            ASSERT_TRUE(world->Raycast(from, dir, 2, kAllLayers, hit)) << i;
            // The tolerance is 2 mm up to a size of 1000 and then grows with the box, to 8 mm at
            // 4000 and 40 mm at 20000.
            EXPECT_NEAR(Distance(hit.point, onTop), 0, 2e-3f * std::max(1.0f, c.size / 1000)) << i;
            EXPECT_NEAR(Dot(hit.normal, up), 1, 1e-4f) << i;
        }
        engine.Destroy(ground);
        Frames(1);
    }
}

TEST_F(PhysicsTest, RayStartingInsideAColliderPassesOutOfIt) {
    // The character's probes start inside its own capsule and must see what is beyond it.
    Object* character = engine.CreateObject("Character");
    character->transform().SetPosition({0, 1, 0});
    character->AddComponent<CharacterController>();
    // Also surrounds the start of the ray, so the ray has to pass out of two colliders and not
    // just the character's.
    Object* box = Box("Crate", {0, 1, 0}, {1, 1, 1});
    Box("Wall", {0, 1, 3}, {4, 4, 0.5f});
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(world->Raycast({0, 1, 0}, {0, 0, 1}, 10, kAllLayers, hit));
    EXPECT_EQ(hit.collider->object().name, "Wall");
    // The wall's near face, 3 - 0.25.
    EXPECT_NEAR(hit.distance, 2.75f, 1e-3f);
    (void)box;
}

TEST_F(PhysicsTest, TriggerEnterAndExitForEachKindOfVisitor) {
    struct Case {
        const char* name;
        // Makes the visitor at x = -4 and returns a step that moves it along +x.
        std::function<std::function<void()>(PhysicsTest&, Object*)> make;
    };
    const Case cases[] = {
        {"kinematic body",
         [](PhysicsTest& t, Object* o) {
             o->AddComponent<BoxCollider>();
             t.Body(o)->isKinematic = true;
             // Fifty steps of 0.2 go from -4 to 6, right through the zone between -1 and 1. The
             // controller below moves at the same pace.
             return std::function<void()>([o] { o->transform().Translate({0.2f, 0, 0}, Space::World); });
         }},
        {"dynamic body",
         [](PhysicsTest& t, Object* o) {
             o->AddComponent<SphereCollider>();
             Rigidbody* rb = t.Body(o);
             // Keeps the sphere at the height of the zone. At 10 m/s it covers the same 10 m in
             // the 50 frames, so its step has nothing to do.
             rb->useGravity = false;
             rb->velocity = {10, 0, 0};
             return std::function<void()>([] {});
         }},
        {"character controller",
         [](PhysicsTest&, Object* o) {
             auto* cc = o->AddComponent<CharacterController>();
             return std::function<void()>([cc] { cc->Move({0.2f, 0, 0}); });
         }},
    };
    for (const Case& c : cases) {
        Object* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, "Star");
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        auto* zoneProbe = zone->AddComponent<EventProbe>();
        auto* mutedProbe = zone->AddComponent<EventProbe>();
        mutedProbe->SetEnabled(false);  // disabled components hear nothing
        Object* visitor = engine.CreateObject("Visitor");
        visitor->tag = "Player";
        visitor->transform().SetPosition({-4, 0, 0});
        auto* visitorProbe = visitor->AddComponent<EventProbe>();
        std::function<void()> step = c.make(*this, visitor);
        for (int i = 0; i < 50; ++i) {
            step();
            Frames(1);
        }
        // Exactly one of each: the many frames spent inside must not repeat the enter.
        EXPECT_EQ(zoneProbe->events, (std::vector<std::string>{"enter Player", "exit Player"})) << c.name;
        EXPECT_EQ(visitorProbe->events, (std::vector<std::string>{"enter Star", "exit Star"})) << c.name;
        EXPECT_TRUE(mutedProbe->events.empty()) << c.name;
        engine.Destroy(zone);
        engine.Destroy(visitor);
        Frames(1);
    }
}

TEST_F(PhysicsTest, CompoundBodyReportsEachChildCollider) {
    // Two differently tagged parts of one body pass a trigger one after the other, and touch the ground.
    Object* zone = Box("Zone", {0, 1, 0}, {1, 2, 1}, "Ring");
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneProbe = zone->AddComponent<EventProbe>();
    Object* train = engine.CreateObject("Train");
    train->transform().SetPosition({-4, 1, 0});
    Rigidbody* rb = Body(train, 10);
    rb->useGravity = false;
    rb->isKinematic = true;
    const char* tags[] = {"Front", "Back"};
    for (int i = 0; i < 2; ++i) {
        Object* car = train->CreateChild(tags[i]);
        car->tag = tags[i];
        // The cars are 2 apart and 0.5 long, which leaves a gap of 1.5. The zone is 1 long, so the
        // front car is out before the back one goes in, and the order of the four events is fixed.
        car->transform().SetLocalPosition({i == 0 ? 1.0f : -1.0f, 0, 0});
        car->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    }
    for (int i = 0; i < 60; ++i) {
        // Sixty steps of 0.15 bring the train from -4 to 5, with the front car at 6 and the back
        // one at 4.
        train->transform().Translate({0.15f, 0, 0}, Space::World);
        Frames(1);
    }
    EXPECT_EQ(zoneProbe->events,
              (std::vector<std::string>{"enter Front", "exit Front", "enter Back", "exit Back"}));
    RaycastHit hit;
    // Comes from the far side, so the front car is met first. The hit names the child's collider
    // but gives the body of the root.
    ASSERT_TRUE(world->Raycast({20, 1, 0}, {-1, 0, 0}, 30, kAllLayers, hit, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider->object().tag, "Front");
    EXPECT_EQ(hit.rigidbody, rb);
}

TEST_F(PhysicsTest, LeavingColliderLeavesItsTriggers) {
    struct Case {
        const char* name;
        std::function<void(Object*)> leave;
        // When false the visitor's list is not read at all, as its probe may already be destroyed;
        // it does not say that nothing is heard.
        bool visitorHearsExit;
    };
    const Case cases[] = {
        {"collider disabled", [](Object* o) { o->GetComponent<BoxCollider>()->SetEnabled(false); }, true},
        {"object deactivated", [](Object* o) { o->SetActive(false); }, false},
        {"object destroyed", [](Object* o) { o->engine()->Destroy(o); }, false},
    };
    for (const Case& c : cases) {
        Object* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, "Savepoint");
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        auto* zoneProbe = zone->AddComponent<EventProbe>();
        // Made inside the zone, so the enter has to come from the overlap itself and not from
        // crossing the edge.
        Object* visitor = Box("Visitor", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, "Player");
        Body(visitor)->isKinematic = true;
        auto* visitorProbe = visitor->AddComponent<EventProbe>();
        // Tells after the case whether the visitor still exists. In the destroy case get() gives
        // null, and the raw pointer must not be used for a second destroy.
        Ref<Object> alive(visitor);
        Frames(2);
        ASSERT_EQ(zoneProbe->events, std::vector<std::string>{"enter Player"}) << c.name;
        c.leave(visitor);
        Frames(2);
        EXPECT_EQ(zoneProbe->events, (std::vector<std::string>{"enter Player", "exit Player"})) << c.name;
        if (c.visitorHearsExit) {
            EXPECT_EQ(visitorProbe->events, (std::vector<std::string>{"enter Savepoint", "exit Savepoint"}))
                << c.name;
        }
        engine.Destroy(zone);
        if (Object* left = alive.get()) engine.Destroy(left);
        Frames(1);
    }
}

TEST_F(PhysicsTest, CollisionEnterCarriesTheOtherSide) {
    Ground();
    Object* ball = engine.CreateObject("Ball");
    ball->tag = "Ball";
    ball->transform().SetPosition({0, 2, 0});
    Rigidbody* rb = Body(ball, 2);
    auto* bodyProbe = ball->AddComponent<EventProbe>();
    // The collider sits on a child: both the child and the body's object hear the collision.
    Object* shell = ball->CreateChild("Shell");
    shell->tag = "Ball";
    shell->AddComponent<SphereCollider>()->radius = 0.5f;
    auto* shellProbe = shell->AddComponent<EventProbe>();
    auto* groundProbe = engine.Find("Ground")->AddComponent<EventProbe>();
    RunSeconds(2);
    // A single hit for the whole two seconds: resting on the ground must not report a new one.
    EXPECT_EQ(bodyProbe->events, std::vector<std::string>{"hit Ground"});
    EXPECT_EQ(shellProbe->events, std::vector<std::string>{"hit Ground"});
    EXPECT_EQ(groundProbe->events, std::vector<std::string>{"hit Ball"});
    const Collision& c = bodyProbe->last;
    ASSERT_GT(c.contactCount(), 0);
    EXPECT_NEAR(c.GetContact(0).normal.y, 1.0f, 1e-3f);  // from the ground towards the ball
    EXPECT_NEAR(c.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_GT(c.impulse.y, 0.0f);
    // The underside falls 1.5 m, and the square root of 2 * 9.81 * 1.5 is about 5.4.
    EXPECT_GT(c.relativeVelocity.y, 4.0f);  // the ground came at it at about 5.4 m/s
    // The ground is told of the body on the parent, although the collider that touched it sits on
    // the child.
    EXPECT_EQ(groundProbe->last.rigidbody, rb);
    // The same contact seen from the other side, so the normal is turned round.
    EXPECT_LT(groundProbe->last.GetContact(0).normal.y, -0.99f);
}

TEST_F(PhysicsTest, FastSmallBodyDoesNotPassThroughABrick) {
    world->SetGravity({});
    Box("Brick", {0, 0, 5}, {2, 2, 0.25f});
    Object* ball = engine.CreateObject("Pellet");
    ball->AddComponent<SphereCollider>()->radius = 0.05f;
    Rigidbody* rb = Body(ball, 0.1f);
    // At 40 m/s a step of 0.02 s covers 0.8 m, more than the brick's 0.25 and the ball's 0.1
    // together. Testing just the position at the end of each step could miss the brick.
    rb->velocity = {0, 0, 40};
    RunSeconds(0.5f);
    // The middle of the brick; unhindered, the ball would be near 20 by now.
    EXPECT_LT(ball->transform().position().z, 5.0f);
}

TEST_F(PhysicsTest, WokenBodyResponds) {
    Ground();
    Object* box = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = Body(box);
    rb->velocity = {0.1f, 0, 0};  // nudged, then left to settle
    RunSeconds(4);
    ASSERT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->velocity, Vec3{});  // asleep reads still
    EXPECT_EQ(rb->angularVelocity, Vec3{});
    // 500 N on 1 kg for one step of 0.02 s is about 10 m/s, so the limit of 1 is passed easily if
    // the force wakes the body and is not lost.
    rb->AddForce({0, 500, 0});
    Frames(1);
    EXPECT_GT(rb->velocity.y, 1.0f);
}

}  // namespace
}  // namespace eng::test
