// One physics step of a test ground with vehicles driving: our engine with the car kit's car against
// Bullet driven directly with its own btRaycastVehicle on the same four wheels, step by step in the same
// run. The ground is a 600 m box with two ramps and a row of walls; each car weaves at full throttle,
// climbs a ramp and brakes, then starts over. Prints mean, p99 and maximum step time of both sides and
// their ratio (the goal: ours ÷ Bullet's ≤ 1.5 at the mean).
//
// The scene's vehicles are listed in one place on each side (EngineSide::AddVehicles and
// RawSide::AddVehicles): beside the car a motorbike of the roster (Vehicles/Bike1, the game's AIControl)
// rides the same course, against a two-wheeled btRaycastVehicle held upright on the Bullet side.
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/kits/CarController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "game/player/AIControl.h"

namespace {

using namespace eng;
// Seconds of simulated time a step covers on both sides; 3,000 steps make 60 s of driving.
constexpr float kStep = 0.02f;
// Both sides cut a step into the same number of physics substeps, 0.02 / 3 ≈ 6.7 ms each; a
// different count on one side would make the ratio meaningless.
constexpr int kSubSteps = 3;
constexpr int kSteps = 3000;

// ---- the ground both sides build -----------------------------------------------------------------------

struct Block {
    // The position is the block's centre and the size its full extents, which our collider takes
    // as they are and Bullet's box shape takes halved. The pitch turns about x, and a negative one
    // raises the +z end.
    btVector3 position, size;
    float pitchDeg = 0;
};

std::vector<Block> Ground() {
    // One metre thick and centred at -0.5, so the driving surface lies at y = 0; start heights on
    // both sides count on that.
    std::vector<Block> g{{{0, -0.5f, 0}, {600, 1, 600}}};
    // The low end meets the ground flush: the top edge there is at 0.8 + 0.2 × cos 12.5° - 4.6 ×
    // sin 12.5° ≈ 0. The far end rises to about 2 m.
    g.push_back({{0, 0.8f, 60}, {8, 0.4f, 9.2f}, -12.5f});  // ramps along the cars' way
    g.push_back({{-20, 0.8f, 140}, {8, 0.4f, 9.2f}, -12.5f});
    // Centres run from x = -60 to 60 in steps of 24 m; with walls 12 m wide that leaves gaps of 12
    // m.
    for (int i = 0; i < 6; ++i)
        g.push_back({{-60.0f + i * 24.0f, 1.5f, 230}, {12, 3, 0.5f}});  // a row of walls at the far end
    return g;
}

// Where each car's wheel springs hang from, and their shared sizes.
const btVector3 kWheelPlaces[4] = {
    {-0.8f, 0.6f, 1.35f}, {0.8f, 0.6f, 1.35f}, {-0.8f, 0.6f, -1.35f}, {0.8f, 0.6f, -1.35f}};
constexpr float kWheelRadius = 0.35f, kTravel = 0.3f, kCarMass = 1200;
// Measured from the car's origin at ground level: the box spans y from 0.45 to 1.05, which leaves
// room for the wheels below it.
const btVector3 kBodySize{1.8f, 0.6f, 4.0f}, kBodyCentre{0, 0.75f, 0};

// The motorbike: where it starts beside the car, and its Bullet counterpart's measures (those of Bike1).
const Vec3 kBikeStart{6, 0, -200};
constexpr float kBikeWheelRadius = 0.35f, kBikeTravel = 0.2f, kBikeMass = 1100, kBikeWheelbase = 1.44f;

// The course a driver follows: full throttle weaving along +z, held near x = 0; past z = 120 it brakes,
// then the car is put back at the start. Steer is positive to the right, headingRad from +z towards +x.
struct Drive {
    // Throttle and brake run from 0 to 1, steer from -1 to 1. Each side scales them to its own
    // forces and angles.
    float throttle, brake, steer;
    bool restart;
};
// Keeps no state, so both sides follow one rule while each feeds in its own vehicle's pose. The
// sine makes the weave, and the other terms pull back: at t = 0, heading straight on at x = 2,
// steer is -0.1, to the left. The x passed in is relative to the vehicle's own lane.
Drive DriverAt(float x, float z, float headingRad, float speed, float t) {
    const float steer = std::clamp(0.3f * std::sin(t * 0.7f) - 1.5f * headingRad - 0.05f * x, -1.0f, 1.0f);
    // The restart waits until braking has brought the speed below 1 m/s: at z = 130 and 10 m/s the
    // driver only brakes. That way the braking is measured too.
    if (z > 120) return {0, 1, steer, speed < 1};
    return {1, 0, steer, false};
}

// ---- our engine -------------------------------------------------------------------------------------------

struct EngineSide {
    Engine engine{EngineConfig{.seed = 1, .logToStderr = false}};
    PhysicsWorld* world;
    std::vector<CarController*> cars;
    std::vector<AIControl*> bikes;

    // Order matters here: component types are registered and the resources installed before
    // AddVehicles, because the motorbike is built from a template file.
    EngineSide() {
        world = &PhysicsWorld::Install(engine);
        world->SetSubSteps(kSubSteps);
        // OpenAL Soft's null driver opens no sound device. The last argument, 0, keeps a value the
        // environment has already set.
        setenv("ALSOFT_DRIVERS", "null", 0);
        RunRegistrations();
        PhysicsWorld::RegisterComponents();
        RegisterAudioTypes();
        RegisterRenderTypes();
        RegisterCarKit();
        Resources::Install(engine, std::filesystem::path(__FILE__).parent_path().parent_path() / "assets");
        for (const Block& b : Ground()) {
            Object* o = engine.CreateObject("Ground");
            o->transform().SetPositionAndRotation({b.position.x(), b.position.y(), b.position.z()},
                                                  Quat::Euler(b.pitchDeg, 0, 0));
            o->AddComponent<BoxCollider>()->size = {b.size.x(), b.size.y(), b.size.z()};
        }
        AddVehicles();
        // A frame of no time and a sync before the measured loop, so that setting up the new
        // objects isn't charged to the first timed step.
        engine.Frame(0.0f);
        world->SyncTransforms();
    }
    // CarAt and BikeAt read the first entry of each list, so at least one of each must be added.
    void AddVehicles() {
        cars.push_back(AddCar({0, 0, -200}));
        bikes.push_back(AddBike(kBikeStart));
    }
    AIControl* AddBike(Vec3 at) {
        const Object* t = Resources::Load(engine, "Vehicles/Bike1");
        // Without the template the two sides would carry different loads, so the run ends here
        // instead of giving a false ratio.
        if (!t) std::abort();
        auto* bike = engine.Instantiate(*t, at, Quat::Identity())->GetComponent<AIControl>();
        // The motorbike takes its input from Step alone, not from a keyboard or pad, which keeps
        // runs comparable.
        bike->deviceInput = false;
        return bike;
    }
    CarController* AddCar(Vec3 at) {
        Object* car = engine.CreateObject("Car");
        car->transform().SetPosition(at);
        auto* box = car->AddComponent<BoxCollider>();
        box->size = {kBodySize.x(), kBodySize.y(), kBodySize.z()};
        box->center = {kBodyCentre.x(), kBodyCentre.y(), kBodyCentre.z()};
        car->AddComponent<Rigidbody>()->mass = kCarMass;
        // Filled in the order of kWheelPlaces: front left, front right, rear left, rear right. The
        // assignments to the controller below rely on these indices.
        Ref<WheelCollider> wheels[4];
        for (int i = 0; i < 4; ++i) {
            Object* w = car->CreateChild("Wheel");
            w->transform().SetLocalPosition({kWheelPlaces[i].x(), kWheelPlaces[i].y(), kWheelPlaces[i].z()});
            auto* wc = w->AddComponent<WheelCollider>();
            wc->radius = kWheelRadius;
            wc->suspensionDistance = kTravel;
            wheels[i] = wc;
        }
        // The controller's wheels and settings are assigned within the batch, so they are complete
        // when it closes.
        engine.BeginBatch();
        auto* c = car->AddComponent<CarController>();
        c->wheelFrontLeft = wheels[0];
        c->wheelFrontRight = wheels[1];
        c->wheelRearLeft = wheels[2];
        c->wheelRearRight = wheels[3];
        c->listenToDevices = false;
        // The Bullet side narrows its steering lock over the same 150 km/h; change both together.
        c->topSpeedKmh = 150;
        engine.EndBatch();
        return c;
    }
    // Inputs are worked out from the poses the previous step left, then the frame runs. The timing
    // covers this driver code and the whole engine frame, not the physics solver alone.
    void Step() {
        const float t = engine.time().time();
        for (CarController* c : cars) {
            const Vec3 p = c->transform().position(), f = c->transform().forward();
            Drive d = DriverAt(p.x, p.z, std::atan2(f.x, f.z), std::abs(c->forwardSpeed()), t);
            if (d.restart) {
                c->transform().SetPositionAndRotation({p.x, 0, -200}, Quat::Identity());
                // Moving the car leaves its speed and spin as they were, so both are cleared for a
                // start from rest.
                c->rigidbody()->velocity = c->rigidbody()->angularVelocity = {};
            }
            c->driverInput = {.throttle = d.throttle, .brake = d.brake, .steer = d.steer};
        }
        for (AIControl* b : bikes) {
            const Vec3 p = b->transform().position(), f = b->transform().forward();
            Rigidbody* rb = b->myRigidbody.get();
            // The bike's lane is centred on x = 6, so at x = 8 the driver is told 2 and steers
            // back as the car would.
            Drive d = DriverAt(p.x - kBikeStart.x, p.z, std::atan2(f.x, f.z), rb->velocity.Length(), t);
            if (d.restart) {
                b->transform().SetPositionAndRotation({p.x, 0, kBikeStart.z}, Quat::Identity());
                rb->velocity = rb->angularVelocity = {};
            }
            b->SetInput({.throttle = d.throttle, .brake = d.brake, .steer = d.steer});
        }
        engine.Frame(kStep);
    }
    Vec3 CarAt() const { return cars[0]->transform().position(); }
    Vec3 BikeAt() const { return bikes[0]->transform().position(); }
};

// ---- Bullet on its own
// --------------------------------------------------------------------------------------

struct RawSide {
    // Members are built in this order, and the world is handed pointers to the four objects above
    // it, so they must stay declared first.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::unique_ptr<btVehicleRaycaster> raycaster;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    btRaycastVehicle::btVehicleTuning tuning;
    float time = 0;

    // The shape stays the caller's to keep alive, since the body holds only a pointer to it. The
    // body itself goes into objects, and the returned pointer stays good when that vector grows.
    btRigidBody* AddBody(btCollisionShape* shape, const btTransform& pose, float mass) {
        btVector3 inertia(0, 0, 0);
        // Bullet treats a mass of 0 as a static body, which the ground uses; it needs no inertia.
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        ci.m_startWorldTransform = pose;
        ci.m_friction = 0.6f;  // the engine's default
        auto body = std::make_unique<btRigidBody>(ci);
        btRigidBody* raw = body.get();
        body->setSleepingThresholds(0.2f, 0.2f);
        world.addRigidBody(raw);
        objects.push_back(std::move(body));
        return raw;
    }
    RawSide() {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.getSolverInfo().m_numIterations = 10;
        for (const Block& b : Ground()) {
            // Bullet's box shape takes half extents.
            shapes.push_back(std::make_unique<btBoxShape>(b.size * 0.5f));
            btQuaternion q;
            // The arguments are yaw, pitch and roll in radians, so the pitch goes in the middle:
            // -12.5° becomes about -0.218.
            q.setEuler(0, b.pitchDeg * 0.017453293f, 0);
            AddBody(shapes.back().get(), btTransform(q, b.position), 0);
        }
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        // Bullet multiplies the spring force by the chassis mass, so four wheels give √(4 × 28) /
        // 2π ≈ 1.7 Hz whatever the car weighs.
        tuning.m_suspensionStiffness = 28.0f;  // about our 1.7 Hz corners
        tuning.m_suspensionDamping = 4.0f;
        tuning.m_suspensionCompression = 2.5f;
        tuning.m_frictionSlip = 1.0f;
        // This one field is in centimetres: 0.3 m becomes 30.
        tuning.m_maxSuspensionTravelCm = kTravel * 100;
        // Comes last, because adding a vehicle uses the raycaster and the tuning set above.
        AddVehicles();
    }
    void AddVehicles() {
        // The car must be added first: Step takes the front of the list for the car, and CarAt and
        // BikeAt use indices 0 and 1.
        AddCar(btVector3(0, 0, -200));
        AddBike(btVector3(kBikeStart.x, 0, kBikeStart.z));
    }
    // Two wheels on the centre line; the body may only turn about the vertical, as our bike's roll is
    // held and its pitch damped hard on the ground.
    void AddBike(btVector3 at) {
        shapes.push_back(std::make_unique<btBoxShape>(btVector3(0.21f, 0.25f, 0.58f)));
        // The body's origin is the box's centre, unlike the car's. The wheels hang from 0.75 - 0.4
        // = 0.35 m, within their reach of 0.2 + 0.35 = 0.55 m, so they touch the ground from the
        // start.
        btRigidBody* chassis =
            AddBody(shapes.back().get(),
                    btTransform(btQuaternion::getIdentity(), at + btVector3(0, 0.75f, 0)), kBikeMass);
        // Keeps Bullet from putting the body to sleep when it stands still, as it does before a
        // restart.
        chassis->setActivationState(DISABLE_DEACTIVATION);
        chassis->setAngularFactor(btVector3(0, 1, 0));
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
        // Right is x, up is y and forward is z; Step reads the heading from the z column to match.
        vehicle->setCoordinateSystem(0, 1, 2);
        // Registered as an action, the vehicle is updated inside each stepSimulation call, so its
        // wheel rays and forces are part of the measured time.
        world.addAction(vehicle.get());
        // The front wheel comes first, since Step tells front from rear by index.
        for (float z : {kBikeWheelbase / 2, -kBikeWheelbase / 2})
            vehicle->addWheel(btVector3(0, -0.4f, z), btVector3(0, -1, 0), btVector3(-1, 0, 0), kBikeTravel,
                              kBikeWheelRadius, tuning, z > 0);
        vehicles.push_back(std::move(vehicle));
    }
    void AddCar(btVector3 at) {
        // The body box sits above the car's origin, as on our side.
        auto compound = std::make_unique<btCompoundShape>();
        shapes.push_back(std::make_unique<btBoxShape>(kBodySize * 0.5f));
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), kBodyCentre), shapes.back().get());
        // The body's origin is the car's own, started 0.1 m up. The springs hang at 0.7 m and
        // reach 0.65 m, so the car drops the last 5 cm onto its wheels.
        btRigidBody* chassis = AddBody(
            compound.get(), btTransform(btQuaternion::getIdentity(), at + btVector3(0, 0.1f, 0)), kCarMass);
        // Kept only now because AddBody needed the pointer; moving the owner doesn't move the
        // shape the body points to.
        shapes.push_back(std::move(compound));
        chassis->setActivationState(DISABLE_DEACTIVATION);
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, chassis, raycaster.get());
        vehicle->setCoordinateSystem(0, 1, 2);
        world.addAction(vehicle.get());
        for (const btVector3& p : kWheelPlaces)
            vehicle->addWheel(p, btVector3(0, -1, 0), btVector3(-1, 0, 0), kTravel, kWheelRadius, tuning,
                              p.z() > 0);
        vehicles.push_back(std::move(vehicle));
    }
    // Sets each vehicle's controls from its pose, then runs the substeps. The wheels hold their
    // force, brake and angle until set again, so one setting serves all three substeps.
    void Step() {
        time += kStep;
        for (auto& v : vehicles) {
            btRigidBody* body = v->getRigidBody();
            const btVector3 p = body->getWorldTransform().getOrigin();
            const btVector3 f = body->getWorldTransform().getBasis().getColumn(2);
            // Bullet's speed is signed and in km/h; the driver wants metres per second without the
            // sign.
            const float speed = std::abs(v->getCurrentSpeedKmHour()) / 3.6f;
            const float lane = v == vehicles.front() ? 0.0f : kBikeStart.x;
            Drive d = DriverAt(p.x() - lane, p.z(), std::atan2(f.x(), f.z()), speed, time);
            // The same lock as our car's, narrowing with speed.
            const float lockDeg = 35 + (8 - 35) * std::min(1.0f, speed * 3.6f / 150);
            if (d.restart) {
                // Back to the heights of AddCar and AddBike, which differ because the car's origin
                // is near the ground and the bike's is its box's centre.
                body->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                                    btVector3(p.x(), lane == 0 ? 0.1f : 0.75f, -200)));
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
            }
            // Four wheels: front pair steered, rear pair driven; two: front steered, rear driven.
            const int n = v->getNumWheels();
            for (int i = 0; i < n; ++i) {
                // With four wheels, 0 and 1 are in front; with two, only 0 is.
                const bool front = i < n / 2;
                // Full throttle puts 3,000 N on each rear wheel: 6,000 N for the car, or 5 m/s² at
                // 1,200 kg, and 3,000 N for the bike.
                v->applyEngineForce(front ? 0.0f : d.throttle * 3000.0f, i);
                v->setBrake(d.brake * 2600.0f / kWheelRadius, i);
                // The lock shrinks from 35° at rest to 8° at 150 km/h and above; at 75 km/h full
                // steer turns the wheel 35 - 27 × 0.5 = 21.5°.
                v->setSteeringValue(front ? d.steer * lockDeg * 0.017453293f : 0.0f, i);
            }
        }
        // With 0 as the maximum of substeps, Bullet advances by exactly the time given, without
        // saving up or interpolating, so three calls make up one step.
        const float h = kStep / kSubSteps;
        for (int s = 0; s < kSubSteps; ++s)
            world.stepSimulation(h, 0, h);
    }
    btVector3 CarAt() const { return vehicles[0]->getRigidBody()->getWorldTransform().getOrigin(); }
    btVector3 BikeAt() const { return vehicles[1]->getRigidBody()->getWorldTransform().getOrigin(); }
};

// ---- the run
// ------------------------------------------------------------------------------------------------

struct Stats {
    // All in microseconds.
    double mean = 0, p99 = 0, max = 0;
};

// Takes a copy because it sorts the times. The list must not be empty. For 3,000 samples the p99
// is the one at index 2,969 (2,999 × 0.99, cut off), with 30 sorted after it.
Stats Summarise(std::vector<double> times) {
    Stats s;
    s.mean = std::accumulate(times.begin(), times.end(), 0.0) / static_cast<double>(times.size());
    std::sort(times.begin(), times.end());
    s.p99 = times[static_cast<std::size_t>(static_cast<double>(times.size() - 1) * 0.99)];
    s.max = times.back();
    return s;
}

void BM_VehiclesOnATestGround(benchmark::State& state) {
    for (auto _ : state) {
        // Both worlds are new for each iteration. Building them falls within the library's own
        // time for the benchmark, so the counters, not that time, hold the result.
        EngineSide ours;
        RawSide bullet;
        std::vector<double> oursTimes, bulletTimes;
        // Times just the call it is given; storing the sample comes after the clock is read.
        auto timed = [](std::vector<double>& out, auto&& step) {
            auto t0 = std::chrono::steady_clock::now();
            step();
            out.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        };
        for (int i = 0; i < kSteps; ++i) {
            // The sides take turns within one loop, so a slow spell of the machine falls on both
            // and largely cancels in the ratio.
            timed(bulletTimes, [&] { bullet.Step(); });
            timed(oursTimes, [&] { ours.Step(); });
            // Tracing is asked for through the environment and happens between timed calls, so
            // printing adds nothing to the samples directly.
            if (std::getenv("SD_BENCH_TRACE") && i % 100 == 0) {
                const Vec3 a = ours.CarAt();
                const btVector3 c = bullet.CarAt();
                std::printf(
                    "  step %d: ours (%.1f %.2f %.1f) %.0f km/h, Bullet's (%.1f %.2f %.1f) %.0f km/h\n", i,
                    a.x, a.y, a.z, ours.cars[0]->speedKmh(), c.x(), c.y(), c.z(),
                    bullet.vehicles[0]->getCurrentSpeedKmHour());
                const Vec3 ab = ours.BikeAt();
                const btVector3 cb = bullet.BikeAt();
                std::printf(
                    "          bikes: ours (%.1f %.2f %.1f) %.0f km/h, Bullet's (%.1f %.2f %.1f) %.0f km/h\n",
                    ab.x, ab.y, ab.z, ours.bikes[0]->speed / 2.7f * 3.6f, cb.x(), cb.y(), cb.z(),
                    bullet.vehicles[1]->getCurrentSpeedKmHour());
            }
        }
        const Stats o = Summarise(oursTimes), b = Summarise(bulletTimes);
        state.counters["ours_mean_us"] = o.mean;
        state.counters["ours_p99_us"] = o.p99;
        state.counters["bullet_mean_us"] = b.mean;
        state.counters["bullet_p99_us"] = b.p99;
        state.counters["ratio_mean"] = o.mean / b.mean;
        // The end positions show whether both sides really drove the course; a stuck vehicle would
        // make its step times a poor comparison.
        const Vec3 ourCar = ours.CarAt();
        const btVector3 theirCar = bullet.CarAt();
        std::printf(
            "vehicles on a test ground, %d steps\n"
            "  ours:    mean %.1f us  p99 %.1f us  max %.1f us\n"
            "  Bullet:  mean %.1f us  p99 %.1f us  max %.1f us\n"
            "  ours / Bullet: mean %.3f  p99 %.3f\n"
            "  the cars ended at z %.0f (ours) and z %.0f (Bullet's), the bikes at z %.0f and z %.0f\n",
            kSteps, o.mean, o.p99, o.max, b.mean, b.p99, b.max, o.mean / b.mean, o.p99 / b.p99, ourCar.z,
            theirCar.z(), ours.BikeAt().z, bullet.BikeAt().z());
    }
}

// One iteration already holds 3,000 timed steps, and the counters are overwritten, not averaged,
// by a further one.
BENCHMARK(BM_VehiclesOnATestGround)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
