/*
 * Checks timed calls, coroutines and the frame clocks against the time scale, deactivation,
 * cancelling and destruction. Clock sets up one probe, runs a frame so that its wake and start are
 * over, and clears the journal, so later entries come from what the test does. Time moves only
 * when a test runs frames, so the waits are counted in engine time, not on a wall clock.
 */
#include <gtest/gtest.h>

#include "tests/engine/core/Probe.h"
#include "tests/support/EngineFixture.h"

using namespace eng;
using namespace eng::test;

namespace {

struct Clock : Headless {
    Clock() {
        RegisterProbe();
        engine.BeginBatch();
        probe = engine.CreateObject("o")->AddComponent<Probe>();
        probe->label = "p";
        probe->journal = &journal;
        engine.EndBatch();
        Frames(1);
        journal.clear();
    }
    // Lets the probe write its last calls while journal still exists; members go before the engine
    // in the base class.
    ~Clock() { engine.DestroySceneObjects(); }
    // Real seconds until the journal first shows `call`, or -1.
    float RealSecondsUntil(const std::string& call, float limit) {
        // Unscaled time still advances at time scale 0, so the loop reaches its limit even when
        // the awaited call never comes.
        float start = engine.time().unscaledTime();
        while (engine.time().unscaledTime() - start < limit) {
            Frames(1);
            for (auto& j : journal)
                if (j == call) return engine.time().unscaledTime() - start;
        }
        return -1;
    }
    // The probe and the other values are parameters, so they are kept in the coroutine's own frame
    // while it waits.
    static Routine Wait(Probe* p, float seconds, bool real) {
        if (real)
            co_await WaitForSecondsRealtime{seconds};
        else
            co_await WaitForSeconds{seconds};
        p->Note("Woke");
    }
    Probe* probe;
    std::vector<std::string> journal;
};

class Timing : public ::testing::Test, public Clock {};

TEST_F(Timing, DelaysUnderTheTimeScale) {
    struct Case {
        const char* name;
        float scale;
        bool routine, real;
        float expectedRealSeconds;  // -1: never within 10 s
    } cases[] = {
        {"timed call at scale 1", 1.0f, false, false, 1.0f},
        {"timed call at scale 0.3", 0.3f, false, false, 1.0f / 0.3f},
        {"timed call at scale 0 waits", 0.0f, false, false, -1},
        {"scaled routine at scale 0.3", 0.3f, true, false, 1.0f / 0.3f},
        {"scaled routine at scale 0 waits", 0.0f, true, false, -1},
        {"real-time routine ignores scale 0", 0.0f, true, true, 1.0f},
    };
    for (auto& c : cases) {
        // A fresh clock for each case keeps the time scale and any call still waiting at scale 0
        // out of the next one.
        Clock t;
        t.engine.time().timeScale = c.scale;
        if (c.routine)
            t.probe->StartCoroutine(Wait(t.probe, 1.0f, c.real));
        else
            t.probe->Invoke("Ping", 1.0f);
        float got = t.RealSecondsUntil(c.routine ? "p.Woke" : "p.Ping", 10);
        if (c.expectedRealSeconds < 0)
            EXPECT_LT(got, 0) << c.name;
        else
            EXPECT_NEAR(got, c.expectedRealSeconds, 0.021f) << c.name;
    }
}

TEST_F(Timing, TimedCallsFireOnInactiveObjectsAndDieWithThem) {
    probe->SetEnabled(false);
    probe->object().SetActive(false);
    // Asked for while the component is disabled and its object inactive; the call must still fire
    // after 0.5 s, with p.OnDisable from the lines above as the only other entry.
    probe->Invoke("Ping", 0.5f);
    EXPECT_TRUE(probe->IsInvoking("Ping"));
    RunSeconds(0.6f);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.OnDisable", "p.Ping"}));

    probe->Invoke("Ping", 0.5f);
    engine.Destroy(&probe->object());
    // The destroy is carried out at the end of the next frame, well before the call is due at 0.5
    // s, so the call must be dropped with its object.
    journal.clear();
    RunSeconds(1.0f);
    EXPECT_TRUE(std::find(journal.begin(), journal.end(), "p.Ping") == journal.end());
}

TEST_F(Timing, CancelAndRepeat) {
    probe->Invoke("Ping", 0.2f);
    probe->Invoke("PingWith", 0.2f);  // no argument given: logged, not called
    probe->CancelInvoke("Ping");
    EXPECT_FALSE(probe->IsInvoking("Ping"));
    RunSeconds(0.3f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.Ping"), 0);
    EXPECT_TRUE(capture->Contains("Invoke: Probe has no operation \"PingWith\""));

    probe->InvokeRepeating("Ping", 0.1f, 0.25f);
    // A fifth call would be due at 1.1 s, after this run ends.
    RunSeconds(1.0f);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.Ping"), 4);  // 0.1, 0.35, 0.6, 0.85
    probe->CancelInvoke();
    EXPECT_FALSE(probe->IsInvoking());
}

TEST_F(Timing, RoutinesStopOnDeactivationByHandleAndByName) {
    // The lambda captures nothing and takes the probe as a parameter, because a coroutine keeps
    // its parameters but not the lambda's captures.
    auto loop = [](Probe* p) -> Routine {
        for (;;) {
            p->Note("Tick");
            co_await NextFrame{};
        }
    };
    RoutineHandle h = probe->StartCoroutine(loop(probe), "loop");
    EXPECT_EQ(journal, std::vector<std::string>{"p.Tick"}) << "runs to its first wait at once";
    Frames(2);
    // One tick from the start itself and one for each of the two frames.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.Tick"), 3);
    // Deactivating ends the routine for good; switching the object back on does not resume it.
    probe->object().SetActive(false);
    probe->object().SetActive(true);
    journal.clear();
    Frames(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.Tick"), 0);

    h = probe->StartCoroutine(loop(probe));
    probe->StopCoroutine(h);
    probe->StartCoroutine(loop(probe), "named");
    probe->StopCoroutine("named");
    // Each start ticked once before it was stopped, so those entries are cleared before counting.
    journal.clear();
    Frames(2);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.Tick"), 0);

    bool flag = false;
    // This lambda is gone once the statement ends, while the routine waits for several frames.
    // Passing p and f as parameters keeps them in the coroutine's frame, where captures would be
    // left dangling.
    probe->StartCoroutine([](Probe* p, bool* f) -> Routine {
        co_await WaitUntil{[f] { return *f; }};
        p->Note("Until");
    }(probe, &flag));
    Frames(3);
    flag = true;
    Frames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "p.Until"), 1);
}

TEST_F(Timing, FrameClocks) {
    engine.RunFrames(1, 1.0f);  // a long frame is capped at 1/3 s and gives at most 8 steps
    EXPECT_NEAR(engine.time().deltaTime(), 1.0f / 3.0f, 1e-6f);
    int steps = 0;
    struct Counter : Component {
        int* n;
        void FixedUpdate() override { ++*n; }
    };
    engine.CreateObject("c")->AddComponent<Counter>()->n = &steps;
    engine.RunFrames(1, 0.02f);
    engine.RunFrames(1, 1.0f);
    // The 0.02 s frame gives one step. The 1 s frame is cut to 1/3 s, which would hold 16 steps of
    // 0.02 s, but the limit lets 8 through.
    EXPECT_EQ(steps, 1 + 8);
    engine.time().timeScale = 0;
    engine.RunFrames(5, 0.02f);
    EXPECT_EQ(steps, 9) << "time scale 0 stops physics steps";
    EXPECT_FLOAT_EQ(engine.time().deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), 0.02f);
}

}  // namespace
