// A step refreshes the bounds of what may move only: the thousands of static props of a course keep
// theirs. These are the things that move all the same; each must be found where it went by the bounds
// Bullet keeps, by rays and by contacts.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace eng::test {
namespace {

// Carries its object from `from` to `to` over `steps` physics steps, then holds it there.
struct Carrier : Component {
    Vec3 from, to;
    int steps = 25, done = 0;
    void FixedUpdate() override {
        if (done >= steps) return;
        ++done;
        float t = static_cast<float>(done) / static_cast<float>(steps);
        transform().SetPosition(from + (to - from) * t);
    }
};

// Where a ray straight down through x, z first meets a solid; -100 for nothing.
float HitHeight(PhysicsWorld& world, float x, float z) {
    RaycastHit hit;
    if (!world.Raycast({x, 50, z}, {0, -1, 0}, 100, kAllLayers, hit, QueryTriggerInteraction::Ignore))
        return -100;
    return hit.point.y;
}

// The bounds Bullet keeps for the object posed at `centre`, if there is one.
const btBroadphaseProxy* ProxyAt(PhysicsWorld& world, Vec3 centre) {
    const auto& objects = world.bullet().getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btVector3& o = objects[i]->getWorldTransform().getOrigin();
        if ((Vec3{o.x(), o.y(), o.z()} - centre).Length() < 0.05f) return objects[i]->getBroadphaseHandle();
    }
    return nullptr;
}

bool Inside(const btBroadphaseProxy& p, Vec3 v) {
    return v.x >= p.m_aabbMin.x() && v.x <= p.m_aabbMax.x() && v.y >= p.m_aabbMin.y() &&
           v.y <= p.m_aabbMax.y() && v.z >= p.m_aabbMin.z() && v.z <= p.m_aabbMax.z();
}

TEST_F(PhysicsTest, WhatMovesAmongManyStaticsIsFoundWhereItWent) {
    struct Case {
        const char* name;
        std::function<Object*(PhysicsTest&)> make;  // the thing, at `from`, tagged "Moved"
        Vec3 from, to;                              // its centre before and after
        float top;                                  // the height of its top after
    };
    const Vec3 size{2, 0.5f, 2};
    auto slab = [size](PhysicsTest& t, Vec3 from, Vec3 to) {
        Object* o = t.Box("Slab", from, size, "Moved");
        auto* carrier = o->AddComponent<Carrier>();
        carrier->from = from;
        carrier->to = to;
        return o;
    };
    const Case cases[] = {
        {"a platform (a kinematic body) that shuttles",
         [&](PhysicsTest& t) {
             Object* o = slab(t, {0, 2, 0}, {8, 2, 0});
             t.Body(o)->isKinematic = true;
             return o;
         },
         {0, 2, 0},
         {8, 2, 0},
         2.25f},
        {"a static slab that a script moves",
         [&](PhysicsTest& t) {
             return slab(t, {0, 2, 0}, {8, 2, 0});
         },
         {0, 2, 0},
         {8, 2, 0},
         2.25f},
        {"a crate that hung still until it was let fall",
         [](PhysicsTest& t) {
             Object* crate = t.Box("Crate", {0, 3, 0}, {1, 1, 1}, "Moved");
             t.Frames(5);  // a static piece first, among the fixed ones
             t.Body(crate, 20);
             return crate;
         },
         {0, 3, 0},
         {0, 0.5f, 0},
         1.0f},
    };
    for (const Case& c : cases) {
        Ground();
        // A course's worth of props that never move, away from the action.
        for (int i = 0; i < 600; ++i)
            Box("Prop", {static_cast<float>(i % 30) * 3 - 45, 0.5f, 40 + static_cast<float>(i / 30) * 3},
                {1, 1, 1});
        Frames(5);
        c.make(*this);
        RunSeconds(4);  // moved, and come to rest
        const btBroadphaseProxy* proxy = ProxyAt(*world, c.to);
        ASSERT_NE(proxy, nullptr) << c.name;
        EXPECT_TRUE(Inside(*proxy, c.to)) << c.name << ": its bounds moved with it";
        EXPECT_FALSE(Inside(*proxy, c.from)) << c.name << ": its bounds left where it was";
        EXPECT_NEAR(HitHeight(*world, c.to.x, c.to.z), c.top, 0.02f) << c.name << ": a ray finds it";
        if (c.to.x != c.from.x) {
            EXPECT_NEAR(HitHeight(*world, c.from.x, c.from.z), 0, 0.02f) << c.name << ": nothing left behind";
        }
        // A ball dropped on it lands on it.
        Object* ball = engine.CreateObject("Ball");
        ball->transform().SetPosition({c.to.x + 0.2f, c.top + 2, c.to.z});
        ball->AddComponent<SphereCollider>()->radius = 0.25f;
        Body(ball, 1);
        auto* probe = ball->AddComponent<EventProbe>();
        RunSeconds(3);
        EXPECT_EQ(probe->events, (std::vector<std::string>{"hit Moved"})) << c.name;
        EXPECT_NEAR(ball->transform().position().y, c.top + 0.25f, 0.05f) << c.name << ": it rests on top";
        engine.DestroySceneObjects();
        Frames(1);
    }
}

// Contacts are solved in the order of the objects, not in the order the broadphase found them: a pile
// falls the same way whatever else the course holds, props placed before it or none.
TEST_F(PhysicsTest, APileFallsTheSameWayWithPropsElsewhere) {
    auto fall = [this](int props) {
        for (int i = 0; i < props; ++i)
            Box("Prop", {static_cast<float>(i % 40) * 3 - 60, 0.5f, -50 - static_cast<float>(i / 40) * 3},
                {1, 1, 1});
        Ground();
        std::vector<Object*> pile;
        for (int row = 0; row < 6; ++row)
            for (int col = 0; col < 4; ++col) {
                Object* brick = Box("Brick",
                                    {static_cast<float>(col) * 1.02f + 0.5f * (row % 2),
                                     0.25f + static_cast<float>(row) * 0.5f, 0},
                                    {1, 0.5f, 0.5f});
                Body(brick, 2);
                pile.push_back(brick);
            }
        Object* ball = engine.CreateObject("Ball");
        ball->transform().SetPosition({-6, 1.5f, 0.1f});
        ball->AddComponent<SphereCollider>()->radius = 0.5f;
        Body(ball, 30)->velocity = {12, 0, 0};
        RunSeconds(3);
        std::vector<Vec3> at;
        for (Object* brick : pile)
            at.push_back(brick->transform().position());
        engine.DestroySceneObjects();
        Frames(1);
        return at;
    };
    const std::vector<Vec3> alone = fall(0);
    float spread = 0;
    for (const Vec3& p : alone)
        spread = std::max(spread, std::fabs(p.x - alone.front().x) + std::fabs(p.y - alone.front().y));
    ASSERT_GT(spread, 1.0f) << "the ball knocked the pile about";
    for (int props : {300, 2000}) {
        const std::vector<Vec3> among = fall(props);
        ASSERT_EQ(among.size(), alone.size());
        for (std::size_t i = 0; i < alone.size(); ++i)
            EXPECT_EQ(among[i], alone[i]) << "brick " << i << " with " << props << " props";
    }
}

}  // namespace
}  // namespace eng::test
