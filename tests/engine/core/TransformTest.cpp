// World values kept between changes: every change above a transform must reach it.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/EngineFixture.h"

using namespace eng;

namespace {

// Compares each axis with a fixed tolerance of 1e-4, room for the rounding that builds up over a
// chain of float products.
void ExpectNear(Vec3 a, Vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

// The world point of a local point, composed by hand from every local pose up the chain.
Vec3 Composed(const Transform& t, Vec3 p) {
    // Works from the given transform up to the root, scaling, then turning, then moving at each
    // level; another order would give another point. It reads local values only, so a stale world
    // value cannot slip into the expected result. For the leaf's origin, the leaf gives {1, 0, 0},
    // the middle scales it to {2, 0, 0}, its turn about x leaves that alone, and its position
    // makes it {2, 1, 2}, which the root then turns and moves.
    for (const Transform* at = &t; at; at = at->parent())
        p = at->localPosition() + at->localRotation() * Scale(at->localScale(), p);
    return p;
}

class TransformTest : public eng::test::EngineFixture {
  public:
    // root / middle / leaf, each turned, moved and scaled, every world value read once already.
    void SetUp() override {
        root = engine.CreateObject("root");
        middle = root->CreateChild("middle");
        leaf = middle->CreateChild("leaf");
        root->transform().SetLocalPosition({1, 2, 3});
        root->transform().SetLocalRotation(Quat::Euler(0, 90, 0));
        middle->transform().SetLocalPosition({0, 1, 2});
        middle->transform().SetLocalScale({2, 1, 0.5f});
        middle->transform().SetLocalRotation(Quat::Euler(30, 0, 0));
        leaf->transform().SetLocalPosition({1, 0, 0});
        // Reading the world values makes each transform work them out and keep them. Without this
        // a change would have nothing outdated to replace, and a missed update could go unnoticed.
        for (Object* o : {root, middle, leaf})
            (void)o->transform().position(), (void)o->transform().lossyScale();
    }
    Object *root = nullptr, *middle = nullptr, *leaf = nullptr;
};

TEST_F(TransformTest, EveryChangeAboveReachesTheLeaf) {
    struct Case {
        const char* name;
        std::function<void(TransformTest&)> change;
    };
    const Case cases[] = {
        {"the root moves",
         [](TransformTest& t) {
             t.root->transform().SetPosition({-5, 0, 7});
         }},
        {"the root turns",
         [](TransformTest& t) {
             t.root->transform().Rotate({0, 45, 0});
         }},
        {"the middle is scaled",
         [](TransformTest& t) {
             t.middle->transform().SetLocalScale({1, 3, 1});
         }},
        {"the middle moves and turns at once",
         [](TransformTest& t) {
             t.middle->transform().SetPositionAndRotation({4, 4, 4}, Quat::Euler(0, 0, 60));
         }},
        {"the leaf is moved under a new parent keeping its world pose",
         [](TransformTest& t) {
             Object* other = t.engine.CreateObject("other");
             other->transform().SetLocalPosition({10, 0, 0});
             other->transform().SetLocalScale({3, 3, 3});
             (void)other->transform().position();
             // Must be read before SetParent, as it is the pose the move has to keep.
             Vec3 before = t.leaf->transform().position();
             t.leaf->transform().SetParent(&other->transform());
             ExpectNear(t.leaf->transform().position(), before, "kept across the move");
             // Moves the new parent after the switch, so the leaf has to follow its new chain and
             // not just hold the kept pose.
             other->transform().Translate({0, 5, 0}, Space::World);
         }},
    };
    for (const Case& c : cases) {
        // The test framework has already called this once, so the first case builds a second tree
        // beside the first. The members point at the newest tree, and the destroy at the loop's
        // end clears everything for the next case.
        SetUp();
        c.change(*this);
        const Transform& t = leaf->transform();
        ExpectNear(t.position(), Composed(t, {}), c.name);
        ExpectNear(t.TransformPoint({0.5f, -1, 2}), Composed(t, {0.5f, -1, 2}), c.name);
        Quat q = t.localRotation();
        Vec3 s = t.localScale();
        // Turns and scales are gathered separately: each parent's turn goes on the left, and
        // scales multiply axis by axis with no regard to the turns between them, which is what
        // lossyScale is held to.
        for (const Transform* at = t.parent(); at; at = at->parent())
            q = at->localRotation() * q, s = Scale(at->localScale(), s);
        ExpectNear(t.forward(), q * Vec3::Forward(), c.name);
        ExpectNear(t.lossyScale(), s, c.name);
        // Setting a world position under the changed parents lands there.
        leaf->transform().SetPosition({3, -2, 1});
        ExpectNear(leaf->transform().position(), {3, -2, 1}, c.name);
        engine.DestroySceneObjects();
    }
}

}  // namespace
