// The name entry of a first start, on the real splash: the partner's form over it, then the panel's own
// keys (a touch screen, a TV remote) and the keyboard.
#include <gtest/gtest.h>

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/Audio.h"
#include "engine/kits/Kits.h"
#include "engine/kits/RewardedVideoButton.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "game/boot/EnterPlayerName.h"
#include "tests/support/EngineFixture.h"

namespace {

// Path prefix of the panel's controls; Focus and Name append a control's name to it.
constexpr const char* P = "Canvas/EnterPlayerName";

// Each test gets a fresh engine with the real splash loaded and two frames run, so the partner's
// form is up and has the focus when the test body begins.
class NameEntry : public eng::test::EngineFixture {
  protected:
    static void SetUpTestSuite() {
        // The last argument 0 keeps a value already set in the environment. Otherwise OpenAL Soft
        // uses its null output, so no sound device is needed.
        setenv("ALSOFT_DRIVERS", "null", 0);
        eng::RunRegistrations();
        eng::RegisterUiTypes();
        eng::RegisterRenderTypes();
        eng::RegisterAudioTypes();
        eng::RegisterAnimTypes();
        eng::RegisterKitTypes();
    }
    void SetUp() override {
        // Class-wide fields outlive an engine, so values left by an earlier test are cleared
        // before the splash loads.
        eng::ResetClassWideFields();
        prefs = &eng::Preferences::Install(engine, dataDir.path());
        eng::KitSettings kits;
        kits.dataDir = dataDir.path();
        kits.ads.advertSeconds = 0;
        eng::Kits::Install(engine, kits);
        // The scene comes last, since its components look for the preferences and kits as they
        // start.
        scenes = &eng::SceneManager::Install(engine, SD_ASSETS_DIR);
        ASSERT_TRUE(scenes->LoadSceneNow("Splash"));
        Frames(2);
    }
    // The partner's form answered, as every case but the first starts.
    void Accept() {
        Press("PartnerServices/ConsentCanvas/PartnerConsentForm/Panel/AcceptButton");
        Frames(2);
    }
    // A failed ASSERT leaves only this helper, not the calling test, which runs on with the button
    // unpressed.
    void Press(const std::string& path) {
        eng::Object* o = engine.Find(path, true);
        ASSERT_TRUE(o) << path;
        o->GetComponent<eng::Button>()->Press();
    }
    // Press and release fall in separate frames, so each is seen, and the same key sent twice
    // counts as two presses.
    void Key(const char* key) {
        engine.input().KeyDown(key);
        Frames(1);
        engine.input().KeyUp(key);
        Frames(1);
    }
    void Type(const char* text) {
        engine.input().TypeText(text);
        Frames(1);
    }
    // Sets the selection directly instead of walking there with arrows, so a case does not depend
    // on the route.
    void Focus(const std::string& name) {
        eng::EventSystem::Install(engine).SetSelectedGameObject(
            engine.Find(std::string(P) + "/" + name, true));
        Frames(1);
    }
    // Empty when nothing is selected.
    std::string Selected() {
        eng::Object* o = eng::EventSystem::Install(engine).currentSelectedGameObject();
        return o ? o->name : "";
    }
    std::string Name() {
        return engine.Find(std::string(P) + "/NameInput")->GetComponent<eng::InputField>()->text;
    }
    int AppOpenRequests() {
        auto r = engine.Get<eng::Kits>()->ads().RequestNames();
        return static_cast<int>(std::count(r.begin(), r.end(), "app-open"));
    }

    eng::Preferences* prefs = nullptr;
    eng::SceneManager* scenes = nullptr;
};

TEST_F(NameEntry, AFirstStartWaitsForTheNameAndTheAdvertForBothWindows) {
    EXPECT_TRUE(EnterPlayerName::Shown());
    EXPECT_EQ(Selected(), "AcceptButton") << "the partner's form lies over the panel";
    Type("Bob");
    EXPECT_EQ(Name(), "") << "nothing reaches the panel under the form";
    // Short of the splash's 3 s but long enough for the bar to fill, so a missing advert means it
    // is held.
    RunSeconds(2.5f);
    EXPECT_EQ(AppOpenRequests(), 0);
    Accept();
    EXPECT_EQ(Selected(), "NameInput");
    // Together with the 2.5 s before, about 3.5 s have passed: the timer has run out, and the name
    // entry alone now keeps the splash.
    RunSeconds(1.0f);  // past the splash's 3 s
    EXPECT_EQ(scenes->activeSceneName(), "Splash");
    EXPECT_EQ(AppOpenRequests(), 0) << "the advert covers no window the player must answer";
    Type("Anna");
    // Return in the field confirms the name as the OK button does; both the menu and the held
    // advert follow within 0.3 s.
    Key("Return");
    EXPECT_EQ(prefs->GetString("myName"), "Anna");
    RunSeconds(0.3f);
    EXPECT_EQ(scenes->activeSceneName(), "Menu");
    EXPECT_EQ(AppOpenRequests(), 1);
}

// A TV remote has arrows and Enter only: the arrows go to the control lying that way.
TEST_F(NameEntry, ArrowsGoToTheControlLyingThatWay) {
    Accept();
    struct Case {
        const char* from;
        const char* key;
        const char* to;
    };
    // Where nothing lies that way the focus stays, as with Left from KeyA and Right from
    // DeleteKey. Moves need not reverse: Down from NameInput reaches KeyD, while KeyA also goes Up
    // to NameInput.
    const Case cases[] = {
        {"NameInput", "Down", "KeyD"},
        {"NameInput", "Right", "OkButton"},
        {"OkButton", "Left", "NameInput"},
        {"KeyJ", "Up", "OkButton"},
        {"KeyA", "Up", "NameInput"},
        {"KeyA", "Left", "KeyA"},
        {"KeyW", "Down", "SpaceKey"},
        {"SpaceKey", "Up", "KeyY"},
        {"KeyApostrophe", "Right", "DeleteKey"},
        {"DeleteKey", "Right", "DeleteKey"},
        {"DeleteKey", "Up", "KeyS"},
        {"KeyE", "Down", "KeyO"},
    };
    for (const auto& c : cases) {
        // The start is set afresh for each case, so one wrong move does not spoil those after it.
        Focus(c.from);
        Key(c.key);
        EXPECT_EQ(Selected(), c.to) << c.key << " from " << c.from;
    }
}

TEST_F(NameEntry, ThePanelsKeysWriteACapitaledNameAndTheKeyboardTypesAnywhere) {
    Accept();
    struct Step {
        const char* focus;  // "" keeps it
        const char* key;    // pressed with Enter, or "" for typing
        const char* typed;
        const char* name;  // the field afterwards
    };
    // The rows build on one another, each starting from the text the last one left, so their order
    // matters. KeyA gives "A" and KeyN a small "n"; after the space KeyL gives a capital again. A
    // second space in a row is dropped.
    const Step steps[] = {
        {"KeyA", "Return", "", "A"},
        {"KeyN", "Return", "", "An"},
        {"", "Return", "", "Ann"},
        {"SpaceKey", "Return", "", "Ann "},
        {"", "Return", "", "Ann "},  // one space at a time
        {"KeyL", "Return", "", "Ann L"},
        {"", "", "ee", "Ann Lee"},  // a keyboard types into the field while a key has the focus
        {"DeleteKey", "Return", "", "Ann Le"},
        {"", "Backspace", "", "Ann L"},
        {"NameInput", "", "i", "Ann Li"},
    };
    for (const auto& s : steps) {
        // Focus moves first, then the input goes in. An empty focus leaves the selection where the
        // previous row put it, which is how a second Return on KeyN makes "Ann".
        if (*s.focus) Focus(s.focus);
        if (*s.typed) Type(s.typed);
        if (*s.key) Key(s.key);
        EXPECT_EQ(Name(), s.name) << (*s.focus ? s.focus : "") << " " << s.key << s.typed;
    }
    // The field holds "Ann Li", six characters and so long enough to be accepted, which closes the
    // panel.
    Focus("OkButton");
    Key("Return");
    EXPECT_EQ(prefs->GetString("myName"), "Ann Li");
    EXPECT_FALSE(EnterPlayerName::Shown());
}

TEST_F(NameEntry, EraseTakesOneWholeCharacter) {
    Accept();
    auto* field = engine.Find(std::string(P) + "/NameInput")->GetComponent<eng::InputField>();
    // Each of these letters takes two bytes in UTF-8, so one erase must shorten the text from 8
    // bytes to 6; dropping a single byte would leave half a letter.
    field->SetText("Анна");
    Focus("DeleteKey");
    Key("Return");
    EXPECT_EQ(Name(), "Анн");
}

}  // namespace
