/*
 * Drives an Animator frame by frame through small JSON controllers and checks which state it is
 * in, how far it has got and what it logs. The tests parse a graph, give it to an Animator on a
 * new object, set parameters, then run frames of 0.02 s, because transitions are taken when a
 * frame steps and not when a parameter is set. The hand tests add a receiver that sets IK goals in
 * each pass and compare the resulting arm poses with the rig. The last test goes through the
 * reflected "controller" field and the AnimatorSystem instead of calling SetController.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorSystem.h"
#include "engine/core/Registry.h"
#include "engine/math/Mathf.h"
#include "tests/support/EngineFixture.h"

namespace eng {
namespace {

using ::testing::HasSubstr;

// A character-like graph: Idle loops; a trigger jumps; walking on a float; falling from any state on a bool.
const char* kCharacter = R"({
  "name": "Character",
  "parameters": [
    { "name": "Vertical", "type": "float" },
    { "name": "Speed", "type": "float", "default": 2.5 },
    { "name": "Fall", "type": "bool" },
    { "name": "Grounded", "type": "bool", "default": true },
    { "name": "IdleJumpTrigger", "type": "trigger" }
  ],
  "states": [
    { "name": "Idle", "length": 1.0, "loop": true },
    { "name": "Jump", "length": 0.5 },
    { "name": "Walk", "length": 0.8, "loop": true },
    { "name": "Fall", "length": 1.0, "loop": true }
  ],
  "transitions": [
    { "from": "*", "to": "Fall", "conditions": [ { "param": "Fall", "value": true } ] },
    { "from": "Idle", "to": "Jump", "conditions": [ { "param": "IdleJumpTrigger" } ], "duration": 0.1 },
    { "from": "Jump", "to": "Idle", "exitTime": 1.0 },
    { "from": "Idle", "to": "Walk", "conditions": [ { "param": "Vertical", "op": "greater", "value": 0.1 } ] },
    { "from": "Walk", "to": "Idle", "conditions": [ { "param": "Vertical", "op": "less", "value": 0.1 } ] },
    { "from": "Fall", "to": "Idle", "conditions": [ { "param": "Fall", "value": false } ] }
  ]
})";

// Reports a bad graph as a test failure with the first parse error, yet still returns, so the
// caller then gets a null controller. A helper that returns a value cannot use ASSERT_TRUE, which
// expands to a plain return.
std::shared_ptr<const AnimatorController> Parse(const char* text) {
    auto r = ParseAnimatorController(Json::parse(text));
    EXPECT_TRUE(r.controller) << (r.errors.empty() ? "" : r.errors.front());
    return r.controller;
}

class AnimatorTest : public test::EngineFixture {
  protected:
    // The object's name "Hero" appears in the warnings that UnknownParametersWarnOncePerName
    // expects. The engine keeps the object, and the returned pointer is good until that object is
    // destroyed.
    Animator* Make(const char* controller = kCharacter) {
        auto* obj = engine.CreateObject("Hero");
        auto* a = obj->AddComponent<Animator>();
        a->SetController(Parse(controller));
        return a;
    }
};

TEST(AnimatorControllerTest, MalformedControllersNameThePathAndValue) {
    // Each row is a graph with one mistake, paired with the JSON path and message that the parser
    // must report for it.
    struct Case {
        const char* name;
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {"no states", R"({"parameters": []})", "$: missing \"states\""},
        {"empty states", R"({"states": []})", "$.states: a controller needs at least one state"},
        {"unknown key", R"({"states": [{"name": "A"}], "stats": 1})", "$.stats: unknown key"},
        {"bad length", R"({"states": [{"name": "A", "length": -1}]})",
         "$.states[0].length: expected a number"},
        {"duplicate state", R"({"states": [{"name": "A"}, {"name": "A"}]})",
         "$.states[1].name: duplicate state"},
        {"bad type", R"({"parameters": [{"name": "p", "type": "int"}], "states": [{"name": "A"}]})",
         "$.parameters[0].type: expected \"float\", \"bool\" or \"trigger\", found \"int\""},
        {"unknown target",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "B", "exitTime": 1}]})",
         "$.transitions[0].to: unknown state, found \"B\""},
        {"unknown param",
         R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B", "conditions": [{"param": "Jump"}]}]})",
         "$.transitions[0].conditions[0].param: unknown parameter, found \"Jump\""},
        {"float without op",
         R"({"parameters": [{"name": "v", "type": "float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "*", "to": "A", "conditions": [{"param": "v", "value": 1}]}]})",
         "$.transitions[0].conditions[0]: missing \"op\""},
        {"always firing",
         R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
         "$.transitions[0]: a transition needs conditions or an exit time"},
        {"any state exit time",
         R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "exitTime": 0.5}]})",
         "$.transitions[0].exitTime: an any-state transition has no exit time"},
        {"unknown default", R"({"states": [{"name": "A"}], "defaultState": "Z"})",
         "$.defaultState: unknown state"},
    };
    for (const auto& c : cases) {
        auto r = ParseAnimatorController(Json::parse(c.json));
        EXPECT_FALSE(r.controller) << c.name;
        // Has to be an ASSERT, because front() on an empty vector is undefined behaviour.
        ASSERT_FALSE(r.errors.empty()) << c.name;
        // Compares just the first error and just a part of it, so a row still holds if the parser
        // adds words after the expected text or goes on to report more.
        EXPECT_THAT(r.errors.front(), HasSubstr(c.error)) << c.name;
    }
}

TEST(AnimatorControllerTest, SavedControllerReadsBackTheSame) {
    auto c = Parse(kCharacter);
    // The comparison is between two saved forms and not with kCharacter, whose text leaves out
    // optional keys such as "loop" and "duration" in places.
    Json saved = SaveAnimatorController(*c);
    auto again = ParseAnimatorController(saved);
    ASSERT_TRUE(again.controller);
    EXPECT_EQ(SaveAnimatorController(*again.controller), saved);
    EXPECT_EQ(again.controller->transitions.size(), 6u);
    // Parameter 1 is "Speed". Its default of 2.5 is exact in binary, so it can be compared without
    // a tolerance.
    EXPECT_EQ(again.controller->parameters[1].defaultFloat, 2.5f);
}

TEST_F(AnimatorTest, TransitionsFollowParametersTriggersAndExitTimes) {
    struct Case {
        const char* name;
        std::function<void(Animator&, test::Headless&)> act;
        const char* state;
    };
    // Each row acts on a new animator that stands in Idle and names the state it must end in.
    // Times follow from the 0.02 s frame and the lengths in kCharacter.
    const Case cases[] = {
        {"starts in the default state", [](Animator&, test::Headless&) {}, "Idle"},
        {"trigger jumps in the same frame",
         [](Animator& a, test::Headless& h) {
             a.SetTrigger("IdleJumpTrigger");
             h.Frames(1);
         },
         "Jump"},
        {"jump returns at its exit time",
         [](Animator& a, test::Headless& h) {
             a.SetTrigger("IdleJumpTrigger");
             h.Frames(1);
             // The first frame enters Jump at time 0. Its exit time of 1.0 is normalized, so it
             // means the full 0.5 s, or 25 more frames; 0.52 s leaves one frame to spare.
             h.RunSeconds(0.52f);
         },
         "Idle"},
        {"jump holds before its exit time",
         [](Animator& a, test::Headless& h) {
             a.SetTrigger("IdleJumpTrigger");
             h.Frames(1);
             // 0.4 s of a 0.5 s state is 0.8, still short of the exit time 1.0.
             h.RunSeconds(0.4f);
         },
         "Jump"},
        {"float above threshold walks",
         [](Animator& a, test::Headless& h) {
             a.SetFloat("Vertical", 0.5f);
             h.Frames(1);
         },
         "Walk"},
        {"float on the threshold stays",
         [](Animator& a, test::Headless& h) {
             // "greater" is strict: 0.1 against a threshold of 0.1 does not fire, however many
             // frames run.
             a.SetFloat("Vertical", 0.1f);
             h.Frames(3);
         },
         "Idle"},
        {"walk back to idle",
         [](Animator& a, test::Headless& h) {
             a.SetFloat("Vertical", 0.5f);
             h.Frames(1);
             a.SetFloat("Vertical", 0);
             h.Frames(1);
         },
         "Idle"},
        {"any state falls from a walk",
         [](Animator& a, test::Headless& h) {
             a.SetFloat("Vertical", 0.5f);
             h.Frames(1);
             // Fall has no transition from Walk of its own; the one from "*" has to catch it.
             a.SetBool("Fall", true);
             h.Frames(1);
         },
         "Fall"},
        {"any state does not restart itself",
         [](Animator& a, test::Headless& h) {
             a.SetBool("Fall", true);
             // The condition stays true for all ten frames. If the any-state transition could
             // enter the state it is already in, the count would go up with each frame and Fall
             // would keep starting over.
             h.Frames(10);
             EXPECT_EQ(a.transitionCount(), 1);
         },
         "Fall"},
        {"trigger outside its state waits",
         [](Animator& a, test::Headless& h) {
             a.SetFloat("Vertical", 0.5f);
             h.Frames(1);
             a.SetTrigger("IdleJumpTrigger");
             h.Frames(5);
             // Walk has no transition on this trigger, so five frames leave it set. It is consumed
             // by the transition that uses it and does not run out with time.
             EXPECT_TRUE(a.IsTriggerSet("IdleJumpTrigger"));
             a.SetFloat("Vertical", 0);
             // One transition is taken per frame here, so getting from Walk to Jump by way of Idle
             // needs two frames.
             h.Frames(1);  // Walk -> Idle
             h.Frames(1);  // Idle -> Jump consumes it
             EXPECT_FALSE(a.IsTriggerSet("IdleJumpTrigger"));
         },
         "Jump"},
        {"reset trigger clears it",
         [](Animator& a, test::Headless& h) {
             a.SetTrigger("IdleJumpTrigger");
             a.ResetTrigger("IdleJumpTrigger");
             h.Frames(2);
         },
         "Idle"},
        {"paused time does not advance",
         [](Animator& a, test::Headless& h) {
             a.SetTrigger("IdleJumpTrigger");
             h.Frames(3);  // entered at 0, then two frames of a 0.5 s state
             h.engine.time().timeScale = 0;
             h.RunSeconds(2);
             // Two frames of 0.02 s are 0.04 s, and 0.04 / 0.5 = 0.08. The two seconds at time
             // scale 0 must add nothing to that.
             EXPECT_NEAR(a.normalizedTime(), 0.08f, 1e-5f);
         },
         "Jump"},
        {"disabled animator does not step",
         [](Animator& a, test::Headless& h) {
             a.keepStateOnDisable = true;
             a.SetEnabled(false);
             // Set after the disabling, so a reset on disable could not have cleared it. If the
             // animator still stepped, the frames below would take it to Jump.
             a.SetTrigger("IdleJumpTrigger");
             h.Frames(3);
         },
         "Idle"},
    };
    for (const auto& c : cases) {
        Animator* a = Make();
        // The fixture is itself a Headless, so the row's frames run on the same engine that holds
        // the animator.
        c.act(*a, *this);
        EXPECT_EQ(a->currentStateName(), c.state) << c.name;
        // The rows share one engine. The object is removed and the time scale put back, since the
        // pausing row leaves it at 0 and the next animator would otherwise stand still.
        engine.Destroy(&a->object());
        engine.time().timeScale = 1;
        Frames(1);
    }
}

TEST_F(AnimatorTest, NormalizedTimeAndCrossFade) {
    Animator* a = Make();
    Frames(25);  // 0.5 s of a 1 s loop
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-4f);
    a->speed = 2;
    // 50 frames of 0.02 s at speed 2 advance the 1 s state by 2.0, which on top of 0.5 gives 2.5.
    // The whole part counts finished loops, so code that wants the place within the loop must take
    // the fraction.
    Frames(50);
    EXPECT_NEAR(a->normalizedTime(), 2.5f, 1e-3f);  // loops keep counting

    a->SetTrigger("IdleJumpTrigger");
    // The new state becomes the current one as soon as the fade starts; the state being left is
    // then found under previousStateName.
    Frames(1);
    EXPECT_TRUE(a->IsInTransition());
    EXPECT_EQ(a->previousStateName(), "Idle");
    Frames(2);
    // The frame that starts the fade counts as 0. Two more are 0.04 s of the 0.1 s duration, so
    // 0.4.
    EXPECT_NEAR(a->transitionProgress(), 0.4f, 1e-4f);
    // Three more frames bring the fade to 0.1 s, its full duration, and it ends.
    Frames(3);
    EXPECT_FALSE(a->IsInTransition());
}

TEST_F(AnimatorTest, LoopingExitTimeFiresOncePerLoop) {
    Animator* a = Make(R"({
      "states": [ { "name": "Spin", "length": 0.2, "loop": true }, { "name": "Flash", "length": 0.2, "loop": true } ],
      "transitions": [ { "from": "Spin", "to": "Flash", "exitTime": 0.5 },
                       { "from": "Flash", "to": "Spin", "exitTime": 0.5 } ]
    })");
    // Four frames are 0.08 s, and 0.08 / 0.2 = 0.4. The fifth makes 0.1 s, which is 0.5 and so the
    // exit time.
    Frames(4);  // 0.4 of Spin
    EXPECT_EQ(a->currentStateName(), "Spin");
    Frames(1);  // reaches 0.5
    EXPECT_EQ(a->currentStateName(), "Flash");
    // Flash was entered at time 0 in the frame before, so it too needs five frames to get to 0.5.
    // Starting from Spin's old time would send it back sooner and raise the count.
    Frames(5);
    EXPECT_EQ(a->currentStateName(), "Spin");
    EXPECT_EQ(a->transitionCount(), 2);
}

TEST_F(AnimatorTest, RebindRestoresDefaultStateAndParameters) {
    Animator* a = Make();
    // Speed and Grounded have defaults other than zero and false, so the checks below can tell a
    // return to the defaults from a plain clearing.
    a->SetFloat("Speed", 9);
    a->SetBool("Grounded", false);
    a->SetBool("Fall", true);
    a->SetTrigger("IdleJumpTrigger");
    Frames(10);
    ASSERT_EQ(a->currentStateName(), "Fall");
    // Works at once: no frame runs between this call and the checks.
    a->Rebind();
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_EQ(a->normalizedTime(), 0);
    EXPECT_EQ(a->GetFloat("Speed"), 2.5f);
    EXPECT_TRUE(a->GetBool("Grounded"));
    EXPECT_FALSE(a->GetBool("Fall"));
    EXPECT_FALSE(a->IsTriggerSet("IdleJumpTrigger"));
    EXPECT_EQ(a->transitionCount(), 0);
}

TEST_F(AnimatorTest, DeactivationRebindsUnlessStateIsKept) {
    for (bool keep : {false, true}) {
        Animator* a = Make();
        a->keepStateOnDisable = keep;
        a->SetBool("Fall", true);
        Frames(2);
        // Both calls come without a frame between them, so the reset belongs to the deactivation
        // or activation itself and does not wait for a step.
        a->object().SetActive(false);
        a->object().SetActive(true);
        EXPECT_EQ(a->currentStateName(), keep ? "Fall" : "Idle") << keep;
        // The parameters share the fate of the state. Had Fall stayed true after a reset to Idle,
        // the next frame would lead straight back to the Fall state.
        EXPECT_EQ(a->GetBool("Fall"), keep) << keep;
        engine.Destroy(&a->object());
        Frames(1);
    }
}

TEST_F(AnimatorTest, ShowroomEntranceAndStarIcons) {
    // The garage activates a model, rebinds and sets "Inanim"; the HUD sets "Star1", "Star2"...
    Animator* show = Make(R"({
      "parameters": [ { "name": "Inanim", "type": "trigger" } ],
      "states": [ { "name": "Hidden", "length": 1 }, { "name": "Inanim", "length": 0.6 }, { "name": "Shown", "length": 1, "loop": true } ],
      "transitions": [ { "from": "*", "to": "Inanim", "conditions": [ { "param": "Inanim" } ] },
                       { "from": "Inanim", "to": "Shown", "exitTime": 1 } ]
    })");
    // 0.6 s pass in Hidden, which has no transition of its own, so without the trigger nothing
    // moves.
    Frames(30);
    show->object().SetActive(true);
    // Must come before SetTrigger, because a rebind also clears triggers that are set and the
    // entrance would not start.
    show->Rebind();
    show->SetTrigger("Inanim");
    Frames(1);
    EXPECT_EQ(show->currentStateName(), "Inanim");
    // Inanim was entered at time 0 and is 0.6 s long, so these 0.6 s just bring it to its exit
    // time of 1.
    RunSeconds(0.6f);
    EXPECT_EQ(show->currentStateName(), "Shown");

    Animator* stars = Make(R"({
      "parameters": [ { "name": "Star1", "type": "trigger" }, { "name": "Star2", "type": "trigger" }, { "name": "Star3", "type": "trigger" } ],
      "states": [ { "name": "None" }, { "name": "Star1" }, { "name": "Star2" }, { "name": "Star3" } ],
      "transitions": [ { "from": "*", "to": "Star1", "conditions": [ { "param": "Star1" } ] },
                       { "from": "*", "to": "Star2", "conditions": [ { "param": "Star2" } ] },
                       { "from": "*", "to": "Star3", "conditions": [ { "param": "Star3" } ] } ]
    })");
    for (int count = 1; count <= 3; ++count) {
        // Each trigger is used up by its transition, so the second round goes from Star1 to Star2
        // without Star1 pulling it back. Parameters and states may have the same name here, as
        // they are looked up apart.
        stars->SetTrigger("Star" + std::to_string(count));
        Frames(1);
        EXPECT_EQ(stars->currentStateName(), "Star" + std::to_string(count));
    }
}

TEST_F(AnimatorTest, UnknownParametersWarnOncePerName) {
    Animator* a = Make();
    for (int i = 0; i < 3; ++i)
        a->SetTrigger("Jmup");
    a->SetBool("Vertical", true);  // a float, not a bool
    // The refused SetBool leaves the float at its default. Reading it as a float is the right type
    // and adds no warning.
    EXPECT_EQ(a->GetFloat("Vertical"), 0);
    int warnings = 0;
    for (const auto& l : capture->Lines())
        if (l.level == LogLevel::Warning) ++warnings;
    // One for the three calls with 'Jmup' and one for the wrong type of 'Vertical'.
    EXPECT_EQ(warnings, 2);
    EXPECT_TRUE(capture->Contains("Animator on 'Hero': parameter 'Jmup' does not exist"));
    EXPECT_TRUE(
        capture->Contains("Animator on 'Hero': parameter 'Vertical' is a float, not a bool (SetBool)"));
}

// Pins both hands to targets while active, like the character does.
class HandPinner : public Component, public AnimatorIKReceiver {
  public:
    bool ikActive = true;
    float weight = 1;
    Vec3 left{-0.3f, 1.2f, 0.3f}, right{0.3f, 1.2f, 0.3f};
    Quat leftRotation = Quat::Euler(0, 0, 90);
    // Counts passes and not goals set: it goes up before the ikActive check, so an idle receiver
    // still shows that it was called.
    int calls = 0;
    void OnAnimatorIK(Animator& a, int) override {
        ++calls;
        if (!ikActive) return;
        // Both tuples must come out as the same type, goal, Vec3 and Quat, or the braced list has
        // no single element type and does not compile.
        for (auto [goal, pos, rot] : {std::tuple{AvatarIKGoal::LeftHand, left, leftRotation},
                                      std::tuple{AvatarIKGoal::RightHand, right, Quat::Identity()}}) {
            a.SetIKPositionWeight(goal, weight);
            a.SetIKRotationWeight(goal, weight);
            a.SetIKPosition(goal, pos);
            a.SetIKRotation(goal, rot);
        }
    }
};

TEST_F(AnimatorTest, HandIKReachesTargetsAndKeepsBoneLengths) {
    Animator* a = Make();
    auto* pin = a->object().AddComponent<HandPinner>();
    const ArmRig rig = a->arms[0];
    // A copy, taken before the first IK pass. It is the baseline for the weight rows and for the
    // arms hanging again, so it must not change with later frames.
    const ArmPose rest = a->armPose(AvatarIKGoal::LeftHand);
    Frames(1);
    EXPECT_EQ(pin->calls, 1);

    struct Case {
        const char* name;
        Vec3 target;
        float weight;
        Vec3 hand;  // expected
    };
    const Vec3 shoulder = rig.shoulder;
    // Two units straight ahead, beyond the arm's full length. The hand must then end on the line
    // to the target, with the arm stretched to upperLength + lowerLength. The rig's shoulder is
    // local to the body and is used as a world point here, which holds just while Hero is neither
    // moved nor turned.
    const Vec3 far = shoulder + Vec3{0, 0, 2};
    const Case cases[] = {
        {"reachable", {-0.3f, 1.2f, 0.3f}, 1, {-0.3f, 1.2f, 0.3f}},
        {"half weight", {-0.3f, 1.2f, 0.3f}, 0.5f, Lerp(rest.hand, Vec3{-0.3f, 1.2f, 0.3f}, 0.5f)},
        {"out of reach", far, 1, shoulder + Vec3{0, 0, rig.upperLength + rig.lowerLength}},
        {"no weight", {-0.3f, 1.2f, 0.3f}, 0, rest.hand},
    };
    for (const auto& c : cases) {
        pin->left = c.target;
        pin->weight = c.weight;
        Frames(1);
        const ArmPose& p = a->armPose(AvatarIKGoal::LeftHand);
        EXPECT_NEAR(Distance(p.hand, c.hand), 0, 2e-3f) << c.name;
        // The two bone checks hold for every row, at half weight and out of reach too: the solver
        // may bend the arm but not stretch it.
        EXPECT_NEAR(Distance(p.shoulder, p.elbow), rig.upperLength, 1e-4f) << c.name;
        EXPECT_NEAR(Distance(p.elbow, p.hand), rig.lowerLength, 1e-4f) << c.name;
        // Tells whether the target lies within the arm's length, not whether the hand is on it: it
        // stays true at half and at zero weight.
        EXPECT_EQ(p.reached, c.target == far ? false : true) << c.name;
    }
    // Elbows bend outwards and back, each to its own side.
    pin->weight = 1;
    pin->left = {-0.3f, 1.2f, 0.3f};
    Frames(1);
    EXPECT_LT(a->armPose(AvatarIKGoal::LeftHand).elbow.x, -0.18f);
    EXPECT_GT(a->armPose(AvatarIKGoal::RightHand).elbow.x, 0.18f);
    EXPECT_LT(Angle(a->armPose(AvatarIKGoal::LeftHand).handRotation, pin->leftRotation), 0.1f);

    // Goals last one pass: once the receiver stops setting them the arms hang again.
    pin->ikActive = false;
    // The receiver is still called but sets nothing, and one frame is enough to bring the hand
    // back to its rest position.
    Frames(1);
    EXPECT_NEAR(Distance(a->armPose(AvatarIKGoal::LeftHand).hand, rest.hand), 0, 1e-4f);

    // A disabled animator makes no IK calls.
    int before = pin->calls;
    a->SetEnabled(false);
    Frames(3);
    EXPECT_EQ(pin->calls, before);
}

TEST_F(AnimatorTest, HandIKFollowsTheBody) {
    Animator* a = Make();
    auto* pin = a->object().AddComponent<HandPinner>();
    a->transform().SetPosition({10, 0, 5});
    a->transform().SetRotation(Quat::Euler(0, 90, 0));
    // Goals are given in world space, so the target has to be computed after the body is moved and
    // turned. The right hand's target is left near the origin and is not checked.
    pin->left = a->transform().TransformPoint({-0.3f, 1.2f, 0.3f});
    Frames(1);
    const ArmPose& p = a->armPose(AvatarIKGoal::LeftHand);
    // Poses come out in world space, while arms[0].shoulder is local to the body and must be
    // transformed before the two can be compared.
    EXPECT_NEAR(Distance(p.shoulder, a->transform().TransformPoint(a->arms[0].shoulder)), 0, 1e-4f);
    EXPECT_NEAR(Distance(p.hand, pin->left), 0, 1e-3f);
}

TEST_F(AnimatorTest, ControllerFieldTakesANameOrAnEmbeddedGraph) {
    AnimatorSystem::Install(engine);
    const TypeInfo* type = Types().Find("Animator");
    ASSERT_NE(type, nullptr);
    const FieldInfo* field = FindField(*type, "controller");
    ASSERT_NE(field, nullptr);

    // Embedded, with an error that names the path inside the field.
    auto* obj = engine.CreateObject("Embedded");
    // Inactive while the field is set, so that the animator has its controller by the time it is
    // enabled.
    obj->SetActive(false);
    auto* a = obj->AddComponent<Animator>();
    FieldIO io;
    io.path = "$.objects[0].components[0].fields.controller";
    // "loop": 1 is a number and not a bool. The setter returns false and puts io.path in front of
    // the path inside the graph, so the message leads to the place in the whole document.
    EXPECT_FALSE(field->set(a, Json::parse(R"({"states": [{"name": "A", "loop": 1}]})"), io));
    ASSERT_FALSE(io.errors.empty());
    EXPECT_THAT(io.errors.front(), HasSubstr("fields.controller.states[0].loop: expected true or false"));
    io.errors.clear();
    EXPECT_TRUE(field->set(a, Json::parse(kCharacter), io));
    obj->SetActive(true);
    EXPECT_EQ(a->currentStateName(), "Idle");
    EXPECT_EQ(field->get(a, io)["states"].size(), 4u);

    // By name, from the controller folder; a missing one logs one error and leaves an inert animator.
    std::ofstream(dataDir.path() / "Character.json") << kCharacter;
    std::ofstream(dataDir.path() / "Broken.json")
        << R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "Q", "exitTime": 1}]})";
    engine.Get<AnimatorSystem>()->SetControllers(AssetReader::Open(dataDir.path()), "");
    struct Case {
        const char* name;
        const char* state;
        const char* error;
    };
    const Case cases[] = {
        {"Character", "Idle", nullptr},
        {"Missing", "", "Animator controller 'Missing': cannot read"},
        {"Broken", "", "Broken.json: $.transitions[0].to: unknown state, found \"Q\""},
        {"../Character", "", "is not a plain name"},
    };
    for (const auto& c : cases) {
        // Two animators ask for the same controller, to show that a failed name is not reported a
        // second time.
        for (int copy = 0; copy < 2; ++copy) {
            auto* o = engine.CreateObject(c.name);
            o->SetActive(false);
            auto* n = o->AddComponent<Animator>();
            // Setting a name succeeds even where no usable controller stands behind it. The
            // problem goes to the log, and the animator stays inert.
            ASSERT_TRUE(field->set(n, Json(c.name), io));
            o->SetActive(true);
            EXPECT_EQ(n->currentStateName(), c.state) << c.name;
            n->SetTrigger("IdleJumpTrigger");  // harmless either way
            Frames(1);
        }
        if (c.error) {
            int seen = 0;
            for (const auto& l : capture->Lines())
                if (l.level == LogLevel::Error && l.text.find(c.error) != std::string::npos) ++seen;
            EXPECT_EQ(seen, 1) << c.name;  // one error however many animators ask
        }
    }
}

}  // namespace
}  // namespace eng
