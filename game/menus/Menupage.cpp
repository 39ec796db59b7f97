#include "game/menus/Menupage.h"

#include <algorithm>
#include <climits>

#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "game/menus/Levelselection.h"
#include "game/menus/MenuUi.h"
#include "game/menus/Settingspage.h"
#include "game/menus/Upgradepage.h"
#include "game/progress/Progress.h"
#include "game/progress/StoredRanges.h"

#include "engine/audio/AudioSource.h"

eng::Ref<Menupage> Menupage::Obj;
std::string Menupage::Levelsunlocked = "Levelsunlocked";
std::string Menupage::Vehiclesunlocked = "Vehiclesunlocked";
std::string Menupage::Totalcash = "Totalcash";
bool Menupage::Isfromlevelcomplete = false;
bool Menupage::Isfromelevelfail = false;

namespace {
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

// The balance has no bounds of its own, but an int must not wrap round.
int SaturatingAdd(int a, long long b) {
    long long r = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(r, INT_MIN, INT_MAX));
}
}  // namespace

void Menupage::Initialzedata(eng::Engine& engine) {
    auto* prefs = progress::Prefs(engine);
    if (!prefs) return;
    if (!prefs->HasKey(Levelsunlocked)) prefs->SetInt(Levelsunlocked, 1);
    // Level 1 is always open; one past the last level means every level is completed.
    progress::KeepInRange(*prefs, engine.log(), Levelsunlocked, 1, TotalLevels + 1);
    if (!prefs->HasKey(Vehiclesunlocked))
        prefs->SetString(Vehiclesunlocked, progress::WithVehicleUnlocked({}, 0, TotalUpgrades));
    if (!prefs->HasKey(Totalcash)) prefs->SetInt(Totalcash, 0);
}

void Menupage::Addcash(eng::Engine& engine, int cashtobeadded) {
    Initialzedata(engine);
    if (auto* prefs = progress::Prefs(engine))
        prefs->SetInt(Totalcash, SaturatingAdd(prefs->GetInt(Totalcash), cashtobeadded));
}

void Menupage::Deductcash(eng::Engine& engine, int cashtobeadded) {
    if (auto* prefs = progress::Prefs(engine))
        prefs->SetInt(Totalcash,
                      SaturatingAdd(prefs->GetInt(Totalcash), -static_cast<long long>(cashtobeadded)));
    // The main menu page may be gone (another scene, or destroyed): then there is no text to refresh.
    if (Obj) Obj->CheckCash();
}

int Menupage::Getcash(eng::Engine& engine) {
    auto* prefs = progress::Prefs(engine);
    return prefs ? prefs->GetInt(Totalcash) : 0;
}

bool Menupage::GetAvailablecash(eng::Engine& engine, int Checkcash) {
    return Getcash(engine) >= Checkcash;
}

void Menupage::ShowFadeimage() {
    if (Obj && Obj->Fadeobj) Obj->Fadeobj->SetActive(true);
}

void Menupage::Awake() {
    Obj = this;
    Initialzedata(engine());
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
    if (Isfromlevelcomplete || Isfromelevelfail) {
        if (Levelselection::Obj) Levelselection::Obj->ShowUpgradepagenow();
        Hidepage();
    }
    Isfromlevelcomplete = false;
    Isfromelevelfail = false;
}

void Menupage::ShowLevelSelection() {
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
    if (engine().hasApp()) engine().app().OpenURL(moreGamesUrl);
}

void Menupage::ShowMenupagenow() {
    object().SetActive(true);
    CheckCash();
    Playmenusound();
}

void Menupage::Hidepage() {
    object().SetActive(false);
}

void Menupage::CheckCash() {
    if (Cashtext) menuui::SetText(*Cashtext, std::to_string(Getcash(engine())));
}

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

SD_REGISTRATION(RegisterMenupage) {
    eng::Register<Menupage>("Menupage")
        .Field("Fadeobj", &Menupage::Fadeobj)
        .Field("Menuaudiosouce", &Menupage::Menuaudiosouce)
        .Field("Menuaudioclip", &Menupage::Menuaudioclip)
        .Field("Cashtext", &Menupage::Cashtext)
        .Field("moreGamesUrl", &Menupage::moreGamesUrl)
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
