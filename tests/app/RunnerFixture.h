/*
 * Gives tests a small scene and one call, Run, that parses script steps, drives the engine frame
 * by frame and returns the final state, both output texts and the frame count. The probes'
 * class-wide fields are reset for each test, while the engine and its objects live as long as the
 * fixture.
 */
#pragma once
// A headless engine with probe objects and a runner that plays a script through to its end.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/AutomationRunner.h"
#include "engine/platform/Preferences.h"
#include "tests/e2e/E2eProbe.h"
#include "tests/support/EngineFixture.h"

namespace app::test {

using e2e::E2eProbe;

struct Outcome {
    AutomationRunner::State state;
    std::string out, err;
    int frames = 0;
};

// "Player" carries a probe; "Canvas/Hidden", inactive, another.
class Runner : public eng::test::EngineFixture {
  protected:
    Runner() {
        e2e::RegisterE2eProbe();
        // These fields are static and outlive a test, so values left by an earlier one have to be
        // cleared here.
        E2eProbe::awakeCount = 0;
        E2eProbe::lastSaid.clear();
        eng::Preferences::Install(engine, dataDir.path());
        player = engine.CreateObject("Player");
        probe = player->AddComponent<E2eProbe>();
        probe->label = "player";
        canvas = engine.CreateObject("Canvas");
        hidden = canvas->CreateChild("Hidden");
        hiddenProbe = hidden->AddComponent<E2eProbe>();
        hidden->SetActive(false);
    }
    Outcome Run(const std::string& steps, int maxFrames = 100000) {
        Script script;
        std::string error;
        // The steps are passed as comma-separated JSON objects without the surrounding brackets,
        // which are added here.
        EXPECT_TRUE(ParseScript(std::string_view("{\"steps\": [" + steps + "]}"), script, error)) << error;
        std::ostringstream out, err;
        Outcome o;
        {
            AutomationRunner runner(engine, script, out, err);
            // BeforeFrame decides whether another frame is needed, so it is called once more than
            // there are frames. If the frame limit ends the loop instead, the returned state is
            // still Running.
            while (runner.BeforeFrame() == AutomationRunner::State::Running && o.frames < maxFrames) {
                engine.Frame(1.0f / 60.0f);
                ++o.frames;
                runner.AfterFrame();
            }
            o.state = runner.state();
        }
        o.out = out.str();
        o.err = err.str();
        return o;
    }
    eng::Object* player;
    E2eProbe* probe;
    eng::Object* canvas;
    eng::Object* hidden;
    E2eProbe* hiddenProbe;
};

}  // namespace app::test
