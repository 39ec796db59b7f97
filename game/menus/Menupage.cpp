/*
 * Runs the main menu page and the music and cash display that go with it. Awake publishes the page
 * in the static Obj and prepares the progress data, and Start plays the music or, after a finished
 * or failed level, passes straight on to the upgrade page. The buttons swap pages by delayed calls
 * under a fade, reaching each target through its own Obj. The sound methods share one audio source
 * and differ in volume.
 */
#include "game/menus/Menupage.h"

#include "engine/platform/Application.h"
#include "game/menus/Levelselection.h"
#include "game/menus/MenuUi.h"
#include "game/menus/Settingspage.h"
#include "game/menus/Upgradepage.h"

#include "engine/audio/AudioSource.h"

eng::Ref<Menupage> Menupage::Obj;

namespace {
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}
}  // namespace

// The stored cash changes first, so that CheckCash reads the new amount. Being static, this works
// from places that hold no menu page.
void Menupage::Deductcash(eng::Engine& engine, int cashtobeadded) {
    progress::Deductcash(engine, cashtobeadded);
    // The main menu page may be gone (another scene, or destroyed): then there is no text to refresh.
    if (Obj) Obj->CheckCash();
}

void Menupage::ShowFadeimage() {
    if (Obj && Obj->Fadeobj) Obj->Fadeobj->SetActive(true);
}

void Menupage::Awake() {
    Obj = this;
    // Must come before CheckCash, which reads the cash from the progress data.
    progress::Initialzedata(engine());
    CheckCash();
}

void Menupage::Start() {
    if (Menuaudiosouce) {
        menuui::SetClip(*Menuaudiosouce, Menuaudioclip);
        menuui::SetLoop(*Menuaudiosouce, true);
        menuui::Play(*Menuaudiosouce);
    }
    log().Error(std::string("---- IsFromLevlComplete=") + TrueFalse(Isfromlevelcomplete) +
                "::IsfromLevelFail=" + TrueFalse(Isfromelevelfail));
    // Levelselection performs the move to the upgrade page, with its fade and half-second delay,
    // while this page hides at once.
    if (Isfromlevelcomplete || Isfromelevelfail) {
        if (Levelselection::Obj) Levelselection::Obj->ShowUpgradepagenow();
        Hidepage();
    }
    // The flags are static and outlive the page, so they are cleared once used. Otherwise the next
    // start of the menu would skip to the upgrade page again.
    Isfromlevelcomplete = false;
    Isfromelevelfail = false;
}

void Menupage::ShowLevelSelection() {
    // This page hides after the same half second in which the next one appears, so the fade has
    // time to start before the swap.
    Invoke("Hidepage", 0.5f);
    ShowFadeimage();
    if (Levelselection::Obj) Levelselection::Obj->Invoke("ShowLevelselectionpagenow", 0.5f);
}

void Menupage::ShowUpgradepage() {
    log().Error("--- MenuPage ShowUpgradePage");
    Invoke("Hidepage", 0.5f);
    ShowFadeimage();
    if (Upgradepage::Obj) Upgradepage::Obj->Invoke("ShowUpgradepagenow", 0.5f);
}

void Menupage::ShowSettingspage() {
    Invoke("Hidepage", 0.5f);
    ShowFadeimage();
    if (Settingspage::Obj) Settingspage::Obj->Invoke("ShowSettingsPage", 0.5f);
}

void Menupage::ShowMoreGames() {
    // hasApp is tested first, so app() isn't called when the engine runs without one. That case
    // and a failed OpenURL both end at the notice.
    if (engine().hasApp() && engine().app().OpenURL(moreGamesUrl)) return;
    log().Warning("Menupage: no browser could open " + moreGamesUrl);
    if (eng::Object* notice = Moregamesnotice.get()) {
        notice->SetActive(false);  // shown afresh, so it hides itself again later
        notice->SetActive(true);
    }
}

void Menupage::ShowMenupagenow() {
    object().SetActive(true);
    // The cash may have changed while the page was hidden, so the text is read anew on each
    // showing.
    CheckCash();
    Playmenusound();
}

void Menupage::Hidepage() {
    object().SetActive(false);
}

void Menupage::CheckCash() {
    if (Cashtext) menuui::SetText(*Cashtext, std::to_string(progress::Getcash(engine())));
}

// The volume is applied on every call, but Play is called just when the source is silent. Going
// from the menu (1.0) to the level page (0.6) therefore lowers the music without calling Play
// again.
void Menupage::PlayMusicAt(float volume) {
    if (!Menuaudiosouce) return;
    auto& source = *Menuaudiosouce;
    menuui::SetClip(source, Menuaudioclip);
    menuui::SetLoop(source, true);
    menuui::SetVolume(source, volume);
    if (!menuui::IsPlaying(source)) menuui::Play(source);
}

void Menupage::Playmenusound() {
    PlayMusicAt(1.0f);
}
void Menupage::Playupgradesound() {
    PlayMusicAt(0.6f);
}
void Menupage::PlayLevelselectionsound() {
    PlayMusicAt(0.6f);
}

// The Op names match those the pages pass to Invoke, such as "Hidepage", so both have to change
// together.
SD_REGISTRATION(RegisterMenupage) {
    eng::Register<Menupage>("Menupage")
        .Field("Fadeobj", &Menupage::Fadeobj)
        .Field("Menuaudiosouce", &Menupage::Menuaudiosouce)
        .Field("Menuaudioclip", &Menupage::Menuaudioclip)
        .Field("Cashtext", &Menupage::Cashtext)
        .Field("moreGamesUrl", &Menupage::moreGamesUrl)
        .Field("Moregamesnotice", &Menupage::Moregamesnotice)
        .StaticField("Obj", &Menupage::Obj)
        .StaticField("Levelsunlocked", &Menupage::Levelsunlocked)
        .StaticField("Vehiclesunlocked", &Menupage::Vehiclesunlocked)
        .StaticField("Totalcash", &Menupage::Totalcash)
        .StaticField("TotalLevels", &Menupage::TotalLevels)
        .StaticField("TotalUpgrades", &Menupage::TotalUpgrades)
        .StaticField("Isfromlevelcomplete", &Menupage::Isfromlevelcomplete)
        .StaticField("Isfromelevelfail", &Menupage::Isfromelevelfail)
        .Op("ShowLevelSelection", &Menupage::ShowLevelSelection)
        .Op("ShowUpgradepage", &Menupage::ShowUpgradepage)
        .Op("ShowSettingspage", &Menupage::ShowSettingspage)
        .Op("ShowMoreGames", &Menupage::ShowMoreGames)
        .Op("ShowMenupagenow", &Menupage::ShowMenupagenow)
        .Op("Hidepage", &Menupage::Hidepage)
        .Op("CheckCash", &Menupage::CheckCash)
        .Op("Playmenusound", &Menupage::Playmenusound)
        .Op("Playupgradesound", &Menupage::Playupgradesound)
        .Op("PlayLevelselectionsound", &Menupage::PlayLevelselectionsound)
        .Op("Showachievements", &Menupage::Showachievements)
        .Op("ShowLeaderboard", &Menupage::ShowLeaderboard);
}
