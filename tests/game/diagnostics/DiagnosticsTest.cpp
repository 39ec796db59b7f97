/*
 * Exercises the in-game diagnostics: a log viewer, a frame-rate display, a start-up component and
 * a canvas switched by F3. Objects are created and their fields set between BeginBatch and
 * EndBatch; after that a test feeds log lines, key presses or frames of a chosen length and reads
 * the labels and fields that result. The fixture's GameRun supplies the engine, the log and the
 * application settings, so the components are checked by their effect on a running game.
 */
#include "engine/ui/Canvas.h"
#include "game/diagnostics/DebugLogViewer.h"
#include "game/diagnostics/DiagnosticsToggle.h"
#include "game/diagnostics/FPSHUD.h"
#include "game/diagnostics/StartupConfigurator.h"
#include "game/services/Controller.h"
#include "tests/game/services/GameRun.h"

namespace game::test {
namespace {

class Diagnostics : public ::testing::Test {
  protected:
    // dir has to stay declared before run: members are constructed in this order and run takes its
    // path from dir. In destruction the order reverses, so the folder outlives the run that uses
    // it.
    eng::test::TempDir dir;
    GameRun run{dir.path()};
};

TEST_F(Diagnostics, LogViewerKeepsTheLastLinesWithTheirTypes) {
    run.engine.BeginBatch();
    auto* o = run.Ui("LogViewer");
    auto* label = run.Ui("Text", o)->AddComponent<eng::Text>();
    auto* viewer = o->AddComponent<DebugLogViewer>();
    run.engine.EndBatch();
    // Nothing assigns logText, so the viewer must have found the Text on its child object by
    // itself.
    EXPECT_EQ(viewer->logText.get(), label);
    auto& log = run.engine.log();
    log.Warning("careful");
    log.Error("broken");
    for (int i = 1; i <= 49; ++i)
        log.Info("line " + std::to_string(i));
    // 51 lines went in, the warning, the error and 49 numbered ones, and 50 stay. The oldest,
    // "careful", is the one dropped, which puts the error at the front.
    ASSERT_EQ(viewer->logQueue.size(), 50u);
    EXPECT_EQ(viewer->logQueue.front(), "[Error] broken");
    EXPECT_EQ(viewer->logQueue.back(), "[Log] line 49");
    // The 24 characters are 14 for the error line, one line break and the first 9 of the next
    // line, so this checks both the order and the separator.
    EXPECT_EQ(label->text.substr(0, 24), "[Error] broken\n[Log] lin");
    EXPECT_NE(label->text.back(), '\n');
    // Disabled it hears nothing and keeps what it has.
    viewer->SetEnabled(false);
    log.Info("unseen");
    viewer->SetEnabled(true);
    EXPECT_EQ(viewer->logQueue.back(), "[Log] line 49");
    log.Warning("w");
    EXPECT_EQ(viewer->logQueue.back(), "[Warning] w");
}

TEST_F(Diagnostics, LogViewerWithoutALabelLogsOnceALineAndNeverLoops) {
    run.engine.BeginBatch();
    auto* viewer = run.engine.CreateObject("LogViewer")->AddComponent<DebugLogViewer>();
    run.engine.EndBatch();
    EXPECT_EQ(
        run.Count(
            "LogText not found! Please ensure there's a Text component in the children of DebugLogViewer."),
        1);
    for (int i = 0; i < 3; ++i)
        run.engine.log().Info("x");
    // The complaint about the missing label is itself a log line. If the viewer took it in like
    // the others, it would answer its own message without end; three lines in give three
    // complaints and a queue of three.
    EXPECT_EQ(run.Count("LogText is not assigned or found in DebugLogViewer."), 3);
    EXPECT_EQ(viewer->logQueue.size(), 3u);
}

TEST_F(Diagnostics, FpshudGreenAndRed) {
    struct Case {
        float frameSeconds;
        const char* text;
        eng::Color color;
        bool resetAfter;
    };
    const Case cases[] = {{0.01f, "100 FPS", {0, 1, 0, 1}, true}, {0.05f, "20 FPS", {1, 0, 0, 1}, false}};
    for (const auto& c : cases) {
        run.engine.BeginBatch();
        auto* o = run.Ui("Fps");
        auto* label = o->AddComponent<eng::Text>();
        auto* hud = o->AddComponent<FPSHUD>();
        run.engine.EndBatch();
        // The extra half frame keeps the run from ending right on the half-second mark, where
        // float rounding could decide whether the last frame counts.
        run.engine.RunFor(0.5f + c.frameSeconds / 2, c.frameSeconds);
        EXPECT_EQ(label->text, c.text);
        EXPECT_EQ(label->color, c.color);
        EXPECT_EQ(hud->frames == 0, c.resetAfter) << c.text;
        if (!c.resetAfter) {
            // Red: refreshed every frame from the running average.
            int before = hud->frames;
            run.engine.RunFrames(1, c.frameSeconds);
            EXPECT_EQ(hud->frames, before + 1);
        }
        run.engine.Destroy(o);
        run.Frames(1);
    }
    // A paused game does not poison the average.
    run.engine.BeginBatch();
    auto* o = run.Ui("Fps");
    auto* label = o->AddComponent<eng::Text>();
    o->AddComponent<FPSHUD>();
    run.engine.EndBatch();
    // A paused frame has a scaled length of zero, and a rate divided by that is not a finite
    // number. The reading after the pause must still be 100.
    run.engine.time().timeScale = 0;
    run.Frames(10);
    run.engine.time().timeScale = 1;
    run.engine.RunFor(0.51f, 0.01f);
    EXPECT_EQ(label->text, "100 FPS");
}

TEST_F(Diagnostics, FpshudWithoutALabelSwitchesOff) {
    run.engine.BeginBatch();
    auto* hud = run.engine.CreateObject("Fps")->AddComponent<FPSHUD>();
    run.engine.EndBatch();
    run.Frames(1);
    EXPECT_FALSE(hud->enabled());
}

TEST_F(Diagnostics, StartupConfiguratorTargetAndItsOwnLabel) {
    // Both settings start at values other than the expected ones, so 60 and 0 can only come from
    // the configurator.
    run.app->targetFrameRate = 120;
    run.app->vSyncCount = 1;
    run.engine.BeginBatch();
    auto* cfg = run.engine.CreateObject("Startup")->AddComponent<StartupConfigurator>();
    cfg->showFPSCounter = true;
    run.engine.EndBatch();
    run.Frames(1);
    EXPECT_EQ(run.app->targetFrameRate, 60);
    EXPECT_EQ(run.app->vSyncCount, 0);
    auto* canvas = run.engine.Find("FPS_Canvas");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->GetComponent<eng::Canvas>()->renderMode, eng::RenderMode::ScreenSpaceOverlay);
    auto* label = run.engine.Find("FPS_Canvas/FPS_Text");
    ASSERT_NE(label, nullptr);
    auto* text = label->GetComponent<eng::Text>();
    EXPECT_EQ(text->text, "FPS: --");
    EXPECT_EQ(text->fontSize, 24);
    auto* rect = label->GetComponent<eng::RectTransform>();
    // Anchor and pivot (0, 1) are the top left corner; the offset (10, -10) then moves the label
    // 10 to the right and 10 down.
    EXPECT_EQ(rect->anchorMin, eng::Vec2(0, 1));
    EXPECT_EQ(rect->pivot, eng::Vec2(0, 1));
    EXPECT_EQ(rect->anchoredPosition(), eng::Vec2(10, -10));
    // One frame is too short for a reading, hence the placeholder above; 0.6 s is long enough to
    // replace it.
    run.engine.RunFor(0.6f, 1.0f / 60);
    EXPECT_EQ(text->text, "FPS: 60");
}

TEST_F(Diagnostics, StartupConfiguratorSwitchesOnPartnerLogging) {
    run.engine.BeginBatch();
    auto* o = run.engine.CreateObject("Startup");
    o->AddComponent<Partnersdk::Controller>();
    auto* cfg = o->AddComponent<StartupConfigurator>();
    // The configurator shares its object with the Controller. showFPSCounter is not set here, and
    // the test expects no counter canvas to be built.
    cfg->enableSDKLogs = true;
    cfg->setTarget60FPS = false;
    run.engine.EndBatch();
    run.Frames(1);
    EXPECT_TRUE(run.Logged("Service logging enabled"));
    EXPECT_TRUE(run.kits->partner()->loggingEnabled());
    EXPECT_EQ(run.engine.Find("FPS_Canvas"), nullptr);
}

TEST_F(Diagnostics, OverlayHiddenUntilF3) {
    run.engine.BeginBatch();
    auto* root = run.engine.CreateObject("Diagnostics");
    auto* canvas = root->AddComponent<eng::Canvas>();
    auto* toggle = root->AddComponent<DiagnosticsToggle>();
    toggle->overlay = canvas;
    run.engine.EndBatch();
    EXPECT_FALSE(canvas->enabled());
    // The state is read after the key is released, so the overlay has to stay as the press left
    // it: shown after the first press, hidden after the second.
    for (bool expected : {true, false}) {
        run.engine.input().KeyDown("F3");
        run.Frames(1);
        run.engine.input().KeyUp("F3");
        run.Frames(1);
        EXPECT_EQ(canvas->enabled(), expected);
    }
}

}  // namespace
}  // namespace game::test
