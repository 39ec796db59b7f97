// Triggers are told apart by overlap alone: every trigger shape against boxes, balls and meshes, shallow
// and deep, and a trigger sliding through a mesh from triangle to triangle.
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace eng::test {
namespace {

class TriggerOverlapTest : public PhysicsTest {
  public:
    // A trigger of the given shape, a metre tall, riding a kinematic body at `at`.
    EventProbe* Rider(const std::string& shape, Vec3 at) {
        Object* body = engine.CreateObject("Rider");
        body->transform().SetPosition(at);
        Body(body)->isKinematic = true;
        Object* zone = body->CreateChild("Zone");
        Collider* c = nullptr;
        if (shape == "box") {
            c = zone->AddComponent<BoxCollider>();  // 1 × 1 × 1
        } else if (shape == "sphere") {
            c = zone->AddComponent<SphereCollider>();  // radius 0.5
        } else {
            auto* capsule = zone->AddComponent<CapsuleCollider>();
            capsule->radius = 0.3f;
            capsule->height = 1;  // upright, half a metre below its centre
            c = capsule;
        }
        c->isTrigger = true;
        rider = body;
        return zone->AddComponent<EventProbe>();
    }
    // A mesh of 1 m squares over 8 × 8 m through the origin, rising `slope` metres a metre along x.
    void MeshGround(float slope = 0) {
        std::vector<Vec3> v;
        std::vector<std::uint32_t> idx;
        for (int z = 0; z <= 8; ++z)
            for (int x = 0; x <= 8; ++x)
                v.push_back({static_cast<float>(x - 4), slope * static_cast<float>(x - 4),
                             static_cast<float>(z - 4)});
        for (int z = 0; z < 8; ++z)
            for (int x = 0; x < 8; ++x) {
                auto a = static_cast<std::uint32_t>(z * 9 + x), b = a + 1, c = a + 9, d = c + 1;
                idx.insert(idx.end(), {a, c, b, b, c, d});
            }
        Object* o = engine.CreateObject("Ground");
        o->tag = "Ground";
        ASSERT_TRUE(o->AddComponent<MeshCollider>()->SetMesh(std::move(v), std::move(idx)));
    }
    Object* rider = nullptr;
};

TEST_F(TriggerOverlapTest, EveryShapeMeetsWhatItOverlapsAndNothingElse) {
    struct Target {
        const char* name;
        std::function<void(TriggerOverlapTest&)> make;  // its top at y = 0
    };
    const Target targets[] = {
        {"box",
         [](TriggerOverlapTest& t) {
             t.Ground(0, {8, 1, 8});
         }},
        {"ball",
         [](TriggerOverlapTest& t) {
             Object* o = t.engine.CreateObject("Ball");
             o->tag = "Ground";
             o->transform().SetPosition({0, -1, 0});
             o->AddComponent<SphereCollider>()->radius = 1;
         }},
        {"mesh", [](TriggerOverlapTest& t) { t.MeshGround(); }},
    };
    struct Depth {
        float bottom;  // of the trigger, against the target's top
        bool meets;
        bool meetsMesh;  // a mesh is a surface: what lies wholly under it does not touch it
    };
    // Apart by more than the shapes' margins; just in; sunk to its middle; wholly under the top.
    const Depth depths[] = {
        {0.15f, false, false}, {-0.05f, true, true}, {-0.5f, true, true}, {-1.2f, true, false}};
    for (const Target& target : targets)
        for (const char* shape : {"box", "sphere", "capsule"})
            for (const Depth& d : depths) {
                SCOPED_TRACE(std::string(shape) + " on a " + target.name + ", bottom at " +
                             std::to_string(d.bottom));
                target.make(*this);
                EventProbe* probe = Rider(shape, {0.2f, d.bottom + 0.5f, 0.1f});
                Frames(2);
                const bool meets = std::string(target.name) == "mesh" ? d.meetsMesh : d.meets;
                EXPECT_EQ(probe->events,
                          meets ? std::vector<std::string>{"enter Ground"} : std::vector<std::string>{});
                engine.DestroySceneObjects();
                Frames(1);
            }
}

TEST_F(TriggerOverlapTest, ABoxOverASlopeMeetsItOnlyWhereTheyCross) {
    // Within the bounds of the slope's triangles either way: only the slope itself tells.
    struct Case {
        float height;  // of the box's centre over the origin
        bool meets;
    };
    for (const Case& c : {Case{1.2f, false}, Case{0.6f, true}}) {
        SCOPED_TRACE(c.height);
        MeshGround(0.5f);
        EventProbe* probe = Rider("box", {0, c.height, 0});
        Frames(2);
        EXPECT_EQ(probe->events,
                  c.meets ? std::vector<std::string>{"enter Ground"} : std::vector<std::string>{});
        engine.DestroySceneObjects();
        Frames(1);
    }
}

TEST_F(TriggerOverlapTest, ASlideThroughAMeshIsOneStay) {
    // From triangle to triangle under the surface, then lifted clear: one enter, one exit.
    MeshGround();
    EventProbe* probe = Rider("box", {-3.5f, 0.2f, 0.3f});
    for (int i = 0; i < 70; ++i) {
        rider->transform().Translate({0.1f, 0, 0.02f}, Space::World);
        Frames(1);
    }
    EXPECT_EQ(probe->events, std::vector<std::string>{"enter Ground"});
    rider->transform().Translate({0, 2, 0}, Space::World);
    Frames(2);
    EXPECT_EQ(probe->events, (std::vector<std::string>{"enter Ground", "exit Ground"}));
}

}  // namespace
}  // namespace eng::test
