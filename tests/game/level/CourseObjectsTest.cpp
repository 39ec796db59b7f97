/*
 * Checks the objects that furnish a course: a brick wall that is built and later knocked down, a
 * box that breaks, a save point that hides its mesh and a crate that hangs until it is hit. The
 * wall tests follow one list: CreateWall copies a template brick and enters the copies in a
 * Wallsetup's Allbricks, and Enableallbricks later releases what the list holds. Some tests call
 * these methods directly and read the fields; where something has to fall or be struck, the
 * physics world runs for a while.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/CreateWall.h"
#include "game/level/Parachute.h"
#include "game/level/PlayEffects.h"
#include "game/level/Wallsetup.h"
#include "game/level/savePointCube.h"
#include "tests/support/EngineFixture.h"

namespace {

using eng::Vec3;

class CourseObjects : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() { eng::RunRegistrations(); }
    void SetUp() override { eng::PhysicsWorld::Install(engine); }

    // A hidden brick template of the given scale, kinematic like every brick of a standing wall.
    eng::Object* Brick(Vec3 scale) {
        eng::Object* b = engine.CreateObject("Brick");
        // The scale doubles as the spacing of the wall, and the turn of 5 degrees is there to be
        // found again on the copies.
        b->transform().SetLocalScale(scale);
        b->transform().SetEulerAngles({0, 0, 5});
        b->AddComponent<eng::BoxCollider>();
        b->AddComponent<eng::Rigidbody>()->isKinematic = true;
        // The template itself stays inactive, while the bricks copied from it are expected to be
        // active.
        b->SetActive(false);
        return b;
    }
    std::vector<Vec3> Positions(const Wallsetup& setup) const {
        std::vector<Vec3> out;
        // Keeps the order of the list and follows each entry without a check, so it must not be
        // used on a list with a null in it.
        for (auto& r : setup.Allbricks)
            out.push_back(r->transform().position());
        return out;
    }
    bool Logged(eng::LogLevel level, std::string_view part) const {
        return std::ranges::any_of(capture->Lines(), [&](const auto& l) {
            return l.level == level && l.text.find(part) != std::string::npos;
        });
    }
};

TEST_F(CourseObjects, WallRowsRunAlongXAndColumnsUpYOneBrickScaleApart) {
    auto* setup = engine.CreateObject("Walltrigger")->AddComponent<Wallsetup>();
    setup->Allbricks.push_back(nullptr);  // an earlier wall's list is replaced
    auto* builder = engine.CreateObject("WallBuilder")->AddComponent<CreateWall>();
    builder->Rows = 3;
    builder->Columns = 2;
    builder->Wallobj = Brick({2, 1, 1});
    builder->_wallsetupref = setup;
    // The flag is a request: the next frame builds the wall and clears it, so the second frame
    // further down must not add another six bricks.
    builder->Createwallnow = true;
    Frames(1);
    EXPECT_FALSE(builder->Createwallnow);
    // Brick (row, column) stands at (2 * row, column, 0), the steps being the template's scale in
    // x and y. The list runs through the columns of a row first, so it ends with row 2, column 1
    // at (4, 1, 0).
    const std::vector<Vec3> expected = {{0, 0, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}, {4, 0, 0}, {4, 1, 0}};
    EXPECT_EQ(Positions(*setup), expected);
    eng::Object* wall = engine.Find("Wall");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->transform().childCount(), 6);
    for (auto& r : setup->Allbricks) {
        EXPECT_EQ(r->transform().parent(), &wall->transform());
        EXPECT_TRUE(r->object().activeInHierarchy());
        EXPECT_TRUE(r->isKinematic);
        EXPECT_LT(eng::Angle(r->transform().rotation(), eng::Quat::Euler(0, 0, 5)), 1e-3f)
            << "the template's turn";
    }
    Frames(1);
    EXPECT_EQ(setup->Allbricks.size(), 6u) << "built once per flag";
}

TEST_F(CourseObjects, WallBuilderWithoutRowsTemplateOrSetup) {
    // listed is what the setup's Allbricks ends with, made is how many children the Wall object
    // gets. They differ in the last row: without a setup the 2 by 2 bricks are still built but
    // entered nowhere. Zero or negative counts give an empty Wall, a missing template none at all.
    struct Case {
        const char* name;
        int rows, columns;
        bool brick, setup;
        bool wallMade;
        std::size_t listed;
        std::size_t made;
    } cases[] = {
        {"no rows", 0, 4, true, true, true, 0, 0},
        {"negative columns", 2, -1, true, true, true, 0, 0},
        {"no template", 2, 2, false, true, false, 0, 0},
        {"no wall setup", 2, 2, true, false, true, 0, 4},
    };
    for (const Case& c : cases) {
        auto* setup = engine.CreateObject("Walltrigger")->AddComponent<Wallsetup>();
        auto* builder = engine.CreateObject("WallBuilder")->AddComponent<CreateWall>();
        builder->Rows = c.rows;
        builder->Columns = c.columns;
        if (c.brick) builder->Wallobj = Brick({1, 1, 1});
        if (c.setup) builder->_wallsetupref = setup;
        builder->Createnow();
        eng::Object* wall = engine.Find("Wall");
        EXPECT_EQ(wall != nullptr, c.wallMade) << c.name;
        if (wall) {
            EXPECT_EQ(static_cast<std::size_t>(wall->transform().childCount()), c.made) << c.name;
        }
        EXPECT_EQ(setup->Allbricks.size(), c.listed) << c.name;
        // The wall has to be gone before the next row searches by name, or the row without a
        // template would find the one left by the row before it. The frame gives the destruction
        // time to take effect.
        if (wall) engine.Destroy(wall);
        Frames(1);
    }
    EXPECT_TRUE(Logged(eng::LogLevel::Error, "no brick template (Wallobj)"));
    EXPECT_TRUE(Logged(eng::LogLevel::Warning, "no wall setup (_wallsetupref)"));
}

TEST_F(CourseObjects, TriggeredWallFallsBrickByBrick) {
    eng::Object* ground = engine.CreateObject("Ground");
    ground->transform().SetPosition(
        {0, -3, 0});  // the wall stands in the air: nothing but kinematics holds it
    // The ground's upper face is at -2.5, half its height above -3, while the lowest bricks are
    // centred at 0. That leaves them room to fall.
    ground->AddComponent<eng::BoxCollider>()->size = {40, 1, 40};
    auto* setup = engine.CreateObject("Walltrigger")->AddComponent<Wallsetup>();
    auto* builder = engine.CreateObject("WallBuilder")->AddComponent<CreateWall>();
    builder->Rows = 2;
    builder->Columns = 3;
    builder->Wallobj = Brick({2, 1, 1});
    builder->_wallsetupref = setup;
    builder->Createnow();
    // The null goes in second place, so releasing the bricks has to step over it and still reach
    // those behind it.
    setup->Allbricks.insert(setup->Allbricks.begin() + 1, nullptr);  // a brick gone already
    RunSeconds(0.5f);
    // Measured after half a second of standing. The last entry belongs to the highest column, so
    // it is one of the top bricks.
    const float top = setup->Allbricks.back()->transform().position().y;
    setup->Enableallbricks();
    for (auto& r : setup->Allbricks) {
        if (r) {
            EXPECT_FALSE(r->isKinematic);
        }
    }
    RunSeconds(1);
    EXPECT_LT(setup->Allbricks.back()->transform().position().y, top - 0.2f) << "the top brick came down";
}

TEST_F(CourseObjects, WoodenBoxBreaksOnce) {
    eng::Object* box = engine.CreateObject("WoodenBox");
    auto* trigger = box->AddComponent<eng::BoxCollider>();
    trigger->isTrigger = true;
    auto* effects = box->AddComponent<PlayEffects>();
    eng::Object* planks[2] = {engine.CreateObject("Planks", box), engine.CreateObject("Lid", box)};
    eng::Object* splinters = engine.CreateObject("Splinters", box);
    splinters->SetActive(false);
    // The gap lies between two pieces, so the second piece shows that hiding carries on past a
    // null entry.
    effects->_meshWood = {planks[0], nullptr, planks[1]};
    effects->woodeneffect = splinters;
    effects->playwoodeneffect();
    EXPECT_FALSE(planks[0]->activeSelf());
    EXPECT_FALSE(planks[1]->activeSelf());
    EXPECT_TRUE(splinters->activeSelf());
    EXPECT_FALSE(trigger->enabled());
    // The splinters are a child of the box; switching the box off would hide them as well.
    EXPECT_TRUE(box->activeSelf());
}

TEST_F(CourseObjects, SavePointVolumeIsHiddenOnceItWakes) {
    eng::Object* save = engine.CreateObject("Savepoint");
    // The object is inactive while its components are added, so none of them wakes yet. That makes
    // the renderer's state before and after waking visible in one test.
    save->SetActive(false);
    save->AddComponent<eng::MeshFilter>();
    auto* look = save->AddComponent<eng::MeshRenderer>();
    save->AddComponent<savePointCube>();
    EXPECT_TRUE(look->enabled()) << "laid out visible";
    save->SetActive(true);
    EXPECT_FALSE(look->enabled());
}

TEST_F(CourseObjects, FallingObjectHangsUntilSomethingHitsIt) {
    eng::Object* crate = engine.CreateObject("Crate");
    crate->transform().SetPosition({0, 6, 0});
    crate->AddComponent<eng::BoxCollider>();
    auto* body = crate->AddComponent<eng::Rigidbody>();
    // Gravity is off at the start, and turning it on is how the crate is let go.
    body->useGravity = false;
    crate->AddComponent<Parachute>();
    RunSeconds(1);
    EXPECT_NEAR(crate->transform().position().y, 6, 1e-4f);
    EXPECT_FALSE(body->useGravity);
    // A ball thrown at it from the side.
    eng::Object* ball = engine.CreateObject("Ball");
    ball->transform().SetPosition({-4, 6, 0});
    ball->AddComponent<eng::BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    auto* thrown = ball->AddComponent<eng::Rigidbody>();
    thrown->useGravity = false;
    // The ball covers the 4 units between the centres in less than 0.4 s, which leaves more than
    // 1.1 s of the run for the crate to drop from 6 to below 0.
    thrown->velocity = {10, 0, 0};
    RunSeconds(1.5f);
    EXPECT_TRUE(body->useGravity);
    EXPECT_LT(crate->transform().position().y, 0) << "it dropped";
}

}  // namespace
