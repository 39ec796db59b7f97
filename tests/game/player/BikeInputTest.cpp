// The bike canvas's operations and the HUD's five forwarders, called by name as the canvas's press and
// release events call them: each sets its one input field of the motorbike in play, and nothing before
// there is one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Registry.h"
#include "engine/platform/Preferences.h"
#include "game/level/UIcontrols.h"
#include "game/player/AIControl.h"
#include "game/player/Bikecontrolinputcontrol.h"
#include "tests/support/EngineFixture.h"

namespace {

class BikeInput : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() { eng::RunRegistrations(); }
    void SetUp() override {
        eng::ResetClassWideFields();
        eng::Preferences::Install(engine, dataDir.path());
        eng::Object* bikeObj = engine.CreateObject("Bike");
        bikeObj->SetActive(false);  // a record of input fields; it never runs here
        bike = bikeObj->AddComponent<AIControl>();
        panel = engine.CreateObject("BikeControls")->AddComponent<Bikecontrolinputcontrol>();
        hud = engine.CreateObject("HUD")->AddComponent<UIcontrols>();
    }
    AIControl* bike = nullptr;
    Bikecontrolinputcontrol* panel = nullptr;
    UIcontrols* hud = nullptr;
};

TEST_F(BikeInput, EachOperationSetsItsFieldOfTheBikeInPlay) {
    struct Case {
        const char* op;
        eng::OpArg press, release;
        std::function<std::string(const AIControl&)> read;
        std::string pressed, released;
    };
    auto f = [](float v) { return std::to_string(v); };
    const Case cases[] = {
        {"BikeAccelForward", 1.0f, 0.0f, [&](const AIControl& b) { return f(b.accelFwd); }, f(1), f(0)},
        {"BikeAccelBack", 0.5f, 0.0f, [&](const AIControl& b) { return f(b.accelBack); }, f(0.5f), f(0)},
        {"BikeSteer", -1.0f, 0.0f, [&](const AIControl& b) { return f(b.steerAmount); }, f(-1), f(0)},
        // 1 and 0: the panel takes a bool, the HUD an int, and a scene's call may give either one an int.
        {"BikeHandBrake", 1, 0, [](const AIControl& b) { return std::to_string(b.brake); }, "1", "0"},
        {"BikeShift", 1, 0, [](const AIControl& b) { return std::to_string(b.shift); }, "1", "0"},
    };
    for (eng::Component* owner : {static_cast<eng::Component*>(panel), static_cast<eng::Component*>(hud)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(owner->type().name + "." + c.op);
            const std::string before = c.read(*bike);
            // Without a bike in play the press reaches nothing.
            ASSERT_TRUE(owner->CallOp(c.op, c.press));
            EXPECT_EQ(c.read(*bike), before);
            if (owner == panel)
                panel->bikeScript = bike;
            else
                hud->bikeScript = bike;
            ASSERT_TRUE(owner->CallOp(c.op, c.press));
            EXPECT_EQ(c.read(*bike), c.pressed);
            ASSERT_TRUE(owner->CallOp(c.op, c.release));
            EXPECT_EQ(c.read(*bike), c.released);
            panel->bikeScript = nullptr;
            hud->bikeScript = nullptr;
        }
    }
    EXPECT_EQ(Bikecontrolinputcontrol::Obj.get(), panel);
}

}  // namespace
