/*
 * Loads the course pieces from the real assets and tries them in a running physics world. One
 * table lists parts of each piece with the tag, trigger state and components they need, and two
 * tests walk that table. The other tests place a single piece, start it by calling the method its
 * trigger would lead to or by sending a plain box at it as a car, run frames and measure
 * positions. Place, Ground, Car and At build these scenes, and the captured log supplies the
 * reason when a template does not load.
 */
#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Resources.h"
#include "game/level/Wallsetup.h"
#include "game/props/MovingSphere.h"
#include "game/props/moveObject2.h"
#include "tests/game/props/PropsFixture.h"

namespace props::test {
namespace {

using eng::Vec3;

class CoursePieces : public PropsFixture {
  protected:
    void SetUp() override {
        eng::RegisterRenderTypes();
        // The render types are registered first because the pieces carry components such as
        // MeshRenderer. Each test gets its own resources and physics world.
        resources = &eng::Resources::Install(engine, SD_ASSETS_DIR);
        world = &eng::PhysicsWorld::Install(engine);
    }
    // Instantiates a piece and then moves its root, so parts keep their offsets from it. A
    // template that fails to load is reported with the last log line and gives null, which only
    // the table test checks for; the other tests use the result directly.
    eng::Object* Place(const std::string& piece, Vec3 at = {}) {
        const eng::Object* t = resources->Load("prefabs/course/" + piece);
        EXPECT_NE(t, nullptr) << piece << ": "
                              << (capture->Lines().empty() ? "" : capture->Lines().back().text);
        if (!t) return nullptr;
        eng::Object* o = engine.Instantiate(*t);
        o->transform().SetPosition(at);
        return o;
    }
    // A flat ground with its top at y 0.
    void Ground() {
        eng::Object* g = engine.CreateObject("Ground");
        g->transform().SetPosition({0, -0.5f, 0});
        // One metre high around y -0.5, so the top is at 0. It reaches 150 m each way, enough for
        // a car that flies off the ramp.
        g->AddComponent<eng::BoxCollider>()->size = {300, 1, 300};
    }
    // A car-sized body.
    eng::Rigidbody* Car(Vec3 at) {
        eng::Object* car = engine.CreateObject("Car");
        car->transform().SetPosition(at);
        // At a height of 1.4 the centre of a resting car is 0.7 above what it stands on; the start
        // heights and the limits in the tests below build on that.
        car->AddComponent<eng::BoxCollider>()->size = {1.9f, 1.4f, 4.5f};
        auto* body = car->AddComponent<eng::Rigidbody>();
        body->mass = 1200;
        return body;
    }
    // Finds a part by its path below the root, such as "Pivot/Ball". An empty path means the root
    // itself, and a path that leads nowhere gives null.
    static eng::Object* At(eng::Object* root, const std::string& path) {
        if (path.empty()) return root;
        eng::Transform* t = root->transform().Find(path);
        return t ? &t->object() : nullptr;
    }

    eng::Resources* resources = nullptr;
    eng::PhysicsWorld* world = nullptr;
};

struct Part {
    const char* piece;
    const char* path;  // inside the piece; "" is its root
    const char* tag;
    bool trigger;  // a trigger volume, or a solid part
    // Components the part must at least have; others on it are not reported.
    std::vector<const char*> components;
};

// A piece may have several rows, one for each part worth checking, but needs at least one: a new
// template in prefabs/course without a row fails the first test below.
const std::vector<Part> kParts = {
    {"Road", "Surface", "Untagged", false, {"MeshRenderer", "BoxCollider"}},
    {"Ramp", "Incline", "Untagged", false, {"MeshFilter", "MeshRenderer", "MeshCollider"}},
    {"LandingRamp", "Incline", "Untagged", false, {"MeshCollider"}},
    {"SpeedStrip", "Chevrons", "Untagged", false, {"MaterialOffsetChange"}},
    {"Ring", "Hoop", "Untagged", false, {"RotateAngle"}},
    {"Ring", "Hoop/RingTrigger", "Ring", true, {}},
    {"BrickWall", "Walltrigger", "Walltrigger", true, {"Wallsetup"}},
    {"BrickWall", "Bricks/Brick4_2", "Untagged", false, {"Rigidbody", "BoxCollider"}},
    {"WoodenBox", "", "woodenbox", true, {"PlayEffects"}},
    {"Target", "", "MakeKinematicfalse", false, {"Rigidbody"}},
    {"Star", "", "Star", true, {"RotateObject"}},
    {"Savepoint", "", "Savepoint", true, {"savePointCube", "MeshRenderer"}},
    {"Finish", "FinishTrigger", "Finishcam", true, {}},
    {"Finish", "PostLeft", "Untagged", false, {"BoxCollider"}},
    {"MovingPlatform", "Deck", "Untagged", false, {"moveObject2"}},
    {"MovingPlatform", "Deck/Slab", "Untagged", false, {"BoxCollider"}},
    {"MovingPlatform", "Deck/MovingObj", "MovingObj", true, {}},
    {"MovingPlatform", "MoveExitStart", "MoveExit", true, {}},
    {"MovingPlatform", "MoveExitEnd", "MoveExit", true, {}},
    {"MovingPlatform", "MoveExitBelow", "MoveExit", true, {}},
    {"Pendulum", "Pivot", "Untagged", false, {"RotatePendulumObject"}},
    {"Pendulum", "Pivot/Ball", "Untagged", false, {"Rigidbody", "SphereCollider"}},
    {"ReleasedSphere", "SphereTrigger", "MovingSphere", true, {"MovingSphere"}},
    {"ReleasedSphere", "Chute", "Untagged", false, {"MeshCollider"}},
    {"FallingCrate", "", "Untagged", false, {"Rigidbody", "Parachute"}},
    {"Spinner", "Rotor", "Untagged", false, {"RotateObject", "Rigidbody"}},
    {"Windmill", "Axle", "Untagged", false, {"ObjectRotateTo", "Rigidbody"}},
    {"SlidingBlock", "Block", "Untagged", false, {"MoveObject", "Rigidbody"}},
    {"SpinningSign", "Board", "Untagged", false, {"RotateScript"}},
    {"SpinningSign", "Arrow", "Untagged", false, {"Rotate"}},
    {"PrizeCube", "Cube", "Untagged", false, {"RotateObjectDirections"}},
    {"ArrowSign", "Arrow", "Untagged", false, {"ScaleObj"}},
    {"CrashWater", "CrashTrigger", "Crash", true, {}},
    {"CrashWater", "Surface", "Untagged", false, {"MaterialOffsetChange"}},
    {"CrashPit", "CrashTrigger", "Crash", true, {}},
    {"CrashPit", "Edge/StripesNorth", "Untagged", false, {"MeshRenderer"}},
    {"CrashWater", "Edge/RimWest", "Untagged", false, {"MeshRenderer"}},
    {"DangerSign", "Warning", "Dangerahead", true, {}},
    {"DangerSign", "Board/Diamond", "Untagged", false, {"MeshRenderer"}},
    {"VehiclePickup", "", "GetVehicle", true, {"GetVehicle"}},
    {"OutOfBounds", "", "Crash", true, {}},
    {"CameraChange", "", "Camerachange", true, {}},
    {"Longview2", "", "Longview2", true, {}},
    {"Longview", "", "Longview", true, {}},
    {"TopView", "", "TopView", true, {}},
    {"NormalView", "", "NormalView", true, {}},
};

// Compares the exact registered name, so a type derived from the wanted one does not count.
bool HasComponent(const eng::Object& o, const std::string& type) {
    return std::ranges::any_of(o.components(), [&](const auto& c) { return c->type().name == type; });
}

TEST_F(CoursePieces, EveryPieceLoadsWithItsTagsCollidersAndComponents) {
    std::set<std::string> covered;
    for (const Part& p : kParts) {
        covered.insert(p.piece);
        eng::Object* root = Place(p.piece);
        ASSERT_NE(root, nullptr) << p.piece;
        eng::Object* o = At(root, p.path);
        ASSERT_NE(o, nullptr) << p.piece << "/" << p.path;
        const std::string where = std::string(p.piece) + "/" + p.path;
        EXPECT_EQ(o->tag, p.tag) << where;
        auto colliders = o->GetComponents<eng::Collider>();
        // Stops before front() is called on an empty list. A row that is not a trigger may lack a
        // collider here, unless its components name one.
        ASSERT_FALSE(p.trigger && colliders.empty()) << where << " has no volume";
        if (p.trigger) {
            EXPECT_TRUE(colliders.front()->isTrigger) << where;
            EXPECT_EQ(o->layer(), 2) << where << ": rays look through volumes";
        }
        for (const char* type : p.components)
            EXPECT_TRUE(HasComponent(*o, type)) << where << " lacks " << type;
        engine.Destroy(root);
    }
    // Every template on disk is in the table, and none logged an error.
    for (const auto& f : std::filesystem::directory_iterator(std::string(SD_ASSETS_DIR) + "/prefabs/course"))
        EXPECT_TRUE(covered.count(f.path().stem().string())) << f.path() << " is not checked";
    // Checked once for all the rows, since a template can load and still have logged an error.
    for (const auto& line : capture->Lines())
        EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
}

TEST_F(CoursePieces, TriggerVolumesAreInvisibleInPlay) {
    // The set drops repeated names, so a piece with several rows is placed once.
    std::set<std::string> pieces;
    for (const Part& p : kParts)
        pieces.insert(p.piece);
    for (const auto& piece : pieces) {
        eng::Object* root = Place(piece);
        // Runs a frame so that the components have started. Savepoint, for example, has a trigger
        // and a MeshRenderer on the same object, and that renderer must be off by now.
        Frames(1);
        for (auto* c : root->GetComponentsInChildren<eng::Collider>(true)) {
            if (!c->isTrigger) continue;
            // Looks at the trigger's own object only; a mesh on a child or parent may be drawn.
            auto* look = c->object().GetComponent<eng::MeshRenderer>();
            EXPECT_TRUE(!look || !look->enabled()) << piece << "/" << c->object().name << " is drawn";
        }
        engine.Destroy(root);
    }
}

TEST_F(CoursePieces, RampsAreDrivenWhereTheyAreDrawn) {
    for (const char* piece : {"Ramp", "LandingRamp"}) {
        eng::Object* ramp = Place(piece, {40, 0, 0});
        // Gives the physics world a frame to take in the new collider before rays are cast at it.
        Frames(1);
        const Vec3 size = ramp->transform().Find("Incline")->localScale();
        for (float share : {0.1f, 0.5f, 0.9f}) {
            // Walks from the low end at -size.z / 2 to the lip. A ramp 9 m long and 2.4 m high
            // gives z -3.6 and an expected height of 0.24 at a share of 0.1, and z 0 and 1.2 at
            // 0.5.
            const float z = -size.z / 2 + share * size.z;
            eng::RaycastHit hit;
            ASSERT_TRUE(world->Raycast({40, 10, z}, {0, -1, 0}, 20, eng::kAllLayers, hit))
                << piece << " " << z;
            EXPECT_NEAR(hit.point.y, share * size.y, 1e-3f) << piece << " at " << share << " of its length";
        }
        // The next ramp goes to the same place, so this one must be gone, or the rays could hit it
        // instead.
        engine.Destroy(ramp);
        Frames(1);
    }
}

TEST_F(CoursePieces, ACarDrivenAtTheRampLeavesItsLipFlying) {
    Ground();
    Place("Ramp", {0, 0, 10});  // from z 5.5 up to its lip at z 14.5, 2.4 m up
    // A box slides where a car rolls: without friction it keeps its speed the way wheels would.
    auto* car = Car({0, 0.72f, -10});
    car->GetComponent<eng::BoxCollider>()->friction = 0;
    car->velocity = {0, 0, 22};
    float highest = 0, landedAt = 0;
    bool flew = false;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        const Vec3 p = car->transform().position();
        highest = std::max(highest, p.y);
        // The lip is at z 14.5, so beyond 16 there is no ramp below, and a car on the ground would
        // have its centre at only 0.7.
        if (p.z > 16 && p.y > 2.8f) flew = true;
        // Keeps the first touchdown: 0.8 is just above the resting height of 0.7, and landedAt
        // stays 0 until then. Waiting for flew keeps the run-up before the ramp from counting.
        if (flew && p.y < 0.8f && landedAt == 0) landedAt = p.z;
    }
    EXPECT_TRUE(flew) << "highest " << highest;
    // A level car standing on the lip would have its centre at 2.4 + 0.7 = 3.1, so 3.5 means that
    // it rose further.
    EXPECT_GT(highest, 3.5f);
    EXPECT_GT(landedAt, 25) << "a jump, not a hop";
}

TEST_F(CoursePieces, MovingPlatformCarriesAVehicleToTheFarEnd) {
    eng::Object* platform = Place("MovingPlatform", {0, 5, 0});
    eng::Object* deck = At(platform, "Deck");
    // Starts with its underside at 5.1 and settles at 5.7, which puts the top of the deck at y 5.
    auto* car = Car({0, 5.8f, 0});
    RunSeconds(1);
    EXPECT_NEAR(car->transform().position().y, 5.7f, 0.05f) << "it stands on the deck";
    // What the vehicle's rule does on "MovingObj": ride under the trigger's parent and start it.
    car->transform().SetParent(&deck->transform(), true);
    At(platform, "Deck/MovingObj")->transform().parent()->object().GetComponent<moveObject2>()->move1();
    RunSeconds(5.5f);
    EXPECT_NEAR(deck->transform().position().z, 26, 1e-3f);
    EXPECT_NEAR(car->transform().position().z, 26, 0.3f) << "rode along";
    EXPECT_NEAR(car->transform().position().y, 5.7f, 0.1f) << "still on the deck";
}

TEST_F(CoursePieces, WallStandsUntilTriggeredAndGivesWayToACar) {
    Ground();
    eng::Object* wall = Place("BrickWall");
    auto* setup = At(wall, "Walltrigger")->GetComponent<Wallsetup>();
    // Needed before the fixed indexes below are used.
    ASSERT_EQ(setup->Allbricks.size(), 15u);
    // Bricks are listed column by column from the bottom: index 1 is one metre above index 0, and
    // index 3 starts the next column two metres along x. Fifteen bricks in columns of three make
    // five columns, so the last one is a top brick with its centre at 2.5.
    const Vec3 first = setup->Allbricks[0]->transform().localPosition();
    EXPECT_EQ(setup->Allbricks[1]->transform().localPosition() - first, (Vec3{0, 1, 0})) << "columns go up";
    EXPECT_EQ(setup->Allbricks[3]->transform().localPosition() - first, (Vec3{2, 0, 0})) << "rows go along x";
    setup->Enableallbricks();
    RunSeconds(1);
    // Taken after the loosened wall has had a second to settle, so that small shifts from settling
    // are not counted as knocked bricks.
    std::vector<Vec3> standing;
    for (auto& b : setup->Allbricks)
        standing.push_back(b->transform().position());
    EXPECT_NEAR(setup->Allbricks.back()->transform().position().y, 2.5f, 0.05f)
        << "a loose wall still stands";
    // At 15 m/s the 8 m to the wall take about half a second, which leaves a second for the bricks
    // to fall.
    auto* car = Car({0, 0.75f, -8});
    car->velocity = {0, 0, 15};
    RunSeconds(1.5f);
    int knocked = 0;
    for (std::size_t i = 0; i < standing.size(); ++i)
        knocked += (setup->Allbricks[i]->transform().position() - standing[i]).Length() > 0.5f;
    EXPECT_GE(knocked, 3) << "the car went through, and what stood on what it hit fell";
    EXPECT_GT(car->transform().position().z, 2);
}

TEST_F(CoursePieces, ReleasedBallRollsDownItsChuteAcrossTheRoad) {
    Ground();
    eng::Object* piece = Place("ReleasedSphere");
    auto* ball = At(piece, "Ball")->GetComponent<eng::Rigidbody>();
    RunSeconds(1);
    const Vec3 waiting = ball->transform().position();
    EXPECT_LT(waiting.x, -15) << "it waits off the road";
    At(piece, "SphereTrigger")->GetComponent<MovingSphere>()->EnableMovement();
    float crossedAt = -1;
    // Ends at the first frame beyond the middle of the road, or after 300 frames. If the ball
    // never gets there, crossedAt stays -1 and the lower limit below fails.
    for (int i = 0; i < 300 && crossedAt < 0; ++i) {
        Frames(1);
        // Takes off the second spent waiting, so the value counts from the release.
        if (ball->transform().position().x > 0) crossedAt = engine.time().time() - 1;
    }
    EXPECT_GT(crossedAt, 1.5f);
    EXPECT_LT(crossedAt, 5.0f);
    EXPECT_NEAR(ball->transform().position().z, waiting.z, 1.0f) << "straight across";
}

TEST_F(CoursePieces, PendulumSweepsTheWholeRoadAndMissesAtTheEnds) {
    eng::Object* pendulum = Place("Pendulum");
    eng::Object* ball = At(pendulum, "Pivot/Ball");
    // Starts above any height the ball should reach, so the first frame replaces it; left and
    // right start from the middle of the road.
    float lowest = 100, left = 0, right = 0;
    for (int i = 0; i < 200; ++i) {
        Frames(1);
        const Vec3 p = ball->transform().position();
        lowest = std::min(lowest, p.y);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
    }
    EXPECT_LT(left, -5.5f);
    EXPECT_GT(right, 5.5f);
    // This is the height of the ball's centre: with 1.2 m left below it, the ball has a radius of
    // 1.3. A car 1.4 high does not fit under it.
    EXPECT_NEAR(lowest, 2.5f, 0.05f) << "its bottom passes 1.2 m over the road";
}

TEST_F(CoursePieces, FallingCrateHangsUntilHit) {
    Ground();
    eng::Object* crate = Place("FallingCrate", {0, 6, 0});
    RunSeconds(1);
    EXPECT_NEAR(crate->transform().position().y, 6, 1e-3f);
    // Flies level at the height of the crate because its gravity is off. The 6 m between their
    // centres take at most half a second at 12 m/s, so about a second and a half is left for the
    // fall.
    auto* car = Car({0, 6, -6});
    car->useGravity = false;
    car->velocity = {0, 0, 12};
    RunSeconds(2);
    EXPECT_LT(crate->transform().position().y, 1.5f) << "it came down";
}

}  // namespace
}  // namespace props::test
