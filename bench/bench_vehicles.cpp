// One physics step of a test ground with vehicles driving: our engine with the car kit's car against
// Bullet driven directly with its own btRaycastVehicle on the same four wheels, step by step in the same
// run. The ground is a 600 m floor with two ramps and a row of walls; each car weaves at full throttle,
// climbs a ramp and brakes, then starts over. Beside the car a motorbike of the roster (Vehicles/Bike1,
// the game's AIControl) rides the same course, against a two-wheeled btRaycastVehicle held upright on the
// Bullet side. The scene's vehicles are listed in one place on each side (AddVehicles).
//
// Two grounds: boxes (our wheels cast their rays into boxes exactly, on a path of their own) and the
// same ground as one triangle mesh, where our wheels take Bullet's general ray cast as Bullet's vehicle
// does. Prints mean, p99 and maximum step time of both sides, their ratio and how far each vehicle
// drove. Goal: ours ÷ Bullet's ≤ 1.5 at the mean. Every vehicle of both sides must have driven its
// laps: a side whose wheels do nothing is cheap, and would pass.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchGoals.h"
#include "bench/BenchStats.h"
#include "bench/RawBullet.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/kits/CarController.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "game/player/AIControl.h"
#include "tests/support/CarRig.h"

namespace {

using namespace eng;
using test::CarRig;
constexpr float kStep = 0.02f;
constexpr int kSubSteps = 3;

// ---- the ground both sides build -----------------------------------------------------------------------

enum class GroundKind { Boxes, Mesh };

struct Block {
    btVector3 position, size;
    float pitchDeg = 0;
    btTransform Pose() const {
        btQuaternion q;
        q.setEuler(0, pitchDeg * 0.017453293f, 0);
        return btTransform(q, position);
    }
};

std::vector<Block> Blocks() {
    std::vector<Block> g{{{0, -0.5f, 0}, {600, 1, 600}}};   // the floor, its top at y = 0
    g.push_back({{0, 0.8f, 60}, {8, 0.4f, 9.2f}, -12.5f});  // ramps along the cars' way
    g.push_back({{-20, 0.8f, 140}, {8, 0.4f, 9.2f}, -12.5f});
    for (int i = 0; i < 6; ++i)
        g.push_back({{-60.0f + i * 24.0f, 1.5f, 230}, {12, 3, 0.5f}});  // a row of walls at the far end
    return g;
}

// The blocks as one triangle mesh: the floor's top as a grid of 10 m cells, every other block closed.
struct GroundMesh {
    std::vector<btVector3> vertices;
    std::vector<int> indices;

    GroundMesh() {
        const std::vector<Block> blocks = Blocks();
        const Block& floor = blocks.front();
        const int cells = 60;
        const float half = floor.size.x() * 0.5f, cell = floor.size.x() / cells;
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x)
                vertices.push_back(btVector3(-half + x * cell, 0, -half + z * cell));
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                int a = z * (cells + 1) + x, b = a + 1, c = a + cells + 1, d = c + 1;
                indices.insert(indices.end(), {a, c, b, b, c, d});
            }
        for (std::size_t i = 1; i < blocks.size(); ++i)
            AddBox(blocks[i]);
    }
    void AddBox(const Block& b) {
        const int first = static_cast<int>(vertices.size());
        const btTransform pose = b.Pose();
        const btVector3 h = b.size * 0.5f;
        for (int k = 0; k < 8; ++k)
            vertices.push_back(
                pose * btVector3(k & 1 ? h.x() : -h.x(), k & 2 ? h.y() : -h.y(), k & 4 ? h.z() : -h.z()));
        // Two triangles a face, the corners numbered by their bits (x 1, y 2, z 4).
        const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
        for (const auto& f : faces)
            indices.insert(indices.end(), {first + f[0], first + f[1], first + f[2], first + f[0],
                                           first + f[2], first + f[3]});
    }
};

const GroundMesh& TheGroundMesh() {
    static const GroundMesh mesh;
    return mesh;
}

// The motorbike: where it starts beside the car, and its Bullet counterpart's measures (those of Bike1).
const Vec3 kCarStart{0, 0, -200}, kBikeStart{6, 0, -200};
constexpr float kBikeWheelRadius = 0.35f, kBikeTravel = 0.2f, kBikeMass = 1100, kBikeWheelbase = 1.44f;

btVector3 Bt(Vec3 v) {
    return {v.x, v.y, v.z};
}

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

    explicit EngineSide(GroundKind ground) {
        world = &PhysicsWorld::Install(engine);
        world->SetSubSteps(kSubSteps);
        setenv("ALSOFT_DRIVERS", "null", 0);
        RunRegistrations();
        PhysicsWorld::RegisterComponents();
        RegisterAudioTypes();
        RegisterRenderTypes();
        RegisterCarKit();
        Resources::Install(engine, std::filesystem::path(SD_ASSETS_DIR));
        if (ground == GroundKind::Mesh) {
            const GroundMesh& mesh = TheGroundMesh();
            std::vector<Vec3> vertices;
            for (const btVector3& v : mesh.vertices)
                vertices.push_back({v.x(), v.y(), v.z()});
            std::vector<std::uint32_t> indices(mesh.indices.begin(), mesh.indices.end());
            if (!engine.CreateObject("Ground")->AddComponent<MeshCollider>()->SetMesh(vertices, indices))
                std::abort();
        } else {
            for (const Block& b : Blocks()) {
                Object* o = engine.CreateObject("Ground");
                o->transform().SetPositionAndRotation({b.position.x(), b.position.y(), b.position.z()},
                                                      Quat::Euler(b.pitchDeg, 0, 0));
                o->AddComponent<BoxCollider>()->size = {b.size.x(), b.size.y(), b.size.z()};
            }
        }
        AddVehicles();
        engine.Frame(0.0f);
        world->SyncTransforms();
    }
    void AddVehicles() {
        CarRig rig;
        rig.at = kCarStart;
        rig.bodyMesh = false;
        rig.setUp = [](CarController& c) { c.topSpeedKmh = 150; };
        cars.push_back(rig.Build(engine));
        bikes.push_back(AddBike(kBikeStart));
    }
    AIControl* AddBike(Vec3 at) {
        const Object* t = Resources::Load(engine, "Vehicles/Bike1");
        if (!t) std::abort();
        auto* bike = engine.Instantiate(*t, at, Quat::Identity())->GetComponent<AIControl>();
        bike->deviceInput = false;
        return bike;
    }
    void Step() {
        const float t = engine.time().time();
        for (CarController* c : cars) {
            const Vec3 p = c->transform().position(), f = c->transform().forward();
            Drive d = DriverAt(p.x, p.z, std::atan2(f.x, f.z), std::abs(c->forwardSpeed()), t);
            if (d.restart) {
                c->transform().SetPositionAndRotation({p.x, 0, kCarStart.z}, Quat::Identity());
                c->rigidbody()->velocity = c->rigidbody()->angularVelocity = {};
            }
            c->driverInput = {.throttle = d.throttle, .brake = d.brake, .steer = d.steer};
        }
        for (AIControl* b : bikes) {
            const Vec3 p = b->transform().position(), f = b->transform().forward();
            Rigidbody* rb = b->myRigidbody.get();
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

// ---- Bullet on its own ------------------------------------------------------------------------------------

struct RawSide : bench::RawWorld {
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::vector<btRaycastVehicle*> vehicles;
    btRaycastVehicle::btVehicleTuning tuning;
    float time = 0;

    explicit RawSide(GroundKind ground) {
        if (ground == GroundKind::Mesh) {
            GroundMesh& m = const_cast<GroundMesh&>(TheGroundMesh());
            mesh = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(m.indices.size() / 3), m.indices.data(), 3 * sizeof(int),
                static_cast<int>(m.vertices.size()), &m.vertices[0][0], sizeof(btVector3));
            AddBody(MakeShape<btBvhTriangleMeshShape>(mesh.get(), true, true), btTransform::getIdentity(), 0);
        } else {
            for (const Block& b : Blocks())
                AddBody(MakeShape<btBoxShape>(b.size * 0.5f), b.Pose(), 0);
        }
        tuning.m_suspensionStiffness = 28.0f;  // about our 1.7 Hz corners
        tuning.m_suspensionDamping = 4.0f;
        tuning.m_suspensionCompression = 2.5f;
        tuning.m_frictionSlip = 1.0f;
        tuning.m_maxSuspensionTravelCm = CarRig::kTravel * 100;
        AddVehicles();
    }
    void AddVehicles() {
        AddCar(Bt(kCarStart));
        AddBike(Bt(kBikeStart));
    }
    // Two wheels on the centre line; the body may only turn about the vertical, as our bike's roll is
    // held and its pitch damped hard on the ground.
    void AddBike(btVector3 at) {
        btRigidBody* chassis =
            AddBody(MakeShape<btBoxShape>(btVector3(0.21f, 0.25f, 0.58f)),
                    btTransform(btQuaternion::getIdentity(), at + btVector3(0, 0.75f, 0)), kBikeMass);
        chassis->setAngularFactor(btVector3(0, 1, 0));
        btRaycastVehicle* vehicle = AddVehicle(chassis, tuning);
        for (float z : {kBikeWheelbase / 2, -kBikeWheelbase / 2})
            vehicle->addWheel(btVector3(0, -0.4f, z), btVector3(0, -1, 0), btVector3(-1, 0, 0), kBikeTravel,
                              kBikeWheelRadius, tuning, z > 0);
        vehicles.push_back(vehicle);
    }
    void AddCar(btVector3 at) {
        // The body box sits above the car's origin, as on our side.
        auto* compound = MakeShape<btCompoundShape>();
        compound->addChildShape(btTransform(btQuaternion::getIdentity(), Bt(CarRig::kBodyCentre)),
                                MakeShape<btBoxShape>(Bt(CarRig::kBodySize) * 0.5f));
        btRigidBody* chassis = AddBody(
            compound, btTransform(btQuaternion::getIdentity(), at + btVector3(0, 0.1f, 0)), CarRig::kMass);
        btRaycastVehicle* vehicle = AddVehicle(chassis, tuning);
        for (const Vec3& p : CarRig::kWheelPlaces)
            vehicle->addWheel(Bt(p), btVector3(0, -1, 0), btVector3(-1, 0, 0), CarRig::kTravel,
                              CarRig::kWheelRadius, tuning, p.z > 0);
        vehicles.push_back(vehicle);
    }
    void Step() {
        time += kStep;
        for (btRaycastVehicle* v : vehicles) {
            btRigidBody* body = v->getRigidBody();
            const btVector3 p = body->getWorldTransform().getOrigin();
            const btVector3 f = body->getWorldTransform().getBasis().getColumn(2);
            const float speed = std::abs(v->getCurrentSpeedKmHour()) / 3.6f;
            const float lane = v == vehicles.front() ? 0.0f : kBikeStart.x;
            Drive d = DriverAt(p.x() - lane, p.z(), std::atan2(f.x(), f.z()), speed, time);
            // The same lock as our car's, narrowing with speed.
            const float lockDeg = 35 + (8 - 35) * std::min(1.0f, speed * 3.6f / 150);
            if (d.restart) {
                body->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                                    btVector3(p.x(), lane == 0 ? 0.1f : 0.75f, kCarStart.z)));
                body->setLinearVelocity(btVector3(0, 0, 0));
                body->setAngularVelocity(btVector3(0, 0, 0));
            }
            // Four wheels: front pair steered, rear pair driven; two: front steered, rear driven.
            const int n = v->getNumWheels();
            for (int i = 0; i < n; ++i) {
                const bool front = i < n / 2;
                v->applyEngineForce(front ? 0.0f : d.throttle * 3000.0f, i);
                v->setBrake(d.brake * 2600.0f / CarRig::kWheelRadius, i);
                v->setSteeringValue(front ? d.steer * lockDeg * 0.017453293f : 0.0f, i);
            }
        }
        const float h = kStep / kSubSteps;
        for (int s = 0; s < kSubSteps; ++s)
            world.stepSimulation(h, 0, h);
    }
    btVector3 CarAt() const { return vehicles[0]->getRigidBody()->getWorldTransform().getOrigin(); }
    btVector3 BikeAt() const { return vehicles[1]->getRigidBody()->getWorldTransform().getOrigin(); }
};

// ---- the run ----------------------------------------------------------------------------------------------

// A lap runs about 320 m from the start to the braking line; in a minute each vehicle here drives 1,100
// to 1,600 m of laps, from a standing start. Half the slowest pace is the least that counts as driving: a
// side whose wheels do nothing (and whose step costs less for it) moves a metre.
constexpr double kLeastMetresPerSecond = 8;

void BM_Vehicles(benchmark::State& state, GroundKind ground, std::string name) {
    const int steps = bench::Scaled(3000, 500);
    for (auto _ : state) {
        EngineSide ours(ground);
        RawSide bullet(ground);
        std::vector<double> oursTimes, bulletTimes;
        bench::Odometer oursCar, oursBike, bulletCar, bulletBike;
        for (int i = 0; i < steps; ++i) {
            bench::TimeInto(bulletTimes, [&] { bullet.Step(); });
            bench::TimeInto(oursTimes, [&] { ours.Step(); });
            const Vec3 a = ours.CarAt(), ab = ours.BikeAt();
            const btVector3 c = bullet.CarAt(), cb = bullet.BikeAt();
            oursCar.At(a.x, a.z);
            oursBike.At(ab.x, ab.z);
            bulletCar.At(c.x(), c.z());
            bulletBike.At(cb.x(), cb.z());
            if (std::getenv("SD_BENCH_TRACE") && i % 100 == 0) {
                std::printf(
                    "  step %d: ours (%.1f %.2f %.1f) %.0f km/h, Bullet's (%.1f %.2f %.1f) %.0f km/h\n", i,
                    a.x, a.y, a.z, ours.cars[0]->speedKmh(), c.x(), c.y(), c.z(),
                    bullet.vehicles[0]->getCurrentSpeedKmHour());
                std::printf(
                    "          bikes: ours (%.1f %.2f %.1f) %.0f km/h, Bullet's (%.1f %.2f %.1f) %.0f km/h\n",
                    ab.x, ab.y, ab.z, ours.bikes[0]->speed / 2.7f * 3.6f, cb.x(), cb.y(), cb.z(),
                    bullet.vehicles[1]->getCurrentSpeedKmHour());
            }
        }
        const bench::Stats o = bench::Summarise(oursTimes), b = bench::Summarise(bulletTimes);
        state.counters["ours_mean_us"] = o.mean;
        state.counters["ours_p99_us"] = o.p99;
        state.counters["bullet_mean_us"] = b.mean;
        state.counters["bullet_p99_us"] = b.p99;
        state.counters["ratio_mean"] = o.mean / b.mean;
        std::printf(
            "vehicles on a test ground of %s, %d steps\n"
            "  ours:    mean %.1f us  p99 %.1f us  max %.1f us\n"
            "  Bullet:  mean %.1f us  p99 %.1f us  max %.1f us\n"
            "  ours / Bullet: mean %.3f  p99 %.3f\n"
            "  driven: the cars %.0f m (ours) and %.0f m (Bullet's), the bikes %.0f m and %.0f m\n",
            name.c_str(), steps, o.mean, o.p99, o.max, b.mean, b.p99, b.max, o.mean / b.mean, o.p99 / b.p99,
            oursCar.metres, bulletCar.metres, oursBike.metres, bulletBike.metres);
        const double least = kLeastMetresPerSecond * steps * kStep;
        bench::CheckAtLeast(name + ": our car drove", oursCar.metres, least, "m");
        bench::CheckAtLeast(name + ": our bike drove", oursBike.metres, least, "m");
        bench::CheckAtLeast(name + ": Bullet's car drove", bulletCar.metres, least, "m");
        bench::CheckAtLeast(name + ": Bullet's bike drove", bulletBike.metres, least, "m");
        bench::AtMost(name + ": ours / Bullet's step, mean", o.mean / b.mean, 1.5);
    }
}

BENCHMARK_CAPTURE(BM_Vehicles, box_ground, GroundKind::Boxes, std::string("box ground"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Vehicles, mesh_ground, GroundKind::Mesh, std::string("mesh ground"))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

SD_BENCH_MAIN()
