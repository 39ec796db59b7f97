/*
 * Checks props whose size, angle, position or texture offset changes with time, and one that lets
 * a physics ball go. Each test builds its objects, runs the engine to chosen moments and compares
 * the values there, often midway as well as at the end to pin the shape of the motion. Expected
 * times leave room for the frame in which a component starts. Where cases loop, the game clock
 * runs on from one case to the next.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/props/DummyScript.h"
#include "game/props/MaterialOffsetChange.h"
#include "game/props/MovingSphere.h"
#include "game/props/PingPong.h"
#include "game/props/RotateAngle.h"
#include "game/props/ScaleObj.h"
#include "tests/game/props/PropsFixture.h"

namespace props::test {
namespace {

using eng::Vec3;

class Pulses : public PropsFixture {};

TEST_F(Pulses, PingPongPulsesFromItsOwnSizeAfterEachShow) {
    eng::Object* badge = Make("Badge");
    auto* p = badge->AddComponent<PingPong>();
    RunSeconds(0.98f);
    EXPECT_FLOAT_EQ(badge->transform().localScale().x, 1) << "waits startAfter";
    // The total is now 1.32 s: about 1.02 s until the leg begins and 0.3 s for growing from 1 to
    // 1.3. Only x and y grow.
    RunSeconds(0.34f);  // one leg of 0.3 s from the frame after 1 s
    EXPECT_NEAR(badge->transform().localScale().x, 1.3f, 1e-3f);
    EXPECT_NEAR(badge->transform().localScale().y, 1.3f, 1e-3f);
    EXPECT_FLOAT_EQ(badge->transform().localScale().z, 1);
    // Hidden half-grown, shown again: the next pulse still peaks at 1.3 times the badge's own size.
    RunSeconds(0.1f);
    badge->SetActive(false);
    badge->SetActive(true);
    // Showing the badge starts the wait afresh, so the peak comes after a full startAfter and one
    // leg, plus a frame. Had the pulse taken a leftover scale such as 1.2 as its base, it would
    // peak at 1.2 * 1.3 = 1.56.
    RunSeconds(p->startAfter + p->time + 0.02f);
    EXPECT_NEAR(badge->transform().localScale().x, 1.3f, 1e-3f);
    RunSeconds(p->time);
    EXPECT_NEAR(badge->transform().localScale().x, 1.0f, 1e-3f);
}

TEST_F(Pulses, ScaleObjBreathesBetweenNineTenthsAndItsSize) {
    eng::Object* sign = Make("Sign");
    sign->transform().SetLocalScale({1, 1, 2});
    sign->AddComponent<ScaleObj>();
    Frames(1);
    // The first frame already puts x and y at nine tenths of their size, while z keeps its 2. From
    // there each leg lasts one second: 0.95 halfway, 1.0 at its end, and 0.9 again a second later.
    EXPECT_EQ(sign->transform().localScale(), (Vec3{0.9f, 0.9f, 2}));
    RunSeconds(0.5f);
    EXPECT_NEAR(sign->transform().localScale().x, 0.95f, 1e-3f) << "linear";
    RunSeconds(0.5f);
    EXPECT_NEAR(sign->transform().localScale().y, 1.0f, 1e-3f);
    RunSeconds(1.0f);
    EXPECT_NEAR(sign->transform().localScale().x, 0.9f, 1e-3f);
}

TEST_F(Pulses, RotateAngleTurnsToWorldAnglesWhenAsked) {
    eng::Object* stand = Make("Stand", {0, 30, 0});
    eng::Object* ring = Make("Ring", {}, stand);
    auto* r = ring->AddComponent<RotateAngle>();
    // This is a world angle, although the ring's parent is turned by 30. The ring therefore turns
    // 60 degrees, from 30 to 90; taken as a local angle it would end at 120.
    r->angleY = 90;
    RunSeconds(0.5f);
    EXPECT_LT(eng::Angle(ring->transform().rotation(), eng::Quat::Euler(0, 30, 0)), 1e-3f)
        << "untouched until asked";
    r->RotateObj();
    RunSeconds(0.16f);
    // After 0.16 s of a 0.3 s turn the ring has covered 60 * 0.16 / 0.3 = 32 degrees and stands at
    // 62.
    EXPECT_NEAR(ring->transform().eulerAngles().y, 30 + 60 * 0.16f / 0.3f, 0.1f) << "linear";
    RunSeconds(0.2f);
    EXPECT_LT(eng::Angle(ring->transform().rotation(), eng::Quat::Euler(0, 90, 0)), 1e-3f);
}

TEST_F(Pulses, DummyScriptSlidesItsObjectsOutOneAfterAnother) {
    // An empty slot keeps the timing of the objects after it.
    for (bool gap : {false, true}) {
        eng::Object* holder = Make("Holder");
        // B exists in both rounds. In the round with a gap its slot holds null, so B must stay put
        // while C still sets off between 0.16 s and 0.26 s, not earlier.
        eng::Object* items[3] = {Make("A", {}, holder), Make("B", {}, holder), Make("C", {}, holder)};
        auto* d = holder->AddComponent<DummyScript>();
        for (int i = 0; i < 3; ++i)
            d->obj.push_back(gap && i == 1 ? nullptr : items[i]);
        struct Sample {
            float at;
            bool moved[3];
        } samples[] = {
            {0.06f, {true, false, false}}, {0.16f, {true, true, false}}, {0.26f, {true, true, true}}};
        float now = 0;
        for (const Sample& s : samples) {
            RunSeconds(s.at - now);
            now = s.at;
            for (int i = 0; i < 3; ++i) {
                const bool expected = s.moved[i] && !(gap && i == 1);
                // Any clear step to the left counts as having set off; how far each object has
                // come is left open until the final check at -300.
                EXPECT_EQ(items[i]->transform().localPosition().x < -1e-3f, expected)
                    << "object " << i << " at " << s.at << (gap ? " with a gap" : "");
            }
        }
        RunSeconds(1);
        EXPECT_FLOAT_EQ(items[2]->transform().localPosition().x, -300);
        engine.Destroy(holder);
        Frames(1);
    }
}

TEST_F(Pulses, MaterialOffsetScrollsOneAxisWithTheGameClock) {
    struct Case {
        bool x, y, downToTop;
        // When both axes are on, x scrolls and y keeps its set offset. The values 1 and -1 act as
        // markers for the scrolling axis, forwards and backwards; other values are compared as
        // they are.
        eng::Vec2 offset;  // after 2 s at 0.5 a second, from (0.25, 0.75)
    } cases[] = {{true, true, false, {1, 0.75f}},
                 {false, true, false, {0.25f, 1}},
                 {false, true, true, {0.25f, -1}},
                 {false, false, false, {0.25f, 0.75f}}};
    RunSeconds(2);
    for (const Case& c : cases) {
        eng::Object* belt = Make("Belt");
        belt->AddComponent<eng::MeshFilter>();
        auto* look = belt->AddComponent<eng::MeshRenderer>();
        auto* m = belt->AddComponent<MaterialOffsetChange>();
        m->Xaxis = c.x, m->Yaxis = c.y, m->DownToTop = c.downToTop;
        m->Xoffset = 0.25f, m->Yoffset = 0.75f;
        Frames(1);
        // Read after the frame because the clock keeps running between cases. Each belt is one
        // frame old yet must show t * 0.5, about 1 at 2 s, so the scroll follows the game clock,
        // not the belt's age, and replaces the set offset instead of adding to it.
        const float t = engine.time().time();
        const eng::Vec2 expected{c.offset.x == 1 ? t * 0.5f : c.offset.x,
                                 c.offset.y == 1 ? t * 0.5f : (c.offset.y == -1 ? -t * 0.5f : c.offset.y)};
        EXPECT_NEAR(look->material.GetTextureOffset("_MainTex").x, expected.x, 1e-4f)
            << c.x << c.y << c.downToTop;
        EXPECT_NEAR(look->material.GetTextureOffset("_MainTex").y, expected.y, 1e-4f)
            << c.x << c.y << c.downToTop;
        engine.Destroy(belt);
    }
}

TEST_F(Pulses, MovingSphereHoldsItsBallUntilReleased) {
    eng::PhysicsWorld::Install(engine);
    eng::Object* ground = Make("Ground");
    // A box 1 high centred at -0.5 has its top at y = 0, so the ball comes to rest with its centre
    // one radius up, at 0.5.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<eng::BoxCollider>()->size = {50, 1, 50};
    eng::Object* ball = Make("Ball");
    ball->transform().SetPosition({0, 5, 0});
    ball->AddComponent<eng::SphereCollider>();
    auto* body = ball->AddComponent<eng::Rigidbody>();
    // A kinematic body ignores gravity, which keeps the ball at 5 for the first second.
    body->isKinematic = true;
    auto* release = Make("Trigger")->AddComponent<MovingSphere>();
    Make("Unwired")->AddComponent<MovingSphere>()->EnableMovement();  // no ball: nothing happens
    RunSeconds(1);
    EXPECT_FLOAT_EQ(ball->transform().position().y, 5);
    release->SphereObstacle = body;
    release->EnableMovement();
    RunSeconds(1.5f);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.05f) << "fell to the ground";
}

}  // namespace
}  // namespace props::test
