// Physics step times through our engine and through Bullet driven directly, on the same bodies:
//  (a) a 100-brick wall hit by a 1 t box at 20 m/s;
//  (b) a synthetic level: a 20,000-triangle ground, a ramp, 100 bricks, 10 rings, 5 moving platforms,
//      3 pendulums, 3 rolling spheres and a four-wheel vehicle (our wheel colliders; Bullet's ray-cast
//      vehicle on the raw side), 3,000 steps of 0.02 s.
// Each prints mean, p99 and maximum step time for both, their ratio and how much faster than real time
// the engine runs, and checks on both sides that the scene did its work: the box knocked bricks over, the
// car drove and the spheres rolled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchGoals.h"
#include "bench/BenchStats.h"
#include "bench/RawBullet.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"

namespace {

using namespace eng;
// Both sides advance 0.02 s a step, cut into three sub-steps of about 6.67 ms. The engine gets the
// count through SetSubSteps and RawSide loops over it, so a change here reaches both and the ratio
// stays fair.
constexpr float kStep = 0.02f;
constexpr int kSubSteps = 3;

using bench::Stats;
using bench::Summarise;

void Report(benchmark::State& state, const char* name, Stats engine, Stats raw) {
    bench::Report(state, name, engine, raw, kStep);
}

// ---- a scene description both sides build from ----------------------------------------------------------

struct BoxDesc {
    // Sizes here are full edge lengths, as BoxCollider takes them. Bullet's box shape wants half
    // extents, so RawSide halves them.
    btVector3 position, size;
    btQuaternion rotation = btQuaternion::getIdentity();
    float mass = 0;  // 0: static
    btVector3 velocity{0, 0, 0};
    bool trigger = false;
    bool brick = false;  // stands kinematic until the wall is released
};

// Moved by game code: platforms shuttle along x, pendulums swing about z.
struct MoverDesc {
    btVector3 position, size;
    bool pendulum = false;
    float phase = 0;
    // The pose depends on the time alone, with no state kept between calls. The two sides can
    // therefore sample it at different rates and still agree wherever their times meet.
    btTransform At(float t) const {
        if (pendulum) {
            btQuaternion q(btVector3(0, 0, 1), 0.8f * std::sin(t * 1.7f + phase));
            // The pivot is the middle of the bar's top face and the centre hangs half a length
            // below it, turned by q. A 4 m bar at y 2.5 has its pivot at y 4.5, and at angle 0 its
            // centre comes back to 2.5. The swing reaches 0.8 rad to each side.
            btVector3 pivot = position + btVector3(0, size.y() * 0.5f, 0);
            return btTransform(q, pivot + quatRotate(q, btVector3(0, -size.y() * 0.5f, 0)));
        }
        // The platform swings 4 m to each side of its position, at most 4 * 0.8 = 3.2 m/s, and
        // never turns.
        return btTransform(btQuaternion::getIdentity(),
                           position + btVector3(4 * std::sin(t * 0.8f + phase), 0, 0));
    }
};

struct SphereDesc {
    btVector3 position;
    float radius, mass;
    btVector3 velocity;
};

// Plain data that neither side changes: EngineSide and RawSide each build their own bodies from
// the same Level, in the order of these lists.
struct Level {
    std::vector<btVector3> groundVertices;
    std::vector<int> groundIndices;
    std::vector<BoxDesc> boxes;
    std::vector<MoverDesc> movers;
    std::vector<SphereDesc> spheres;
    bool vehicle = false;
    // The wheels reach 0.3 + 0.35 = 0.65 m below this height, so the car starts in the air and
    // drops about half a metre onto its suspension.
    btVector3 vehicleAt{0, 1.2f, -30};
    // Both sides count steps from 1 and compare for equality, so -1 never matches. The bricks are
    // held at the start just when this is above 0.
    int releaseWallAtStep = -1;  // as the game's wall trigger does: bricks turn dynamic
};

// `base` is the middle of the wall's underside. Column centres run from -4.5 to 4.5 and row
// centres from 0.25 to 4.75, so the bricks touch without overlapping and make a wall 10 m wide and
// 5 m high. Each weighs 20 kg and carries the brick flag.
void AddWall(Level& level, btVector3 base) {
    for (int row = 0; row < 10; ++row)
        for (int col = 0; col < 10; ++col)
            level.boxes.push_back({base + btVector3(col * 1.0f - 4.5f, 0.25f + row * 0.5f, 0),
                                   btVector3(1, 0.5f, 0.5f), btQuaternion::getIdentity(), 20,
                                   btVector3(0, 0, 0), false, true});
}

// No release step is set, so the bricks are dynamic from the first step. The ground is a 1 m thick
// box whose top lies at y 0, where the wall stands.
Level WallLevel() {
    Level level;
    level.boxes.push_back({btVector3(0, -0.5f, 0), btVector3(200, 1, 200)});
    AddWall(level, btVector3(0, 0, 0));
    // The box rests on the ground with its front at z -9, and the wall's near face is at z -0.25.
    // At 20 m/s the 8.75 m between them take about 0.44 s, or 22 steps, if nothing slows the box.
    level.boxes.push_back({btVector3(0, 1.0f, -10), btVector3(2, 2, 2), btQuaternion::getIdentity(), 1000,
                           btVector3(0, 0, 20)});
    return level;
}

Level SyntheticLevel() {
    Level level;
    // 100 quads need 101 vertices a side, hence the `<=` in the vertex loops. With 4 m cells the
    // ground spans -200 to 200 m both ways, and its waves stay within 5 cm of y 0.
    const int cells = 100;  // 100 x 100 quads: 20,000 triangles
    const float cell = 4.0f;
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            float px = (x - cells / 2) * cell, pz = (z - cells / 2) * cell;
            level.groundVertices.push_back(
                btVector3(px, 0.05f * std::sin(px * 0.3f) * std::cos(pz * 0.2f), pz));
        }
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // The quad's corners: b is the next vertex along x, c the next along z and d the one
            // opposite a. The first quad has a 0, b 1, c 101 and d 102. Both triangles are wound
            // so that their normals point up; keep that order if the grid changes.
            int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
            level.groundIndices.insert(level.groundIndices.end(), {a, c, b, b, c, d});
        }
    // A turn of -0.25 rad about x lifts the end towards +z. Half of the 10 m length drops the near
    // end by about 1.24 m from a centre at 0.5, so it is sunk in the ground and leaves no lip to
    // climb.
    level.boxes.push_back(
        {btVector3(0, 0.5f, 20), btVector3(6, 0.4f, 10), btQuaternion(btVector3(1, 0, 0), -0.25f)});
    // The floor's top is at 0.2, the height given to AddWall as the wall's base. Move one and the
    // other must follow.
    level.boxes.push_back({btVector3(15, 0.0f, 0), btVector3(14, 0.4f, 4)});  // the wall's floor
    AddWall(level, btVector3(15, 0.2f, 0));
    // Step 1000 is 20 s in. A run of 300 steps ends before it, with the bricks still held.
    level.releaseWallAtStep = 1000;
    for (int i = 0; i < 10; ++i)
        level.boxes.push_back({btVector3(-20.0f + i * 4, 3, 40), btVector3(3, 3, 0.3f),
                               btQuaternion::getIdentity(), 0, btVector3(0, 0, 0), true});
    // The phases differ, so the platforms don't move in unison; the pendulums below do the same
    // with their own spacing.
    for (int i = 0; i < 5; ++i)
        level.movers.push_back(
            {btVector3(-30, 1.0f + i, -20.0f + i * 8), btVector3(4, 0.5f, 4), false, i * 1.3f});
    for (int i = 0; i < 3; ++i)
        level.movers.push_back(
            {btVector3(30, 2.5f, -10.0f + i * 10), btVector3(0.6f, 4, 0.6f), true, i * 2.1f});
    // Rolling along their own lanes, clear of the rest.
    for (int i = 0; i < 3; ++i)
        level.spheres.push_back({btVector3(-80.0f + i * 10, 1.01f, -150), 1.0f, 50, btVector3(0, 0, 2)});
    // The synthetic level sets no flag for the wall case's box: here the moving load comes from
    // the movers, the spheres, the car and, after the release, the wall.
    level.vehicle = true;
    return level;
}

// ---- through our engine -----------------------------------------------------------------------------------

Vec3 V(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// Components go over in the order x, y, z, w, with w last on both sides.
Quat Q(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// Counts its own FixedUpdate calls as time. The count goes up before it is used, so the first call
// sets the pose for 0.02 s, the end of that step; the pose for time 0 is set where the object is
// built.
struct Mover : Component {
    MoverDesc desc;
    int steps = 0;
    void FixedUpdate() override {
        btTransform t = desc.At(static_cast<float>(++steps) * kStep);
        transform().SetPositionAndRotation(V(t.getOrigin()), Q(t.getRotation()));
    }
};

// Relies on the order of `wheels`: 0 and 1 are the front pair, which steers, and 2 and 3 the rear
// pair, which drives. The steering angle stays between 4 and 8 degrees, always to the same side,
// so the car keeps turning and doesn't leave the ground mesh in a straight line.
struct Driver : Component {
    std::vector<WheelCollider*> wheels;
    int steps = 0;
    void FixedUpdate() override {
        float t = static_cast<float>(++steps) * kStep;
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            wheels[i]->motorTorque = i >= 2 ? 250.0f : 0.0f;
            wheels[i]->steerAngle = i < 2 ? 6.0f + 2.0f * std::sin(t * 0.4f) : 0.0f;  // circles the middle
        }
    }
};

// The wall trigger's effect: every brick turns dynamic at the given step.
struct WallRelease : Component {
    std::vector<Rigidbody*> bricks;
    int atStep = -1, steps = 0;
    void FixedUpdate() override {
        // Equality makes the release happen once. A later `steps` never matches again.
        if (++steps == atStep)
            for (Rigidbody* rb : bricks)
                rb->isKinematic = false;
    }
};

// The engine's half of the comparison. The constructor turns the Level into objects and
// components, then does the set-up work ahead of the first timed Step. `bricks` and `spheres` keep
// the Level's order, which lets Run match places before and after by index.
struct EngineSide {
    Engine engine{EngineConfig{.seed = 1, .logToStderr = false}};
    PhysicsWorld* world;
    std::vector<Object*> bricks, spheres;
    Object* car = nullptr;
    explicit EngineSide(const Level& level) {
        world = &PhysicsWorld::Install(engine);
        world->SetSubSteps(kSubSteps);
        // Made for every level: without a release step its brick list stays empty and atStep stays
        // -1, so it does nothing.
        auto* release = engine.CreateObject("Wall")->AddComponent<WallRelease>();
        release->atStep = level.releaseWallAtStep;
        if (!level.groundVertices.empty()) {
            Object* g = engine.CreateObject("Ground");
            std::vector<Vec3> v;
            for (auto& p : level.groundVertices)
                v.push_back(V(p));
            std::vector<std::uint32_t> idx(level.groundIndices.begin(), level.groundIndices.end());
            g->AddComponent<MeshCollider>()->SetMesh(std::move(v), std::move(idx));
        }
        for (const BoxDesc& b : level.boxes) {
            Object* o = engine.CreateObject("Box");
            o->transform().SetPositionAndRotation(V(b.position), Q(b.rotation));
            auto* c = o->AddComponent<BoxCollider>();
            c->size = V(b.size);
            c->isTrigger = b.trigger;
            if (b.brick) bricks.push_back(o);
            // Boxes without mass get a collider and no Rigidbody, which makes the ground, the ramp
            // and the triggers static.
            if (b.mass > 0) {
                auto* rb = o->AddComponent<Rigidbody>();
                rb->mass = b.mass;
                rb->velocity = V(b.velocity);
                rb->angularDrag = 0;  // as raw Bullet: no damping, no spin limit
                rb->maxAngularVelocity = 0;
                // The condition matches `held` in RawSide. Both must agree, or one side would
                // simulate a hundred loose bricks while the other holds them still.
                if (b.brick && level.releaseWallAtStep > 0) {
                    rb->isKinematic = true;
                    release->bricks.push_back(rb);
                }
            }
        }
        for (const MoverDesc& m : level.movers) {
            Object* o = engine.CreateObject("Mover");
            // Places the mover where it is at time 0, since its component first runs during the
            // first step.
            btTransform t = m.At(0);
            o->transform().SetPositionAndRotation(V(t.getOrigin()), Q(t.getRotation()));
            o->AddComponent<BoxCollider>()->size = V(m.size);
            o->AddComponent<Rigidbody>()->isKinematic = true;
            o->AddComponent<Mover>()->desc = m;
        }
        for (const SphereDesc& s : level.spheres) {
            Object* o = engine.CreateObject("Sphere");
            spheres.push_back(o);
            o->transform().SetPosition(V(s.position));
            o->AddComponent<SphereCollider>()->radius = s.radius;
            auto* rb = o->AddComponent<Rigidbody>();
            rb->mass = s.mass;
            rb->velocity = V(s.velocity);
            rb->maxAngularVelocity = 0;
            rb->angularDrag = 0;
        }
        if (level.vehicle) {
            car = engine.CreateObject("Car");
            car->transform().SetPosition(V(level.vehicleAt));
            car->AddComponent<BoxCollider>()->size = {1.6f, 0.5f, 3.6f};
            auto* carBody = car->AddComponent<Rigidbody>();
            carBody->mass = 1000;
            carBody->drag = 0.3f;
            auto* driver = car->AddComponent<Driver>();
            // Front wheels first, then rear: Driver steers and powers them by index, and RawSide
            // adds its wheels in the same order.
            for (Vec3 p :
                 {Vec3{-0.8f, 0, 1.3f}, Vec3{0.8f, 0, 1.3f}, Vec3{-0.8f, 0, -1.3f}, Vec3{0.8f, 0, -1.3f}}) {
                Object* w = car->CreateChild("Wheel");
                w->transform().SetLocalPosition(p);
                auto* wc = w->AddComponent<WheelCollider>();
                wc->radius = 0.35f;
                wc->suspensionDistance = 0.3f;
                driver->wheels.push_back(wc);
            }
        }
        // A frame of no length runs ahead of the timed steps, so start-up work falls outside the
        // measurements.
        engine.Frame(0.0f);
        world->SyncTransforms();  // builds the shapes (the ground's tree) at load, as a level load would
    }
    void Step() {
        // Mover, Driver and WallRelease count fixed updates while RawSide counts calls of Step.
        // The two stay in pace as long as a frame of kStep makes exactly one fixed update.
        engine.Frame(kStep);
        if (std::getenv("SD_BENCH_TRACE") && engine.time().frameCount() % 250 == 0)
            std::printf("  step %d: %d bodies awake\n", static_cast<int>(engine.time().frameCount()),
                        world->ActiveBodyCount());
    }
};

// ---- Bullet on its own ---------------------------------------------------------------------------------

struct RawSide : bench::RawWorld {
    // Bullet's vertex array keeps pointers to the numbers and doesn't copy them. That is why
    // `indices` and `vertices` are members, and they must not be resized or reassigned once `mesh`
    // is made.
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<int> indices;
    std::vector<btVector3> vertices;
    std::vector<std::pair<btRigidBody*, MoverDesc>> movers;
    std::vector<std::pair<btRigidBody*, float>> heldBricks;  // until the wall's release, with their mass
    std::vector<btRigidBody*> bricks, spheres;
    int releaseAt = -1;
    btRaycastVehicle* vehicle = nullptr;
    int steps = 0;

    explicit RawSide(const Level& level) : releaseAt(level.releaseWallAtStep) {
        if (!level.groundVertices.empty()) {
            vertices = level.groundVertices;
            indices = level.groundIndices;
            // A btVector3 holds a fourth, padding scalar, so the vertex stride is its whole size
            // and not that of three scalars.
            mesh = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(indices.size() / 3), indices.data(), 3 * sizeof(int),
                static_cast<int>(vertices.size()), &vertices[0][0], sizeof(btVector3));
            // The two flags ask for compressed bounds and for the tree to be built at once, so its
            // cost falls in the constructor and not in the first step.
            AddBody(MakeShape<btBvhTriangleMeshShape>(mesh.get(), true, true), btTransform::getIdentity(), 0);
        }
        for (const BoxDesc& b : level.boxes) {
            auto* shape = MakeShape<btBoxShape>(b.size * 0.5f);
            btTransform pose(b.rotation, b.position);
            // A trigger is a bare collision object: it finds overlaps but pushes nothing. Bullet's
            // world keeps a plain pointer, so `objects` must own it while the world is in use.
            // Moving the unique_ptr leaves the object's address as it was.
            if (b.trigger) {
                auto o = std::make_unique<btCollisionObject>();
                o->setCollisionShape(shape);
                o->setWorldTransform(pose);
                o->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                     btCollisionObject::CF_KINEMATIC_OBJECT);
                world.addCollisionObject(o.get());
                objects.push_back(std::move(o));
                continue;
            }
            // A held brick enters the world with mass 0 as a kinematic body. Its real mass is kept
            // in heldBricks for Step to give back.
            bool held = b.brick && level.releaseWallAtStep > 0;
            btRigidBody* rb = AddBody(shape, pose, held ? 0.0f : b.mass);
            if (b.brick) bricks.push_back(rb);
            if (held) {
                rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                // Keeps Bullet from putting the body to sleep, as is usual for kinematic bodies
                // moved by hand.
                rb->setActivationState(DISABLE_DEACTIVATION);
                heldBricks.emplace_back(rb, b.mass);
            }
            if (b.mass > 0) {
                rb->setLinearVelocity(b.velocity);
                // Bullet sweeps a body only when it moves further than the threshold in one
                // sub-step. For a brick that is 0.25 m, with a sphere of 0.2 m; for the 2 m box 1
                // m. At 20 m/s the box covers about 0.13 m a sub-step, so it isn't swept.
                float smallest = b.size[b.size.minAxis()];
                rb->setCcdMotionThreshold(smallest * 0.5f);
                rb->setCcdSweptSphereRadius(smallest * 0.4f);
            }
        }
        for (const MoverDesc& m : level.movers) {
            btRigidBody* rb = AddBody(MakeShape<btBoxShape>(m.size * 0.5f), m.At(0), 0);
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setActivationState(DISABLE_DEACTIVATION);
            movers.emplace_back(rb, m);
        }
        for (const SphereDesc& s : level.spheres) {
            btRigidBody* rb = AddBody(MakeShape<btSphereShape>(s.radius),
                                      btTransform(btQuaternion::getIdentity(), s.position), s.mass);
            spheres.push_back(rb);
            rb->setLinearVelocity(s.velocity);
            rb->setCcdMotionThreshold(s.radius);
            rb->setCcdSweptSphereRadius(s.radius * 0.8f);
        }
        if (level.vehicle) {
            // Half extents of the engine car's 1.6 x 0.5 x 3.6 m body, with the same 1000 kg.
            btRigidBody* chassis = AddBody(MakeShape<btBoxShape>(btVector3(0.8f, 0.25f, 1.8f)),
                                           btTransform(btQuaternion::getIdentity(), level.vehicleAt), 1000);
            bench::DampLikeWheelColliderCar(*chassis);
            const btRaycastVehicle::btVehicleTuning tuning = bench::WheelColliderTuning();
            vehicle = AddVehicle(chassis, tuning);
            // The same mounting points, 0.3 m suspension and 0.35 m radius as the engine's wheels.
            // The last argument marks the wheels ahead of the centre as front wheels.
            for (btVector3 p : {btVector3(-0.8f, 0, 1.3f), btVector3(0.8f, 0, 1.3f),
                                btVector3(-0.8f, 0, -1.3f), btVector3(0.8f, 0, -1.3f)})
                vehicle->addWheel(p, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.35f, tuning,
                                  p.z() > 0);
        }
    }
    // For the trace output. upcast gives null for the triggers, which aren't rigid bodies, and
    // static and kinematic bodies are left out because they would count as active without costing
    // a solve.
    int Awake() const {
        int n = 0;
        for (auto& o : objects)
            if (auto* rb = btRigidBody::upcast(o.get());
                rb && rb->isActive() && !rb->isStaticOrKinematicObject())
                ++n;
        return n;
    }
    void Step() {
        float t = static_cast<float>(++steps) * kStep;
        if (steps == releaseAt)
            for (auto& [rb, mass] : heldBricks) {
                // The body must leave the world before it changes kind. Bullet picks the collision
                // group and applies gravity when a body is added, so a brick changed in place
                // would keep a static body's group and have no gravity.
                world.removeRigidBody(rb);
                btVector3 inertia;
                rb->getCollisionShape()->calculateLocalInertia(mass, inertia);
                rb->setMassProps(mass, inertia);
                rb->setCollisionFlags(rb->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
                // A plain setActivationState doesn't override DISABLE_DEACTIVATION, so the state
                // is forced. From here the bricks may fall asleep like other dynamic bodies.
                rb->forceActivationState(ACTIVE_TAG);
                rb->updateInertiaTensor();
                world.addRigidBody(rb);
            }
        if (vehicle) {
            for (int i = 0; i < 4; ++i) {
                // Bullet takes a force at the contact where the wheel collider takes a torque: 250
                // Nm over a 0.35 m radius is about 714 N for each rear wheel.
                vehicle->applyEngineForce(i >= 2 ? 250.0f / 0.35f : 0.0f, i);
                // Driver's steering formula, turned from degrees to radians with the sign
                // reversed: 6 degrees goes in as about -0.105.
                vehicle->setSteeringValue(i < 2 ? -(6.0f + 2.0f * std::sin(t * 0.4f)) * 0.017453293f : 0.0f,
                                          i);
            }
        }
        const float h = kStep / kSubSteps;
        for (int s = 0; s < kSubSteps; ++s) {
            // The time at the end of this sub-step. In the first step that is about 0.0067, 0.0133
            // and 0.02 s, the last being the time the engine's Mover uses. Bullet works out a
            // kinematic body's speed from its change of pose, so moving it every sub-step spreads
            // the motion evenly; one move a step would put it all into a single sub-step.
            float ts = t - kStep + h * static_cast<float>(s + 1);
            for (auto& [rb, desc] : movers)
                rb->setWorldTransform(desc.At(ts));
            // With 0 as the sub-step limit Bullet advances by exactly h and keeps no remainder, so
            // each call is one solver step.
            world.stepSimulation(h, 0, h);
        }
    }
};

// What a case must have done on both sides for its times to count.
struct Work {
    // In all three fields 0 means that the case doesn't ask for this work, and Run leaves out its
    // checks.
    int bricksKnocked = 0;    // bricks at least 0.5 m from where they stood
    double carMetres = 0;     // driven
    double sphereMetres = 0;  // rolled, each
};

// With the overload for Bullet bodies below, this lets Places and Displaced work on either side's
// list.
btVector3 At(const Object* o) {
    Vec3 p = o->transform().position();
    return {p.x, p.y, p.z};
}
btVector3 At(const btRigidBody* b) {
    return b->getWorldTransform().getOrigin();
}

// How far each thing is from where it was (`before`): how many moved `least` or more, and the shortest way
// any of them moved.
template <typename T>
std::pair<int, double> Displaced(const std::vector<T>& things, const std::vector<btVector3>& before,
                                 double least) {
    int n = 0;
    // An empty list gives 0 and not the large starting value, so a check for a least distance
    // fails when there is nothing to measure.
    double shortest = things.empty() ? 0 : 1e30;
    for (std::size_t i = 0; i < things.size(); ++i) {
        // The straight line from the start, not the path taken. `before` must come from Places on
        // the same list, because the two are paired by index.
        double d = (At(things[i]) - before[i]).length();
        n += d >= least;
        shortest = std::min(shortest, d);
    }
    return {n, shortest};
}

template <typename T>
std::vector<btVector3> Places(const std::vector<T>& things) {
    std::vector<btVector3> out;
    for (const T& t : things)
        out.push_back(At(t));
    return out;
}

// `label` names the case in the table of checks.
void Run(benchmark::State& state, const char* name, const std::string& label, Level (*make)(), int steps,
         Work least) {
    for (auto _ : state) {
        // Each pass builds both sides afresh, outside the timed steps. The starting places below
        // must be taken before the first Step.
        Level level = make();
        RawSide raw(level);
        EngineSide eng(level);
        const std::vector<btVector3> rawBricks = Places(raw.bricks), engBricks = Places(eng.bricks),
                                     rawSpheres = Places(raw.spheres), engSpheres = Places(eng.spheres);
        bench::Odometer rawCar, engCar;
        // Step by step in turn, so that both see the same machine.
        std::vector<double> rawTimes, engineTimes;
        // SD_BENCH_ONLY=engine or raw steps one side alone (for profiling).
        const char* only = std::getenv("SD_BENCH_ONLY");
        // With the variable unset both sides run. A side that is switched off is still built, but
        // it isn't stepped and its bodies stay where they were placed.
        bool doRaw = !only || std::string(only) == "raw", doEngine = !only || std::string(only) == "engine";
        for (int i = 0; i < steps; ++i) {
            if (doRaw) bench::TimeInto(rawTimes, [&] { raw.Step(); });
            if (doEngine) bench::TimeInto(engineTimes, [&] { eng.Step(); });
            // Both cars come from the same `vehicle` flag, so the raw one being there means that
            // eng.car is set too. Height is left out, so bouncing on the suspension doesn't count
            // as driving.
            if (raw.vehicle) {
                btVector3 r = At(raw.vehicle->getRigidBody()), e = At(eng.car);
                rawCar.At(r.x(), r.z());
                engCar.At(e.x(), e.z());
            }
            if (std::getenv("SD_BENCH_TRACE") && (i % 500 == 0 || (i > 1000 && i < 1500 && i % 50 == 0)))
                std::printf(
                    "  step %d: awake engine %d raw %d; manifolds engine %d raw %d, objects engine %d raw "
                    "%d\n",
                    i, eng.world->ActiveBodyCount(), raw.Awake(),
                    eng.world->bullet().getDispatcher()->getNumManifolds(),
                    raw.world.getDispatcher()->getNumManifolds(),
                    eng.world->bullet().getNumCollisionObjects(), raw.world.getNumCollisionObjects());
            if (std::getenv("SD_BENCH_TRACE") && i % 250 == 0 && raw.vehicle) {
                Vec3 p = eng.car->transform().position();
                btVector3 q = At(raw.vehicle->getRigidBody());
                std::printf("  car engine (%.1f %.2f %.1f) up %.2f raw (%.1f %.2f %.1f)\n", p.x, p.y, p.z,
                            eng.car->transform().up().y, q.x(), q.y(), q.z());
            }
        }
        // Averages blocks of 500 steps to show where in the run the time goes, such as before and
        // after the release at step 1000. Both lists are read, hence the need for both sides to
        // have run; a tail shorter than 500 steps is not printed.
        if (std::getenv("SD_BENCH_TRACE") && doRaw && doEngine)
            for (int from = 0; from + 500 <= steps; from += 500) {
                double e = 0, r = 0;
                for (int i = from; i < from + 500; ++i)
                    e += engineTimes[i], r += rawTimes[i];
                std::printf("  steps %d-%d: engine %.1f us raw %.1f us\n", from, from + 500, e / 500,
                            r / 500);
            }
        // A side that wasn't stepped gets a single sample of 1 so that Summarise never sees an
        // empty list. Its row and the ratio then carry no meaning.
        if (rawTimes.empty()) rawTimes.push_back(1);
        if (engineTimes.empty()) engineTimes.push_back(1);
        // The lists are moved from here and must not be read afterwards.
        Report(state, name, Summarise(std::move(engineTimes)), Summarise(std::move(rawTimes)));
        if (least.bricksKnocked > 0) {
            bench::CheckAtLeast(label + ": bricks knocked over, ours",
                                Displaced(eng.bricks, engBricks, 0.5).first, least.bricksKnocked);
            bench::CheckAtLeast(label + ": bricks knocked over, raw",
                                Displaced(raw.bricks, rawBricks, 0.5).first, least.bricksKnocked);
        }
        if (least.carMetres > 0) {
            bench::CheckAtLeast(label + ": the car drove, ours", engCar.metres, least.carMetres, "m");
            bench::CheckAtLeast(label + ": the car drove, raw", rawCar.metres, least.carMetres, "m");
        }
        if (least.sphereMetres > 0) {
            // Tests the sphere that moved least, so one stuck sphere fails the check. The 0 passed
            // as `least` merely makes the unused count include them all.
            bench::CheckAtLeast(label + ": every sphere rolled, ours",
                                Displaced(eng.spheres, engSpheres, 0).second, least.sphereMetres, "m");
            bench::CheckAtLeast(label + ": every sphere rolled, raw",
                                Displaced(raw.spheres, rawSpheres, 0).second, least.sphereMetres, "m");
        }
    }
}

void BM_BrickWallHit(benchmark::State& state) {
    // 500 steps are 10 s and 100 steps 2 s; both leave ample time after the hit at about 0.44 s.
    Run(state, "brick wall hit by a 1 t box at 20 m/s", "brick wall", WallLevel, bench::Scaled(500, 100),
        {.bricksKnocked = 10});
}
void BM_SyntheticLevel(benchmark::State& state) {
    const int steps = bench::Scaled(3000, 300);
    // The car and the spheres must average 1 m/s: 60 m in 3,000 steps, 6 m in 300. The spheres
    // start at 2 m/s, so they may lose some speed on the way. Bricks aren't asked for here. The
    // temporary name string lives until Run returns, so its c_str() stays valid throughout.
    Run(state, ("synthetic level, " + std::to_string(steps) + " steps").c_str(), "synthetic level",
        SyntheticLevel, steps, {.carMetres = 1.0 * steps * kStep, .sphereMetres = 1.0 * steps * kStep});
}

// One iteration, since Run steps through the whole scene itself and takes its own time for each
// step.
BENCHMARK(BM_BrickWallHit)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyntheticLevel)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

SD_BENCH_MAIN()
