// Interpolated bodies: drawn poses between the last two steps in late updates, exact poses everywhere
// else.
#include <cmath>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace eng::test {
namespace {

constexpr float kFrame = 1.0f / 60;

// Notes where its object is in each frame's update (exact) and late update (drawn), by its transform
// and by its body.
struct PoseProbe : Component {
    std::vector<Vec3> updates, lates, bodyUpdates, bodyLates;
    void Update() override {
        updates.push_back(transform().position());
        bodyUpdates.push_back(GetComponent<Rigidbody>()->position());
    }
    void LateUpdate() override {
        lates.push_back(transform().position());
        bodyLates.push_back(GetComponent<Rigidbody>()->position());
    }
};

// A world without gravity and a box gliding along x at `speed` with nothing to slow it.
struct Glide : Headless {
    Glide(float speed, RigidbodyInterpolation mode) {
        PhysicsWorld::Install(engine).SetGravity({});
        Object* o = engine.CreateObject("Glider");
        o->transform().SetPosition({0, 5, 0});
        o->AddComponent<BoxCollider>();
        rb = o->AddComponent<Rigidbody>();
        rb->angularDrag = 0;
        rb->velocity = {speed, 0, 0};
        rb->interpolation = mode;
        probe = o->AddComponent<PoseProbe>();
    }
    void Frames(int n) { engine.RunFrames(n, kFrame); }
    Rigidbody* rb = nullptr;
    PoseProbe* probe = nullptr;
};

// Gaps between consecutive x values, from the `from`th on.
std::vector<float> Gaps(const std::vector<Vec3>& xs, std::size_t from) {
    std::vector<float> gaps;
    for (std::size_t i = from + 1; i < xs.size(); ++i)
        gaps.push_back(xs[i].x - xs[i - 1].x);
    return gaps;
}

TEST(Interpolation, ConstantSpeedIsDrawnEvenlyAt60FramesASecond) {
    Glide g(6, RigidbodyInterpolation::Interpolate);
    g.Frames(120);
    // Past the first step, every drawn frame is 6 m/s × 1/60 s further on.
    for (float gap : Gaps(g.probe->lates, 3))
        EXPECT_NEAR(gap, 0.1f, 1e-3f);
    // Updates see the exact pose: 0.12 m a step, and no step in one frame of six.
    int still = 0;
    for (float gap : Gaps(g.probe->updates, 3)) {
        EXPECT_TRUE(std::abs(gap) < 1e-4f || std::abs(gap - 0.12f) < 1e-3f) << gap;
        still += std::abs(gap) < 1e-4f;
    }
    EXPECT_GE(still, 18);
    // The body tells the same pose as the transform in each phase (a camera may follow either).
    EXPECT_EQ(g.probe->bodyLates, g.probe->lates);
    EXPECT_EQ(g.probe->bodyUpdates, g.probe->updates);
    // Between frames the exact pose is back; drawn at most one step behind it.
    EXPECT_EQ(g.rb->transform().position(), g.rb->position());
    float behind = g.probe->updates.back().x - g.probe->lates.back().x;
    EXPECT_GT(behind, 0.0f);
    EXPECT_LE(behind, 0.12f + 1e-4f);
}

TEST(Interpolation, WithoutItTheDrawnPoseStandsStillInOneFrameOfSix) {
    Glide g(6, RigidbodyInterpolation::None);
    g.Frames(120);
    int still = 0;
    for (float gap : Gaps(g.probe->lates, 3))
        still += std::abs(gap) < 1e-4f;
    EXPECT_GE(still, 18);  // the judder against a camera that moves every frame
}

TEST(Interpolation, ExactPathIsTheSameWithOrWithout) {
    // Drawing in between must give back every exact pose bit for bit, or physics would drift.
    auto run = [](RigidbodyInterpolation mode) {
        Headless h;
        PhysicsWorld::Install(h.engine);
        Object* ground = h.engine.CreateObject("Ground");
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->size = {100, 1, 100};
        Object* crate = h.engine.CreateObject("Crate");
        crate->transform().SetPosition({0, 3, 0});
        crate->AddComponent<BoxCollider>();
        auto* rb = crate->AddComponent<Rigidbody>();
        rb->mass = 10;
        rb->velocity = {4, 0, 2};
        rb->angularVelocity = {1, 2, 0.5f};
        rb->interpolation = mode;
        h.engine.RunFrames(200, kFrame);
        return std::pair{crate->transform().position(), crate->transform().rotation()};
    };
    auto with = run(RigidbodyInterpolation::Interpolate), without = run(RigidbodyInterpolation::None);
    EXPECT_EQ(with.first, without.first);
    EXPECT_EQ(with.second, without.second);
}

// Moves its object once, in the phase it is told, at a given frame.
struct Teleporter : Component {
    bool late = false;
    int atFrame = 30, frame = 0;
    Vec3 to{50, 5, 0};
    void Update() override {
        if (!late && ++frame == atFrame) transform().SetPosition(to);
    }
    void LateUpdate() override {
        if (late && ++frame == atFrame) transform().SetPosition(to);
    }
};

TEST(Interpolation, TeleportsAreDrawnWhereTheGamePutTheBody) {
    struct Case {
        const char* name;
        bool late;
    };
    for (const Case& c : {Case{"in an update", false}, Case{"in a late update", true}}) {
        SCOPED_TRACE(c.name);
        Glide g(6, RigidbodyInterpolation::Interpolate);
        g.rb->object().AddComponent<Teleporter>()->late = c.late;
        g.Frames(45);
        // No drawn frame lies between the old place and the new one, and it glides on from there.
        for (const Vec3& p : g.probe->lates)
            EXPECT_TRUE(p.x < 6.0f || p.x >= 50.0f) << p.x;
        EXPECT_GT(g.rb->transform().position().x, 51.0f);
    }
}

TEST(Interpolation, ABodyDisabledWhileDrawnKeepsItsExactPose) {
    struct Disabler : Component {
        int frame = 0;
        void LateUpdate() override {
            if (++frame == 20) GetComponent<Rigidbody>()->SetEnabled(false);
        }
    };
    Glide g(6, RigidbodyInterpolation::Interpolate);
    g.rb->object().AddComponent<Disabler>();
    g.Frames(25);
    const Vec3 exact = g.probe->updates[19];
    EXPECT_NE(g.probe->lates[19].x, exact.x);  // drawn elsewhere in that frame
    EXPECT_EQ(g.rb->transform().position(), exact);
}

}  // namespace
}  // namespace eng::test
