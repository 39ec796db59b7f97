/*
 * Pins down the order in which the engine calls components, and what searches, handles, copies and
 * scene changes see as objects come and go. Probes write the calls they get into a World's
 * journal, and the ordering tests compare that journal with a full expected list. Those two tests
 * are tables in which every row gets a new World, so nothing leaks from one row to the next. The
 * remaining tests use the fixture itself as their World and query the engine directly. Destroy is
 * a request settled at the end of a frame, so some checks differ before and after running one.
 */
#include <gtest/gtest.h>

#include <utility>

#include "tests/engine/core/Probe.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using namespace eng::test;

namespace {

struct World : Headless {
    World() { RegisterProbe(); }
    // Teardown makes probes write OnDisable and OnDestroy to the journal. The journal is a member
    // here and would be gone by the time the base class is destroyed, so the objects have to go in
    // this body, while it still exists.
    ~World() { engine.DestroySceneObjects(); }
    // Batches nest: when the caller has one open, the probe's wake waits for the caller's
    // EndBatch, which leaves time to set hooks such as onAwake after this returns. With no outer
    // batch, the wake is over before the return.
    Probe* AddProbe(Object* o, std::string label, bool enabled = true) {
        engine.BeginBatch();  // so that the probe records its own wake
        auto* p = o->AddComponent<Probe>();
        p->label = std::move(label);
        p->journal = &journal;
        if (!enabled) p->SetEnabled(false);  // wakes, but neither enables nor starts
        engine.EndBatch();
        return p;
    }
    std::vector<std::string> journal;
};

class Lifecycle : public ::testing::Test, public World {};

using Strings = std::vector<std::string>;

TEST_F(Lifecycle, Orders) {
    struct Case {
        const char* name;
        std::function<void(World&)> act;
        Strings expected;
    };
    std::vector<Case> cases = {
        {"a nested tree activated wakes parents first, then starts and updates in document order",
         [](World& t) {
             t.engine.BeginBatch();
             Object* root = t.engine.CreateObject("root");
             root->SetActive(false);
             t.AddProbe(root, "r");
             Object* child = root->CreateChild("child");
             t.AddProbe(child, "c");
             t.engine.EndBatch();
             root->SetActive(true);
             t.Frames(1);
         },
         {"r.Awake", "r.OnEnable", "c.Awake", "c.OnEnable", "r.Start", "c.Start", "r.FixedUpdate",
          "c.FixedUpdate", "r.Update", "c.Update", "r.LateUpdate", "c.LateUpdate"}},
        {"deactivating disables children too; reactivating enables without a second wake or start",
         [](World& t) {
             Object* root = t.engine.CreateObject("root");
             t.AddProbe(root, "r");
             t.AddProbe(root->CreateChild("child"), "c");
             t.Frames(1);
             // Drops the wake, start and first frame, so the list holds just what the two switches
             // cause. The frame run while the tree is inactive adds no entry.
             t.journal.clear();
             root->SetActive(false);
             t.Frames(1);
             root->SetActive(true);
         },
         {"r.OnDisable", "c.OnDisable", "r.OnEnable", "c.OnEnable"}},
        {"a disabled component wakes but does not start until enabled",
         [](World& t) {
             Probe* p = t.AddProbe(t.engine.CreateObject("o"), "p", false);
             t.Frames(1);
             p->SetEnabled(true);
             t.Frames(1);
         },
         {"p.Awake", "p.OnEnable", "p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}},
        {"an object made during an update wakes at once and starts before its next update",
         [](World& t) {
             Object* maker = t.engine.CreateObject("maker");
             Probe* m = t.AddProbe(maker, "m");
             t.Frames(1);
             t.journal.clear();
             m->onUpdate = [&t](Probe& self) {
                 self.onUpdate = nullptr;
                 t.AddProbe(t.engine.CreateObject("made"), "n");
             };
             // In the first frame n wakes in the middle of m's update but gets no LateUpdate,
             // since it has not started; the second frame starts it ahead of the step.
             t.Frames(2);
         },
         {"m.FixedUpdate", "m.Update", "n.Awake", "n.OnEnable", "m.LateUpdate", "n.Start", "m.FixedUpdate",
          "n.FixedUpdate", "m.Update", "n.Update", "m.LateUpdate", "n.LateUpdate"}},
        {"an object that destroys itself while waking gets no further calls",
         [](World& t) {
             t.engine.BeginBatch();
             Object* o = t.engine.CreateObject("o");
             Probe* p = t.AddProbe(o, "p");
             t.AddProbe(o, "q");
             // Set while the outer batch still holds back the wake, so the hook is in place when
             // Awake runs. The destroy request cuts off p's own OnEnable and also q's Awake, as q
             // sits on the same object; not even OnDisable or OnDestroy follows.
             p->onAwake = [&t](Probe& self) { t.engine.Destroy(&self.object()); };
             t.engine.EndBatch();
             t.Frames(2);
         },
         {"p.Awake"}},
        {"a component enabled late joins every phase in creation order, ahead of newer ones",
         [](World& t) {
             // Made before q but enabled after q has already run a frame. Its place comes from
             // creation, so p leads q in each phase.
             Probe* p = t.AddProbe(t.engine.CreateObject("o"), "p", false);
             t.AddProbe(t.engine.CreateObject("later"), "q");
             t.Frames(1);
             t.journal.clear();
             p->SetEnabled(true);
             t.Frames(1);
         },
         {"p.OnEnable", "p.Start", "p.FixedUpdate", "q.FixedUpdate", "p.Update", "q.Update", "p.LateUpdate",
          "q.LateUpdate"}},
        {"a child destroyed before its parent in the same frame goes once, and a destroy in OnDestroy "
         "follows",
         [](World& t) {
             Object* parent = t.engine.CreateObject("parent");
             t.AddProbe(parent, "p");
             Object* child = parent->CreateChild("child");
             Probe* c = t.AddProbe(child, "c");
             Object* other = t.engine.CreateObject("other");
             t.AddProbe(other, "o");
             t.Frames(1);
             t.journal.clear();
             // Carries the destruction on: when the parent goes, OnDestroy asks for next to be
             // destroyed too. The request arrives while the engine is already working through the
             // frame's destroys, and o still goes before another step runs.
             struct Chain : Component {
                 Object* next = nullptr;
                 void OnDestroy() override { engine().Destroy(next); }
             };
             parent->AddComponent<Chain>()->next = other;
             c->onUpdate = [&t, parent, child](Probe&) {
                 // The child is asked for first and then again through its parent, yet it gets one
                 // OnDisable and one OnDestroy. Both probes lose their LateUpdate in this frame,
                 // while o, not yet asked for, keeps its own.
                 t.engine.Destroy(child);
                 t.engine.Destroy(parent);
             };
             t.Frames(2);
         },
         {"p.FixedUpdate", "c.FixedUpdate", "o.FixedUpdate", "p.Update", "c.Update", "o.Update",
          "o.LateUpdate", "c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy", "o.OnDisable",
          "o.OnDestroy"}},
        {"destroy takes effect at the end of the frame",
         [](World& t) {
             Object* o = t.engine.CreateObject("o");
             Probe* p = t.AddProbe(o, "p");
             t.Frames(1);
             t.journal.clear();
             // The request already costs the probe its LateUpdate; OnDisable and OnDestroy follow
             // at the frame's end, and the second frame adds nothing.
             p->onUpdate = [&t](Probe& self) { t.engine.Destroy(&self.object()); };
             t.Frames(2);
         },
         {"p.FixedUpdate", "p.Update", "p.OnDisable", "p.OnDestroy"}},
    };
    for (auto& c : cases) {
        World t;
        c.act(t);
        // Has to come before t leaves scope, because its destructor adds teardown calls to the
        // same journal.
        EXPECT_EQ(t.journal, c.expected) << c.name;
    }
}

// A component starts before its first physics step or its first frame update, whichever comes first. One
// made or enabled during a step joins the next step, whether that falls in the same frame or a later one,
// so how a frame's steps fall never changes which steps it gets.
TEST_F(Lifecycle, StartsBeforeTheFirstStepOrUpdateWhicheverComesFirst) {
    // A call of the maker's that makes "n" the first time it runs.
    auto makesOnce = [](World& t) {
        // The flag lives in the closure, hence mutable: exchange returns false on the first call
        // and true from then on, so a hook that runs in every step still makes one object. Each
        // call of makesOnce hands out a separate flag.
        return [&t, done = false](Probe&) mutable {
            if (std::exchange(done, true)) return;
            t.AddProbe(t.engine.CreateObject("made"), "n");
        };
    };
    struct Case {
        const char* name;
        // Gets a maker that has already started, and sets up its hook before the row's frames run.
        // A step is 0.02 s long, so the rows with 0.02 s run one step a frame.
        std::function<void(World&, Probe& maker)> arm;
        float frameSeconds;  // 0.04 s: two steps a frame
        int frames;
        Strings expected;
    };
    std::vector<Case> cases = {
        {"made in the first of a frame's two steps: starts before the second",
         [&](World& t, Probe& m) { m.onFixedUpdate = makesOnce(t); },
         0.04f,
         1,
         {"m.FixedUpdate", "n.Awake", "n.OnEnable", "n.Start", "m.FixedUpdate", "n.FixedUpdate", "m.Update",
          "n.Update", "m.LateUpdate", "n.LateUpdate"}},
        {"made in a frame's last step: starts before that frame's updates",
         [&](World& t, Probe& m) { m.onFixedUpdate = makesOnce(t); },
         0.02f,
         1,
         {"m.FixedUpdate", "n.Awake", "n.OnEnable", "n.Start", "m.Update", "n.Update", "m.LateUpdate",
          "n.LateUpdate"}},
        {"enabled in the first of a frame's two steps: starts before the second",
         [](World& t, Probe& m) {
             Probe* p = t.AddProbe(t.engine.CreateObject("o"), "p", false);
             // Adding the disabled probe woke it, so p.Awake has to be dropped again to keep the
             // list to the frame itself.
             t.journal.clear();
             m.onFixedUpdate = [p, done = false](Probe&) mutable {
                 if (!std::exchange(done, true)) p->SetEnabled(true);
             };
         },
         0.04f,
         1,
         {"m.FixedUpdate", "p.OnEnable", "p.Start", "m.FixedUpdate", "p.FixedUpdate", "m.Update", "p.Update",
          "m.LateUpdate", "p.LateUpdate"}},
        {"made in an update, the next frame paused: starts before that frame's update",
         [&](World& t, Probe& m) {
             auto make = makesOnce(t);
             // Needs mutable because calling make changes the flag in the copy held here. The
             // pause is set during the first frame's update, after its step, so the second frame
             // has no step and n.Start stands directly before the updates.
             m.onUpdate = [&t, make](Probe& self) mutable {
                 make(self);
                 t.engine.time().timeScale = 0;  // no step in the next frame
             };
         },
         0.02f,
         2,
         {"m.FixedUpdate", "m.Update", "n.Awake", "n.OnEnable", "m.LateUpdate", "n.Start", "m.Update",
          "n.Update", "m.LateUpdate", "n.LateUpdate"}},
        {"made in a start before the first step: starts in the same pass",
         [&](World& t, Probe&) { t.AddProbe(t.engine.CreateObject("starter"), "s")->onStart = makesOnce(t); },
         0.02f,
         1,
         {"s.Awake", "s.OnEnable", "s.Start", "n.Awake", "n.OnEnable", "n.Start", "m.FixedUpdate",
          "s.FixedUpdate", "n.FixedUpdate", "m.Update", "s.Update", "n.Update", "m.LateUpdate",
          "s.LateUpdate", "n.LateUpdate"}},
    };
    for (auto& c : cases) {
        World t;
        Probe* maker = t.AddProbe(t.engine.CreateObject("maker"), "m");
        t.Frames(1);
        t.journal.clear();
        c.arm(t, *maker);
        t.engine.RunFrames(c.frames, c.frameSeconds);
        EXPECT_EQ(t.journal, c.expected) << c.name;
    }
}

TEST_F(Lifecycle, HandlesReadEmptyOnceTheTargetIsDestroyed) {
    // Static, so it outlives this test's engine; it must read empty once its target is gone
    // instead of keeping a stale pointer.
    static Ref<Probe> registered;  // a class-wide registered instance
    Object* o = engine.CreateObject("o");
    Object* child = o->CreateChild("child");
    Probe* p = AddProbe(child, "p");
    registered = p;
    Ref<Object> objRef(o), childRef(child);
    engine.Destroy(o);
    EXPECT_TRUE(registered) << "destroy waits for the end of the frame";
    Frames(1);
    EXPECT_FALSE(registered);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(true), nullptr);
}

TEST_F(Lifecycle, InstantiatePointsHandlesIntoTheCopy) {
    struct Holder : Component {
        Ref<Object> part;
        Ref<Probe> probe;
        Ref<Object> outside;
    };
    // No field is listed here, yet the handles are still expected to be redirected or kept
    // according to where they point.
    Register<Holder>("Holder");
    Object* outsider = engine.CreateObject("outsider");
    Object* tmpl = engine.CreateObject("car");
    Object* wheel = tmpl->CreateChild("wheel");
    Probe* p = AddProbe(wheel, "w");
    auto* h = tmpl->AddComponent<Holder>();
    h->part = wheel;
    h->probe = p;
    h->outside = outsider;

    // Both part and probe point inside the copied tree, so in the copy they must lead to its own
    // wheel and the probe on that wheel.
    Object* copy = engine.Instantiate(*tmpl, Vec3{5, 0, 0}, Quat::Identity());
    auto* hc = copy->GetComponent<Holder>();
    ASSERT_NE(hc, nullptr);
    EXPECT_EQ(hc->part.get(),
              copy->transform().Find("wheel") ? &copy->transform().Find("wheel")->object() : nullptr);
    EXPECT_NE(hc->part.get(), wheel);
    EXPECT_EQ(hc->probe.get(), hc->part->GetComponent<Probe>());
    EXPECT_EQ(hc->outside.get(), outsider) << "handles to outside objects stay";
    EXPECT_FLOAT_EQ(copy->transform().position().x, 5);
    EXPECT_EQ(h->part.get(), wheel) << "the original is untouched";
}

TEST_F(Lifecycle, FindsFollowDocumentOrder) {
    Object* a = engine.CreateObject("a");
    Object* b = engine.CreateObject("b");
    Probe* pa = AddProbe(a, "a");
    Probe* pb = AddProbe(b, "b");
    Object* hidden = b->CreateChild("hidden");
    Probe* ph = AddProbe(hidden, "h");
    hidden->SetActive(false);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), pa);
    EXPECT_EQ(engine.FindObjectsOfType<Probe>(), (std::vector<Probe*>{pa, pb}));
    // The search starts at b itself, so its own probe wins over the one on the child.
    EXPECT_EQ(b->GetComponentInChildren<Probe>(), pb);
    a->SetActive(false);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(), pb);
    EXPECT_EQ(engine.FindObjectOfType<Probe>(true), pa);
    EXPECT_EQ(hidden->GetComponentInChildren<Probe>(true), ph);
    EXPECT_EQ(engine.Find("b/hidden"), nullptr);
    EXPECT_EQ(engine.Find("b/hidden", true), hidden);
}

// A search by registered type (the automation's and the autopilot's) answers by the components of the
// types that are one, in creation order across them, and forgets the destroyed.
TEST_F(Lifecycle, FindComponentByTypeTakesTheFirstMadeOfEveryTypeThatIsOne) {
    struct Form : Component {};
    struct Dialog : Form {};
    Register<Form>("Form");
    Register<Dialog, Form>("Dialog");
    const TypeInfo& form = TypeOf<Form>();
    const TypeInfo& dialog = TypeOf<Dialog>();
    EXPECT_EQ(engine.FindComponent(form), nullptr);
    Object* first = engine.CreateObject("first");
    Object* second = engine.CreateObject("second");
    Object* third = engine.CreateObject("third");
    // Components are made in the order second, third, first, unlike the objects, so the answers
    // show which of the two orders counts.
    auto* d = second->AddComponent<Dialog>();
    auto* f = third->AddComponent<Form>();
    auto* early = first->AddComponent<Dialog>();
    EXPECT_EQ(engine.FindComponent(form), d) << "made first, though of the derived type";
    EXPECT_EQ(engine.FindComponent(dialog), d);
    // With d inactive, a search for Form falls to f, made next, while one for Dialog passes over
    // f, which is no Dialog, and reaches early.
    second->SetActive(false);
    EXPECT_EQ(engine.FindComponent(form), f);
    EXPECT_EQ(engine.FindComponent(form, true), d);
    EXPECT_EQ(engine.FindComponent(dialog), early);
    engine.Destroy(third);
    engine.Destroy(first);
    EXPECT_EQ(engine.FindComponent(form), nullptr) << "destroy requested: no longer found";
    engine.RunFrames(1);  // the destroys take effect and the lists close up
    EXPECT_EQ(engine.FindComponent(form, true), d);
    auto* late = engine.CreateObject("late")->AddComponent<Form>();
    second->SetActive(true);
    EXPECT_EQ(engine.FindComponent(form), d);
    second->SetActive(false);
    EXPECT_EQ(engine.FindComponent(form), late);
}

// The typed searches walk one list a class: a base class asked for gathers its derived classes' lists
// (registered or not) back into creation order, and an unrelated class is never taken for it.
TEST_F(Lifecycle, TypedSearchesGatherDerivedClassesInCreationOrder) {
    struct Shape : Component {};
    struct Round : Shape {};
    struct Square : Shape {};
    struct Other : Component {};
    Register<Shape>("Shape");
    Register<Round, Shape>("Round");
    Object* a = engine.CreateObject("a");
    Object* b = engine.CreateObject("b");
    Object* c = engine.CreateObject("c");
    auto* square = c->AddComponent<Square>();  // never registered: a list of its own all the same
    auto* round1 = b->AddComponent<Round>();
    a->AddComponent<Other>();
    auto* shape = a->AddComponent<Shape>();
    auto* round2 = c->AddComponent<Round>();
    // Creation order runs square, round1, shape, round2 across three classes; the Other made in
    // between must not show up.
    EXPECT_EQ(engine.FindObjectsOfType<Shape>(), (std::vector<Shape*>{square, round1, shape, round2}));
    EXPECT_EQ(engine.FindObjectsOfType<Round>(), (std::vector<Round*>{round1, round2}));
    EXPECT_EQ(engine.FindObjectOfType<Shape>(), square);
    c->SetActive(false);
    EXPECT_EQ(engine.FindObjectOfType<Shape>(), round1);
    EXPECT_EQ(engine.FindObjectOfType<Shape>(true), square);
    engine.Destroy(b);
    EXPECT_EQ(engine.FindObjectsOfType<Shape>(), (std::vector<Shape*>{shape}));
    // Although round1 was made earlier, its destruction has been requested; letting inactive
    // objects in does not bring it back, so the inactive round2 is the answer.
    EXPECT_EQ(engine.FindObjectOfType<Round>(true), round2);
}

TEST_F(Lifecycle, SurvivorsStayAcrossASceneChange) {
    Object* keep = engine.CreateObject("keep");
    Object* go = engine.CreateObject("go");
    Ref<Object> keepRef(keep), goRef(go);
    // Asked for on a child, yet the root that holds it survives as well.
    engine.DontDestroyOnLoad(keep->CreateChild("part"));
    engine.DestroySceneObjects();
    EXPECT_TRUE(keepRef);
    // The scene's objects go inside DestroySceneObjects itself; no frame has to run first.
    EXPECT_FALSE(goRef);
}

}  // namespace
