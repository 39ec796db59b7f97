/*
 * Checks how scenes are loaded, switched and abandoned, using real scene files written into a
 * scratch assets folder. The fixture installs a manager, then writes a small Splash, a small Menu
 * and a heavy FinalScene for it to read. A plain load queues a switch that lands at the end of the
 * frame, so the tests request it, run a frame and then look at the engine's objects. Background
 * loads are polled frame by frame until their operation is done, has failed or was cancelled. The
 * engine and the log capture are shared state, so a test clears the capture before it counts
 * errors from later calls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/engine/scene/SceneTestSupport.h"

using namespace eng;
using namespace eng::test;

namespace {

class Scenes : public SceneFixture {
  protected:
    // Install() runs in the initialiser list, after the base fixture has set up the assets folder.
    // It writes the build list before the manager exists; the scene files can follow because they
    // are read when a load asks for them.
    Scenes() : scenes(Install()) {
        Write("scenes/Splash.json", R"({"format": 1, "objects": [
            {"name": "FillBar", "survive": true, "components": [{"type": "Ticker"}]},
            {"name": "Logo", "components": [{"type": "Ticker"}], "children": [{"name": "Text"}]}]})");
        Write("scenes/Menu.json",
              R"({"format": 1, "objects": [{"name": "Canvas", "children": [{"name": "Garage"}]}]})");
        // Big enough that the worker needs a while.
        Json objs = Json::array();
        // Makes Prop0 to Prop2999, each storing its own index in i, so a later check on the last
        // one shows that field values arrived along with the names.
        for (int i = 0; i < 3000; ++i)
            objs.push_back(
                {{"name", "Prop" + std::to_string(i)},
                 {"components", {{{"type", "Everything"}, {"fields", {{"i", i}, {"list", {1, 2, 3}}}}}}}});
        objs.push_back({{"name", "Level"}, {"components", {{{"type", "Ticker"}}}}});
        Write("scenes/FinalScene.json", Json{{"format", 1}, {"objects", objs}}.dump());
    }
    // Refers to the manager installed by the constructor. Once Install has been called again, use
    // the reference which that call returned instead.
    SceneManager& scenes;
};

TEST_F(Scenes, BuildListComesFromTheAssets) {
    EXPECT_EQ(scenes.buildList(), (std::vector<std::string>{"Splash", "Menu", "FinalScene"}));
    EXPECT_EQ(scenes.BuildIndexOf("Menu"), 1);
    EXPECT_EQ(scenes.BuildIndexOf("Nope"), -1);
    EXPECT_EQ(scenes.activeSceneName(), "");
}

// Covers the index, string literal and string_view forms of LoadScene. The cases alternate Menu,
// Splash, Menu, so each one changes the active name and a request that did nothing would be
// noticed.
TEST_F(Scenes, LoadByIndexOrNameSwitchesAtTheEndOfTheFrameAndKeepsSurvivors) {
    ASSERT_TRUE(scenes.LoadSceneNow("Splash"));
    Frames(1);
    // The handles are taken before any switch. FillBar is marked "survive" in Splash and must
    // outlast three switches, while Logo is not and must go with its scene.
    Ref<Object> fill = engine.Find("FillBar");
    Ref<Object> logo = engine.Find("Logo");
    Ref<Component> logoTicker = logo->GetComponent<Ticker>();
    ASSERT_TRUE(fill && logo);
    struct Case {
        std::function<bool()> load;
        std::string scene;
    } cases[] = {
        {[&] { return scenes.LoadScene(1); }, "Menu"},
        {[&] { return scenes.LoadScene("Splash"); }, "Splash"},
        {[&] { return scenes.LoadScene(std::string_view("Menu")); }, "Menu"},
    };
    for (auto& c : cases) {
        std::string before = scenes.activeSceneName();
        ASSERT_TRUE(c.load());
        EXPECT_EQ(scenes.activeSceneName(), before) << "nothing changes before the end of the frame";
        Frames(1);
        EXPECT_EQ(scenes.activeSceneName(), c.scene);
        EXPECT_TRUE(fill) << "the survivor stays";
    }
    EXPECT_FALSE(logo) << "handles to the old scene's objects read empty";
    EXPECT_FALSE(logoTicker);
    EXPECT_NE(engine.Find("Canvas/Garage"), nullptr);
}

TEST_F(Scenes, UnknownScenesLogAnErrorAndChangeNothing) {
    ASSERT_TRUE(scenes.LoadSceneNow("Splash"));
    // Drops whatever the first load logged, so the count of four below belongs to the four bad
    // requests: an unknown name, indices 7 and -1 outside 0..2, and an unknown name loaded in the
    // background.
    capture->Clear();
    EXPECT_FALSE(scenes.LoadScene("Credits"));
    EXPECT_FALSE(scenes.LoadScene(7));
    EXPECT_FALSE(scenes.LoadScene(-1));
    EXPECT_EQ(scenes.LoadSceneAsync("Credits"), nullptr);
    // Gives a wrongly queued switch the end of two frames in which to show itself.
    Frames(2);
    EXPECT_EQ(Errors().size(), 4u);
    EXPECT_TRUE(capture->Contains("LoadScene: no scene named \"Credits\" in the build list"));
    EXPECT_EQ(scenes.activeSceneName(), "Splash");
    EXPECT_NE(engine.Find("Logo"), nullptr);
}

TEST_F(Scenes, BackgroundLoadKeepsTheOldSceneRunningUntilTheSwitch) {
    ASSERT_TRUE(scenes.LoadSceneNow("Splash"));
    int logoUpdates = 0;
    // The counter is a local of the test, so it can still be read after the switch has destroyed
    // Logo and its Ticker.
    engine.Find("Logo")->GetComponent<Ticker>()->updates = &logoUpdates;
    Frames(1);
    auto op = scenes.LoadSceneAsync("FinalScene");
    ASSERT_NE(op, nullptr);
    float last = 0;
    int frames = 0;
    // The frame cap turns a load that stalls into a failed assertion below instead of an endless
    // loop.
    while (!op->isDone() && frames < 20000) {
        // Sampled before the frame. The switch comes at the end of a frame, after the updates, so
        // the old scene gains exactly one update even in the frame that completes the load.
        int before = logoUpdates;
        EXPECT_EQ(scenes.activeSceneName(), "Splash");
        Frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));  // give the worker the processor
        ++frames;
        EXPECT_EQ(logoUpdates, before + 1) << "the old scene runs every frame of the load";
        EXPECT_GE(op->progress(), last);
        last = op->progress();
    }
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(scenes.activeSceneName(), "FinalScene");
    EXPECT_EQ(engine.Find("Logo"), nullptr);
    EXPECT_NE(engine.Find("FillBar"), nullptr);
    ASSERT_NE(engine.Find("Prop2999"), nullptr);
    EXPECT_EQ(engine.Find("Prop2999")->GetComponent<Everything>()->i, 2999);
    // Level had not been updated when the switch happened. This one frame gives its first tick, so
    // a count of 2 would mean it had already run in the switching frame.
    Frames(1);
    EXPECT_EQ(engine.Find("Level")->GetComponent<Ticker>()->ticks, 1)
        << "the new scene runs from the next frame";
}

TEST_F(Scenes, AFailedBackgroundLoadKeepsTheOldScene) {
    ASSERT_TRUE(scenes.LoadSceneNow("Splash"));
    // Replaces the heavy scene with one whose component type is not registered. This must happen
    // before the load is requested, or the worker could read the valid file.
    Write("scenes/FinalScene.json", R"({"format": 1, "objects": [{"components": [{"type": "Missing"}]}]})");
    auto op = scenes.LoadSceneAsync("FinalScene");
    for (int i = 0; i < 20000 && !op->isDone(); ++i) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    EXPECT_TRUE(op->failed());
    EXPECT_EQ(scenes.activeSceneName(), "Splash");
    EXPECT_NE(engine.Find("Logo"), nullptr);
    // One bad component must give one error, and its text must hold both the file and the path to
    // the value inside it.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].text.find("scenes/FinalScene.json: $.objects[0].components[0].type"),
              std::string::npos);
}

TEST_F(Scenes, ALaterRequestSupersedesABackgroundLoad) {
    ASSERT_TRUE(scenes.LoadSceneNow("Splash"));
    auto op = scenes.LoadSceneAsync("FinalScene");
    // The newer request wins although it was made while the other was still loading, and the older
    // operation reports itself cancelled.
    ASSERT_TRUE(scenes.LoadScene("Menu"));
    Frames(1);
    EXPECT_EQ(scenes.activeSceneName(), "Menu");
    EXPECT_TRUE(op->cancelled());
    // Keeps running well past the switch, so that a worker finishing late would have the chance to
    // replace Menu.
    for (int i = 0; i < 200; ++i)
        Frames(1);
    EXPECT_EQ(scenes.activeSceneName(), "Menu") << "the cancelled load never switches";
    EXPECT_EQ(engine.Find("Prop0"), nullptr);
}

TEST_F(Scenes, ListenersHearEachSwitch) {
    std::vector<std::string> heard;
    scenes.AddLoadedListener([&](const std::string& n) { heard.push_back(n); });
    scenes.LoadSceneNow("Splash");
    scenes.LoadScene(1);
    // LoadSceneNow needs no frame to switch, but the LoadScene request is only carried out when
    // this frame ends.
    Frames(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"Splash", "Menu"}));
}

}  // namespace

namespace {

// Both kinds of request are pending when the manager is replaced. The new one starts with no
// active scene, yet the objects already in the engine stay, since replacing a manager unloads
// nothing.
TEST_F(Scenes, ReplacingTheManagerDropsItsQueuedLoads) {
    ASSERT_TRUE(scenes.LoadSceneNow("Splash"));
    scenes.LoadScene("Menu");
    scenes.LoadSceneAsync("FinalScene");
    auto& fresh = SceneManager::Install(engine, assets);
    Frames(3);
    EXPECT_EQ(fresh.activeSceneName(), "");
    EXPECT_NE(engine.Find("Logo"), nullptr) << "the old manager's requests died with it";
}

}  // namespace
