// The world looks only at what changed each step: these are the changes it must not miss.
#include <functional>

#include "tests/engine/physics/PhysicsFixture.h"

namespace eng::test {
namespace {

// Where a ray straight down through x, z first meets something on the given layers; -100 for nothing.
float HitHeight(PhysicsWorld& world, float x, float z, int layers = kAllLayers) {
    RaycastHit hit;
    // The ray runs from y 50 down to y -50, so -100 can never be the height of a real hit.
    // Triggers are ignored, so only solid colliders count.
    if (!world.Raycast({x, 50, z}, {0, -1, 0}, 100, layers, hit, QueryTriggerInteraction::Ignore))
        return -100;
    return hit.point.y;
}

TEST_F(PhysicsTest, RestingCollidersFollowEveryChangeThatReachesThem) {
    struct Case {
        const char* name;
        std::function<void(PhysicsTest&, Object* root, Object* prop)> change;
        // x and z say where the ray goes down, y is the height it must find.
        Vec3 top;  // where the prop's top is found then
        int layers = kAllLayers;
    };
    const Case cases[] = {
        {"its grandparent moves",
         [](PhysicsTest&, Object* root, Object*) {
             root->transform().SetPosition({20, 0, 0});
         },
         {20, 1, 0}},
        {"its parent is scaled",
         [](PhysicsTest&, Object* root, Object*) {
             root->transform().GetChild(0)->SetLocalScale({1, 3, 1});  // the top goes up to 3 m
         },
         {0, 3, 0}},
        {"it moves under another parent",
         [](PhysicsTest& t, Object*, Object* prop) {
             Object* other = t.engine.CreateObject("Other");
             other->transform().SetPosition({-15, 0, 0});
             // With false the prop keeps its local pose, so its centre lands at (-15, 0.5, 0) and
             // its top at 1.
             prop->transform().SetParent(&other->transform(), false);
         },
         {-15, 1, 0}},
        {"it goes under a kinematic body that then moves",
         [](PhysicsTest& t, Object*, Object* prop) {
             Object* lift = t.engine.CreateObject("Lift");
             t.Body(lift)->isKinematic = true;
             // A frame on each side of the reparenting lets the world take in the lift first, then
             // the prop under it. The move that follows is thus made by a body that already
             // carries the collider.
             t.Frames(1);
             prop->transform().SetParent(&lift->transform(), true);
             t.Frames(1);
             lift->transform().SetPosition({0, 0, 12});
         },
         {0, 1, 12}},
        {"its layer changes",
         [](PhysicsTest&, Object*, Object* prop) { prop->SetLayer(9); },
         {0, 1, 0},
         1 << 9},
    };
    for (const Case& c : cases) {
        // Props / Group / Prop, a 1 m box resting on nothing, read by the world before the change.
        Object* root = engine.CreateObject("Props");
        Object* group = root->CreateChild("Group");
        Object* prop = group->CreateChild("Prop");
        prop->transform().SetLocalPosition({0, 0.5f, 0});
        prop->AddComponent<BoxCollider>()->size = {1, 1, 1};
        Frames(2);
        // The centre is at 0.5 and half the box is 0.5, so the top is at 1. Without this check
        // before the change, a world that first read the prop afterwards would pass too.
        ASSERT_NEAR(HitHeight(*world, 0, 0), 1, 0.02f) << c.name;
        c.change(*this, root, prop);
        Frames(1);
        EXPECT_NEAR(HitHeight(*world, c.top.x, c.top.z, c.layers), c.top.y, 0.02f) << c.name;
        // The scaled and relayered props stay above the origin, so only the cases that move away
        // can expect nothing there.
        if (c.top.x != 0 || c.top.z != 0) {
            EXPECT_EQ(HitHeight(*world, 0, 0), -100) << c.name << ": nothing left behind";
        }
        if (c.layers != kAllLayers) {
            EXPECT_EQ(HitHeight(*world, 0, 0, 1), -100) << c.name << ": off its old layer";
        }
        engine.DestroySceneObjects();
        Frames(1);
    }
}

TEST_F(PhysicsTest, ASleepingBodyWokenByTheGameTakesItsEdits) {
    Ground();
    Object* box = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = Body(box, 10);
    RunSeconds(3);
    ASSERT_TRUE(rb->IsSleeping());
    // A collider edited while asleep: the body wakes and stands on the taller box.
    box->GetComponent<BoxCollider>()->size = {1, 3, 1};
    // The centre is still at 0.5, so the taller box reaches from -1 to 2, a metre into the ground.
    // The awake body must be pushed up until its centre is at 1.5, half of 3.
    rb->WakeUp();
    RunSeconds(3);
    EXPECT_NEAR(box->transform().position().y, 1.5f, 0.05f);
    // Moved by the game while asleep: it falls from there.
    RunSeconds(1);
    ASSERT_TRUE(rb->IsSleeping());
    // No WakeUp here: setting the position must be enough to wake the body.
    box->transform().SetPosition({5, 6, 0});
    Frames(5);
    EXPECT_LT(box->transform().position().y, 6.0f);
    EXPECT_FALSE(rb->IsSleeping());
    RunSeconds(3);
    EXPECT_NEAR(box->transform().position().y, 1.5f, 0.05f);
    EXPECT_NEAR(box->transform().position().x, 5, 0.05f);
}

TEST_F(PhysicsTest, DestroyingDuringATriggerEventIsSafe) {
    // Who the zone's or the visitor's enter handler destroys.
    enum Target { Visitor, Zone, Both };
    struct Case {
        const char* name;
        bool byZone;
        Target target;
    };
    const Case cases[] = {
        {"the zone destroys the visitor", true, Visitor},
        {"the zone destroys itself", true, Zone},
        {"the visitor destroys itself", false, Visitor},
        {"the visitor destroys the zone and itself", false, Both},
    };
    struct Destroyer : Component {
        std::vector<Ref<Object>> doomed;
        // Points to a counter in the test, since the component may be destroyed along with its
        // object before the count is read.
        int* enters = nullptr;
        void OnTriggerEnter(Collider&) override {
            ++*enters;
            for (auto& o : doomed)
                engine().Destroy(o.get());
        }
    };
    for (const Case& c : cases) {
        Object* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, "Ring");
        zone->GetComponent<BoxCollider>()->isTrigger = true;
        auto* zoneProbe = zone->AddComponent<EventProbe>();
        Object* visitor = Box("Visitor", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, "Player");
        Body(visitor)->isKinematic = true;
        // Raw pointers can't tell whether their object is gone; these turn false once it is.
        Ref<Object> zoneRef(zone), visitorRef(visitor);
        int enters = 0;
        auto* destroyer = (c.byZone ? zone : visitor)->AddComponent<Destroyer>();
        destroyer->enters = &enters;
        // Visitor gives {visitor}, Zone gives {zone}, and Both gives the visitor first, then the
        // zone. In that last case the handler destroys its own object before going on to the
        // other.
        if (c.target != Zone) destroyer->doomed.push_back(visitor);
        if (c.target != Visitor) destroyer->doomed.push_back(zone);
        if (c.byZone && c.target == Zone) destroyer->doomed = {zone};
        Frames(3);
        EXPECT_EQ(enters, 1) << c.name;
        EXPECT_EQ(static_cast<bool>(visitorRef), c.target == Zone) << c.name;
        EXPECT_EQ(static_cast<bool>(zoneRef), c.target == Visitor) << c.name;
        // The probe lives on the zone, so its events can be read only while the zone exists.
        if (zoneRef) {
            // A visitor destroyed inside its own enter event must still be reported as leaving.
            EXPECT_EQ(zoneProbe->events, (std::vector<std::string>{"enter Player", "exit Player"})) << c.name;
            // The zone still works for the next visitor.
            Object* next = Box("Next", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, "Player");
            Body(next)->isKinematic = true;
            Frames(2);
            // Enter, exit, then enter for the new visitor. The destroyer on the zone runs again
            // here, but its list names only the first visitor, so the new one stays and no second
            // exit follows.
            EXPECT_EQ(zoneProbe->events.size(), 3u) << c.name;
        }
        engine.DestroySceneObjects();
        Frames(1);
    }
}

}  // namespace
}  // namespace eng::test
