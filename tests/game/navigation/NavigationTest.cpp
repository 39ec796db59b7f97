/*
 * Drives the key and focus handling of pages, result screens and lists. Tests build buttons and a
 * navigation component in code, send keys through the engine's input, and check which object the
 * EventSystem has selected and which buttons were clicked. AddButton ties its buttons to one
 * shared list, so presses show up there as names in the order they happened. A popup is played
 * either by giving the selection to a button the component does not own or by a window with
 * eng::Modal.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Modal.h"
#include "game/navigation/BackKeyNavigation.h"
#include "game/navigation/GameStateManager.h"
#include "game/navigation/PlayButtonAutoFocus.h"
#include "game/navigation/RemoteNavigationController.h"
#include "game/navigation/SceneSelectManager.h"
#include "game/navigation/TVButtonNavigation.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/MiniAssets.h"

namespace {

class Navigation : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() { eng::RunRegistrations(); }
    // The event system is installed before a test can add a component, since the components work
    // through its selection; PlayButtonAutoFocus, for one, logs a message when there is none.
    Navigation() : ui(eng::EventSystem::Install(engine)) {}
    // The buttons' listeners point back to this fixture and write to clicks. The destructor body
    // runs before the members are destroyed, so the buttons go while that list still exists.
    ~Navigation() override { engine.DestroySceneObjects(); }

    eng::Button* AddButton(const std::string& name, const std::string& tag = "Untagged") {
        eng::Object* o = engine.CreateObject(name);
        o->tag = tag;
        auto* b = o->AddComponent<eng::Button>();
        // The name is captured by value because the listener outlives this call and its
        // parameters.
        b->onClick.AddListener([this, name] { clicks.push_back(name); });
        return b;
    }
    // Presses the keys in one frame.
    void Keys(std::initializer_list<const char*> keys) {
        // All keys go down before the frame runs, so a component sees them together; this is what
        // lets a test find out which key it looks at first. The frame after the release makes the
        // same key count as a new press in the next call.
        for (auto* k : keys)
            engine.input().KeyDown(k);
        Frames(1);
        for (auto* k : keys)
            engine.input().KeyUp(k);
        Frames(1);
    }
    // Gives an empty string when nothing is selected, so tests can compare names without a null
    // check.
    std::string Selected() const {
        eng::Object* o = ui.currentSelectedGameObject();
        return o ? o->name : "";
    }
    eng::EventSystem& ui;
    std::vector<std::string> clicks;
};

TEST_F(Navigation, TVButtonNavigationIsARingInCollectionOrder) {
    AddButton("A");
    AddButton("B");
    AddButton("C");
    // The component is added after the buttons, so that they exist when it collects its ring.
    auto* nav = engine.CreateObject("Nav")->AddComponent<TVButtonNavigation>();
    Frames(1);
    ASSERT_EQ(nav->buttons.size(), 3u);
    EXPECT_EQ(Selected(), "A");
    // The steps build on one another. From index 0, Left wraps to 2 and Right wraps back to 0.
    // Later, Right and Left together at index 1 lead to 0, because only Left is acted on.
    struct Step {
        std::initializer_list<const char*> keys;
        int index;
    } steps[] = {
        {{"Left"}, 2},       {{"Right"}, 0}, {{"Up"}, 2},
        {{"Down"}, 0},       {{"Down"}, 1},  {{"Right", "Left"}, 0},  // Left is tested first
        {{"Down", "Up"}, 2},                                          // Up before Down
    };
    for (auto& s : steps) {
        Keys(s.keys);
        EXPECT_EQ(nav->currentIndex, s.index);
        EXPECT_EQ(Selected(), std::string(1, static_cast<char>('A' + s.index)));
    }
    EXPECT_FALSE(nav->buttons[0]->highlighted()) << "the old button was told it lost the selection";
    // The last step left the ring on index 2, so both kinds of Enter must press C.
    Keys({"Return"});
    Keys({"Keypad Enter"});
    EXPECT_EQ(clicks, (std::vector<std::string>{"C", "C"}));
}

TEST_F(Navigation, TVButtonNavigationStepsOverButtonsThatCannotBePressed) {
    AddButton("Prev");
    eng::Button* buy = AddButton("Buy");
    AddButton("Play");
    engine.CreateObject("Nav")->AddComponent<TVButtonNavigation>();
    Frames(1);
    Keys({"Right"});
    ASSERT_EQ(Selected(), "Buy");
    buy->SetEnabled(false);  // the garage switches Buy off once the vehicle is bought
    Keys({"Return"});
    EXPECT_TRUE(clicks.empty()) << "Enter does nothing on a button that is switched off";
    // The focus moves forward, from Buy to Play. After that the ring skips Buy in both directions:
    // Left from Play reaches Prev, and Right from Prev reaches Play.
    EXPECT_EQ(Selected(), "Play") << "the focus moves on to the next button that can be pressed";
    Keys({"Left"});
    EXPECT_EQ(Selected(), "Prev");
    Keys({"Right"});
    EXPECT_EQ(Selected(), "Play");
}

TEST_F(Navigation, APageRingHoldsThePagesOwnButtonsAndYieldsToAPopup) {
    eng::Object* page = engine.CreateObject("Settings");
    eng::Button* on = AddButton("soundon");
    eng::Button* off = AddButton("soundoff");
    eng::Button* back = AddButton("Back");
    for (eng::Button* b : {on, off, back})
        b->object().transform().SetParent(&page->transform());
    on->object().SetActive(false);
    // Left outside the Settings object on purpose: it is the button that must not be collected.
    AddButton("OtherPage");
    auto* nav = page->AddComponent<TVButtonNavigation>();
    // Set before the first frame, so that it is in force when the ring is collected.
    nav->pageButtonsOnly = true;
    Frames(1);
    ASSERT_EQ(nav->buttons.size(), 3u) << "hidden page buttons are in the ring, other pages' are not";
    EXPECT_EQ(Selected(), "soundoff") << "the hidden first button is stepped over";
    Keys({"Return"});
    // The test swaps the two controls itself, because the listeners here only record names and no
    // settings page reacts to the click.
    off->object().SetActive(false);  // the switch shows its other state
    on->object().SetActive(true);
    Frames(1);
    // The ring order is soundon, soundoff, Back, so from the vanished soundoff the focus goes
    // forward to Back. Right then wraps round to soundon, which is visible by now.
    EXPECT_EQ(Selected(), "Back") << "focus leaves a control that went away";
    Keys({"Right"});
    EXPECT_EQ(Selected(), "soundon");

    // WatchButton is not part of the ring, and giving it the selection is enough to make the page
    // yield. Right does not move the focus, and Return presses neither a page button nor the
    // popup's own.
    eng::Button* popup = AddButton("WatchButton");
    ui.SetSelectedGameObject(&popup->object());
    Keys({"Right"});
    Keys({"Return"});
    EXPECT_EQ(Selected(), "WatchButton") << "a popup's focus is left alone";
    EXPECT_EQ(clicks, std::vector<std::string>{"soundoff"});
    popup->object().SetActive(false);
    // The page is hidden and shown again with no frame in between, so the ring has to take the
    // focus as part of being shown.
    page->SetActive(false);
    page->SetActive(true);
    EXPECT_EQ(Selected(), "soundon") << "showing the page again focuses its ring";
}

TEST_F(Navigation, RemoteNavigationBetweenRestartAndMenu) {
    eng::Button* restart = AddButton("Restart");
    eng::Button* menu = AddButton("Menu");
    auto* nav = engine.CreateObject("Nav")->AddComponent<RemoteNavigationController>();
    nav->restartButton = restart;
    nav->menuButton = menu;
    Frames(1);
    EXPECT_EQ(Selected(), "Restart") << "an empty selection falls back to restart";
    Keys({"Right"});
    EXPECT_EQ(Selected(), "Menu");
    // Unlike the ring of TVButtonNavigation, this pair does not wrap: a second Right stays on
    // Menu.
    Keys({"Right"});
    EXPECT_EQ(Selected(), "Menu");
    Keys({"Left"});
    EXPECT_EQ(Selected(), "Restart");
    Keys({"Return"});
    EXPECT_EQ(clicks, std::vector<std::string>{"Restart"});
    // The message says that the Restart button was pressed. It is matched literally, so a change
    // of wording in the controller has to be made here too.
    EXPECT_TRUE(capture->Contains("Кнопка Restart нажата."));

    restart->interactable = false;
    Keys({"Return"});
    EXPECT_EQ(clicks.size(), 1u) << "a button that is not interactable is not pressed";

    ui.PointerDown(-1, {5000, 5000});  // a press on empty space
    ui.PointerUp(-1, {5000, 5000});
    // Read before the next frame: the press on empty space has cleared the selection, and the
    // guard restores one only when a frame runs.
    EXPECT_EQ(Selected(), "");
    Frames(1);
    EXPECT_EQ(Selected(), "Menu") << "restart is not interactable, so the guard picks menu";
    restart->interactable = true;
    // The reverse case: Restart can be pressed again and Menu's object is inactive. Either state,
    // not interactable or inactive, rules a button out as the fallback.
    menu->object().SetActive(false);
    ui.ClearSelection();
    Frames(1);
    EXPECT_EQ(Selected(), "Restart");
}

TEST_F(Navigation, RemoteNavigationWithoutItsButtonsSaysSoAndDoesNothing) {
    auto* nav = engine.CreateObject("Nav")->AddComponent<RemoteNavigationController>();
    // menuButton stays unset. One missing button is enough: the controller logs that Restart or
    // Menu is not assigned and does not focus Restart either.
    nav->restartButton = AddButton("Restart");
    Frames(2);
    EXPECT_TRUE(capture->Contains("Кнопки Restart или Menu не назначены в RemoteNavigationController."));
    EXPECT_EQ(Selected(), "");
}

TEST_F(Navigation, SceneSelectListLoadsTheSceneNamedLikeTheButton) {
    eng::test::TempDir assets;
    eng::test::WriteMiniAssets(assets.path(), {"Splash", "Menu", "Level Select"});
    auto& scenes = eng::SceneManager::Install(engine, assets.path());
    ASSERT_TRUE(scenes.LoadSceneNow("Splash"));
    // "Nowhere" matches none of the scenes written above, yet it counts as the fourth entry.
    // "Other" lacks the tag and must stay out of the list.
    for (const char* n : {"Splash", "Menu", "Level Select", "Nowhere"})
        AddButton(n, "SceneButton");
    AddButton("Other");
    auto* list = engine.CreateObject("List")->AddComponent<SceneSelectManager>();
    engine.DontDestroyOnLoad(&list->object());
    Frames(1);
    ASSERT_EQ(list->sceneButtons.size(), 4u);
    EXPECT_EQ(Selected(), "Splash");
    Keys({"Up"});
    EXPECT_EQ(Selected(), "Splash") << "closed: arrows do nothing";
    // S opens and closes the list. It opens on index 0, Up wraps to 3, Down returns to 0 and one
    // more Down makes 1, which closing has to put back to 0.
    Keys({"S"});
    Keys({"Up"});
    EXPECT_EQ(list->selectedIndex, 3);
    Keys({"Down"});
    EXPECT_EQ(list->selectedIndex, 0);
    Keys({"Down"});
    Keys({"S"});
    Keys({"S"});
    EXPECT_EQ(list->selectedIndex, 0) << "closing resets the selection";
    EXPECT_EQ(Selected(), "Splash");
    // The list is open again at index 0, so one Down selects entry 1, "Menu", and Return loads the
    // scene of that name.
    Keys({"Down"});
    Keys({"Return"});
    EXPECT_EQ(scenes.activeSceneName(), "Menu");
}

TEST_F(Navigation, SceneSelectWithoutTaggedButtonsWarns) {
    AddButton("Plain");
    engine.CreateObject("List")->AddComponent<SceneSelectManager>();
    Frames(1);
    EXPECT_TRUE(capture->Contains("No scene buttons found in the scene."));
}

TEST_F(Navigation, GameStateManagerFollowsTheActiveScene) {
    eng::test::TempDir assets;
    eng::test::WriteMiniAssets(assets.path(), {"Splash", "Menu", "Level Select"});
    auto& scenes = eng::SceneManager::Install(engine, assets.path());
    // The flag tells whether the game canvas is expected; the level select canvas must be in the
    // opposite state, so one of the two is shown in either scene.
    struct Case {
        const char* scene;
        bool game;
    } cases[] = {{"Level Select", false}, {"Menu", true}};
    for (auto& c : cases) {
        ASSERT_TRUE(scenes.LoadSceneNow(c.scene));
        eng::Object* game = engine.CreateObject("GameCanvas");
        eng::Object* select = engine.CreateObject("LevelSelectCanvas");
        auto* gsm = engine.CreateObject("State")->AddComponent<GameStateManager>();
        gsm->gameCanvas = game;
        gsm->levelSelectCanvas = select;
        Frames(1);
        EXPECT_EQ(game->activeSelf(), c.game) << c.scene;
        EXPECT_EQ(select->activeSelf(), !c.game) << c.scene;
    }
}

TEST_F(Navigation, EscapePressesTheBackControlOfTheShownPage) {
    eng::Object* page = engine.CreateObject("Garage");
    eng::Button* back = AddButton("Back");
    back->object().transform().SetParent(&page->transform());
    page->AddComponent<BackKeyNavigation>()->backButton = back;
    // Nothing is selected at this point, so Escape presses the back control without that control
    // having the focus.
    Keys({"Escape"});
    EXPECT_EQ(clicks, std::vector<std::string>{"Back"});
    eng::Button* popup = AddButton("Popup");
    ui.SetSelectedGameObject(&popup->object());
    Keys({"Escape"});
    EXPECT_EQ(clicks.size(), 1u) << "Back belongs to the popup that has the focus";
    // The selection is cleared first, so that the popup's focus cannot be the reason why the
    // hidden page stays silent.
    ui.ClearSelection();
    page->SetActive(false);
    Keys({"Escape"});
    EXPECT_EQ(clicks.size(), 1u) << "a hidden page does not hear Escape";
}

// While a window (Modal) is up, the page's navigation leaves its keys alone; once it goes, they work.
TEST_F(Navigation, BehindAWindowThePagesKeysDoNothing) {
    struct Case {
        const char* name;
        // Kept as a function so that a case's objects are made only when its turn comes, after
        // those of the case before are destroyed.
        std::function<void()> page;  // makes the page's buttons and its navigation
        std::initializer_list<const char*> keys;
        std::vector<std::string> pressed;  // with the window gone
    };
    const Case cases[] = {
        {"Back on the page's back control",
         [this] {
             engine.CreateObject("Page")->AddComponent<BackKeyNavigation>()->backButton = AddButton("Back");
         },
         {"Escape"},
         {"Back"}},
        {"the two-button result screen",
         [this] {
             auto* nav = engine.CreateObject("Nav")->AddComponent<RemoteNavigationController>();
             nav->restartButton = AddButton("Restart");
             nav->menuButton = AddButton("Menu");
         },
         {"Right", "Return"},
         {"Menu"}},
        {"the scene-select list",
         [this] {
             AddButton("Garage", "SceneButton");
             AddButton("Levels", "SceneButton");
             engine.CreateObject("List")->AddComponent<SceneSelectManager>();
         },
         {"S", "Down", "Return"},
         {"Levels"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.page();
        eng::Object* window = engine.CreateObject("Window");
        AddButton("Ok")->object().transform().SetParent(&window->transform());
        window->AddComponent<eng::Modal>();
        Frames(1);
        ASSERT_EQ(Selected(), "Ok");
        // The keys are sent one after another, because a single call with the whole list would
        // press them in the same frame.
        for (const char* k : c.keys)
            Keys({k});
        EXPECT_TRUE(clicks.empty());
        EXPECT_EQ(Selected(), "Ok");
        window->SetActive(false);
        Frames(1);
        // The same keys as before, so the window is the only difference. On the result screen
        // Right now moves from Restart to Menu and Return presses it.
        for (const char* k : c.keys)
            Keys({k});
        EXPECT_EQ(clicks, c.pressed);
        engine.DestroySceneObjects();
        Frames(1);
        // Clicks are shared by the cases, and the next one expects an empty list while its window
        // is up.
        clicks.clear();
    }
}

TEST_F(Navigation, PlayButtonTakesTheFocusWhenEnabled) {
    eng::Object* play = &AddButton("PlayButton")->object();
    auto* focus = play->AddComponent<PlayButtonAutoFocus>();
    // No frame has run yet, so the focus is taken as soon as the component is added. Switching it
    // off and on below must have the same effect again.
    EXPECT_EQ(Selected(), "PlayButton");
    ui.ClearSelection();
    focus->SetEnabled(false);
    focus->SetEnabled(true);
    EXPECT_EQ(Selected(), "PlayButton");

    // The fixture's own engine has an event system from its constructor, so a second engine is
    // needed to see the message that none was found in the scene.
    eng::test::Headless bare;  // no selection service at all
    bare.engine.CreateObject("PlayButton")->AddComponent<PlayButtonAutoFocus>();
    EXPECT_TRUE(bare.capture->Contains("EventSystem не найден в сцене!"));
}

}  // namespace
