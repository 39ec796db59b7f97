/*
 * Checks that an object hides itself a set time after being shown, and that the wait follows game
 * time, so a time scale of 0 holds it.
 */
#include <gtest/gtest.h>

#include "game/level/Disableit.h"
#include "tests/support/EngineFixture.h"

namespace {

class SelfHiding : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() { eng::RunRegistrations(); }
    eng::Object* Overlay(float seconds) {
        auto* o = engine.CreateObject("Fade");
        // Hidden before the component is added, so the wait is measured from a test's own
        // SetActive(true).
        o->SetActive(false);
        o->AddComponent<Disableit>()->timetodisable = seconds;
        return o;
    }
};

TEST_F(SelfHiding, HidesItsObjectAFixedTimeAfterEachShow) {
    auto* fade = Overlay(2.0f);
    fade->SetActive(true);
    RunSeconds(1.98f);
    EXPECT_TRUE(fade->activeSelf());
    RunSeconds(0.04f);
    EXPECT_FALSE(fade->activeSelf());

    // Shown again before the first hide is due: the first one still hides it on time.
    fade->SetActive(true);
    RunSeconds(1.0f);
    fade->SetActive(false);
    fade->SetActive(true);
    // Now 2.02 s after the first show but only 1.02 s after the second, so only the first wait can
    // have ended.
    RunSeconds(1.02f);
    EXPECT_FALSE(fade->activeSelf());
}

TEST_F(SelfHiding, StaysWhileTimeIsStopped) {
    auto* fade = Overlay(2.0f);
    fade->SetActive(true);
    engine.time().timeScale = 0;
    RunSeconds(3.0f);
    EXPECT_TRUE(fade->activeSelf());
    engine.time().timeScale = 1;
    // The three stopped seconds count for nothing; the full 2 s must still pass.
    RunSeconds(2.02f);
    EXPECT_FALSE(fade->activeSelf());
}

}  // namespace
