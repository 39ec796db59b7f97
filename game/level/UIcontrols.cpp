/*
 * Takes a level scene from its start through pause and help to the way back to the menu. Start
 * calls EnableLevel after a delay; that switches on the chosen level root, checks that a vehicle
 * came with it, and only then starts the timer and the game. From there Update handles the pause
 * keys each frame, while FixedUpdate handles the respawn key and the play and countdown steps.
 * Pausing works through the global time scale, so each way out of a paused level has to set it
 * back to 1. Help, lives and repairs are kept in the preferences, with defaults where there is no
 * store.
 */
#include "game/level/UIcontrols.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Registry.h"
#include "engine/input/InputMap.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/Instantiateplayervehilce.h"
#include "game/level/LevelComplete.h"
#include "game/level/LevelContainer.h"
#include "game/level/LevelFail.h"
#include "game/level/Playerside.h"
#include "game/progress/Crossscene.h"
#include "game/progress/Progress.h"

eng::Ref<UIcontrols> UIcontrols::Obj;

namespace {
// Back (Escape, a phone's or TV remote's Back) and a game controller's Start (which the devices report as
// Pause).
bool PauseKeyWentDown(const eng::Input& input) {
    return eng::BackWentDown(input) || input.GetKeyDown("Pause");
}
}  // namespace

// ---- stored values --------------------------------------------------------------------------------------

int UIcontrols::_iHelpStatus() const {
    // 0 means the help has not been closed yet; CloseHelp stores 1. Without a preferences store
    // the getter gives 0 and the setter does nothing.
    auto* prefs = progress::Prefs(engine());
    return prefs ? prefs->GetInt("Help", 0) : 0;
}
void UIcontrols::_iHelpStatus(int value) {
    if (auto* prefs = progress::Prefs(engine())) prefs->SetInt("Help", value);
}
int UIcontrols::_iLivesCount() const {
    auto* prefs = progress::Prefs(engine());
    // 3 lives count both when there is no store and when no value was saved yet.
    return prefs ? prefs->GetInt("Lives", 3) : 3;
}
void UIcontrols::_iLivesCount(int value) {
    if (auto* prefs = progress::Prefs(engine())) prefs->SetInt("Lives", value);
}
int UIcontrols::GetNSetRepairCount() {
    auto* prefs = progress::Prefs(engine());
    // The field is a copy of the stored number, refreshed here. Reading also hides the
    // watchVideoToRepairTxt object, so a call made just for the number still changes the screen.
    RepairCount = prefs ? prefs->GetInt("RepairCount", 1) : 1;
    if (watchVideoToRepairTxt) watchVideoToRepairTxt->SetActive(false);
    return RepairCount;
}
void UIcontrols::GetNSetRepairCount(int value) {
    if (auto* prefs = progress::Prefs(engine())) prefs->SetInt("RepairCount", value);
    // Reads back what was stored, so the field follows the store and not the argument: without
    // preferences, passing 5 leaves RepairCount at 1.
    GetNSetRepairCount();
}

// ---- engine calls ---------------------------------------------------------------------------------------

void UIcontrols::Awake() {
    // Set in Awake, ahead of Start, because other components reach this one through Obj, as the
    // tutorial does to close the help.
    Obj = this;
    GetNSetRepairCount();
    // Health is not read from the preferences as the repair count is; it begins at 1 whenever this
    // component wakes.
    CarHealth = 1;
    if (engine().hasApp()) {
        // The callback holds a plain this pointer and must not be called once this component is
        // gone. The token it is registered with is a member, so its lifetime is tied to the
        // component.
        lifecycleToken_ = std::make_shared<int>(0);
        engine().app().lifecycle().Listen(lifecycleToken_, eng::AppLifecycle::kGame,
                                          [this](eng::AppChange c) {
                                              if (c == eng::AppChange::Away) Wentaway();
                                          });
    }
}

void UIcontrols::Start() {
    log().Info("-------- UIcontrols Start");
    // The method is given as a string, so renaming EnableLevel means changing this text and its Op
    // entry too. The same goes for Showhelp further down.
    Invoke("EnableLevel", kStartDelaySeconds);
}

void UIcontrols::Update() {
    // Frame updates, not physics steps: the pause stops physics, and the key must still close it.
    PauseKeys();
    ShowPlay();
}

void UIcontrols::FixedUpdate() {
    // Once a result is shown or the finish is reached, R only writes to the log, so a vehicle
    // cannot be put back into a level that has ended.
    if (input().GetKeyDown("R")) {
        if (Resultshown || Finishreached)
            log().Info("UIcontrols: the level has ended; R does not respawn");
        else if (Playerside::Obj)
            Playerside::Obj->Showcontrols();
    }
    // Both steps take their time from the physics step, so they stand still while the level is
    // paused.
    StepPlay(time().deltaTime());
    if (Showingresumepage) StepResumeCountdown(time().deltaTime());
}

void UIcontrols::PauseKeys() {
    if (!PauseKeyWentDown(input())) return;
    // The event system may be absent; the window checks are then skipped and the key still opens
    // and closes the pause page.
    auto* ui = engine().Get<eng::EventSystem>();
    // The key that opened or closed a window in this frame has done its work.
    if (ui && ui->ModalChangedThisFrame()) return;
    // Tested before the search for an open window further down: the pause page may itself be the
    // top one, and the key would then not be able to close it.
    if (Pausepage && Pausepage->activeInHierarchy()) {
        Hidepausepopup();
        return;
    }
    // Only in play: not before the level started, not over a result screen or another window.
    if (Resultshown || !Playerside::_CheckVehilceref) return;
    // Another window keeps the key to itself, so the pause page does not open on top of it.
    if (ui && ui->TopModal()) return;
    Showpausepopup();
}

// Only the departure is handled. Coming back does not resume the level; the player closes the
// pause page when ready. Unlike the pause key, this does not ask whether another window is open,
// so the level also stops while one is showing.
void UIcontrols::Wentaway() {
    if (Pausepage && Pausepage->activeInHierarchy()) return;  // paused already: it stays so
    // Nothing runs that could be missed before the start, and a result screen waits as it is.
    if (Resultshown || !Playerside::_CheckVehilceref) return;
    log().Info("UIcontrols: the app went away; the level is paused");
    Showpausepopup();
}

// ---- level start ----------------------------------------------------------------------------------------

int UIcontrols::PlayableLevel(int levelCount) {
    const int asked = progress::Currentlevel;
    // Needs a levelCount of at least 1, since std::clamp requires its lower bound not to exceed
    // the upper; EnableLevel turns away an empty container first. With 20 levels, 25 becomes 20
    // and 0 becomes 1.
    const int level = std::clamp(asked, 1, levelCount);
    if (level != asked) {
        log().Warning("UIcontrols: there is no level " + std::to_string(asked) +
                      " (the scene holds levels 1 to " + std::to_string(levelCount) + "); level " +
                      std::to_string(level) + " starts instead");
        progress::Currentlevel = level;  // the help and the unlock rule go by the level played
    }
    return level;
}

void UIcontrols::EnableLevel() {
    log().Error("-------- UICOntrols EnableLevel=" + std::to_string(progress::Currentlevel));
    if (LoadingObj) LoadingObj->SetActive(false);
    LevelContainer* levels = LevelContainer::mee.get();
    if (!levels || levels->levelCount() == 0) {
        log().Error("UIcontrols: the scene has no level roots; no level starts");
    } else {
        // Levels count from 1 and the roots from 0: level 3 is AllLevels[2]. ShowMenu uses Numm
        // later to switch the same root off.
        Numm = PlayableLevel(levels->levelCount()) - 1;
        // The spawn point inside the root creates the vehicle as the root comes on.
        if (eng::Object* root = levels->AllLevels[static_cast<std::size_t>(Numm)].get()) {
            // Has to come before the vehicle check below, because the vehicle is created only as
            // the root comes on.
            root->SetActive(true);
            // As it came on, before its objects' first frame: what a restart goes back to.
            snapshot_.Take(*root);
        } else
            log().Error("UIcontrols: level root " + std::to_string(Numm) + " is empty");
    }
    // A panel the scene lacks leaves its canvas reference as it was.
    if (const Playerside* panel = Playerside::Obj.get()) {
        if (eng::Canvas* bike = panel->Controlcanvas(Vehicletype::Bike)) BikercontrolCanvas = bike;
        if (eng::Canvas* car = panel->Controlcanvas(Vehicletype::Car)) CarCanvas = car;
    }
    if (Loadingset) Loadingset->SetActive(false);
    // Both control canvases go off whichever vehicle was chosen. This follows the lookup above, so
    // that the panel's own canvases are the ones hidden.
    if (CarCanvas) CarCanvas->object().SetActive(false);
    if (BikercontrolCanvas) BikercontrolCanvas->object().SetActive(false);
    if (Playbg) Playbg->Play();
    if (Playbgambience) Playbgambience->Play();
    // Without a vehicle the start ends here: no help is scheduled, the timer is not started and
    // StartGame is not called. The pause key stays without effect too, since it checks the same
    // reference.
    if (!Playerside::_CheckVehilceref) {
        ShowNoVehicle();
        return;
    }
    Invoke("Showhelp", kHelpDelaySeconds);
    CountSavepoints();
    // A stored count below zero is put right in the preferences as well, so -1 is saved as 0.
    if (_iLivesCount() < 0) _iLivesCount(0);
    // The clock is reset and running, and the save points are counted, before StartGame hands over
    // to the player's side.
    Leveltime = 0;
    Timerrunning = true;
    if (Playerside::Obj) Playerside::Obj->StartGame();
}

// Also reached when no level root could be switched on and so no vehicle exists; the log line
// written before it then tells the cause.
void UIcontrols::ShowNoVehicle() {
    const std::string& name = Instantiateplayervehilce::Selectedvehiclename;
    log().Error("UIcontrols: the vehicle \"" + name + "\" is not in the level; the level cannot start");
    if (NoVehicleText)
        NoVehicleText->text =
            "The vehicle \"" + name + "\" could not be loaded.\nGo back and choose another one.";
    if (NoVehicleObj) NoVehicleObj->SetActive(true);
}

// ---- help and pause -------------------------------------------------------------------------------------

void UIcontrols::Showhelp() {
    // Tests the level really played: a request for level 0 was corrected to 1 in PlayableLevel, so
    // the help appears there too. It shows at each start of level 1 until CloseHelp has stored 1.
    if (progress::Currentlevel == 1 && _iHelpStatus() == 0 && mg_Help) mg_Help->SetActive(true);
}

void UIcontrols::CloseHelp() {
    // Stored on closing and not on showing, so a player who leaves with the help still open sees
    // it again next time.
    _iHelpStatus(1);
    if (mg_Help) mg_Help->SetActive(false);
}

void UIcontrols::Showpausepopup() {
    // The scale is global and stays at 0 until something resets it; Hidepausepopup and ShowMenu
    // both do. Update still runs at scale 0, which is how the pause key can end the pause.
    time().timeScale = 0;
    if (Pausepage) Pausepage->SetActive(true);
}

void UIcontrols::Hidepausepopup() {
    // Goes to 1 whatever the scale was before the pause; an earlier value is not kept.
    time().timeScale = 1;
    if (Pausepage) Pausepage->SetActive(false);
}

// ---- leaving --------------------------------------------------------------------------------------------

void UIcontrols::ShowMenu() {
    // Numm is checked against the list because the menu can be asked for when no level was
    // started. An empty entry is passed over.
    if (LevelContainer* levels = LevelContainer::mee.get();
        levels && Numm >= 0 && Numm < levels->levelCount())
        if (eng::Object* root = levels->AllLevels[static_cast<std::size_t>(Numm)].get())
            root->SetActive(false);
    // Leaving from the pause page arrives here with the scale at 0, and Hidepausepopup is not
    // called on this way out.
    time().timeScale = 1;
    if (Getoutofcar) Getoutofcar->SetActive(false);
    // The loading panel goes up before the load is requested. If there is no scene manager, the
    // panel stays up and the log tells why.
    if (Loadingset) Loadingset->SetActive(true);
    if (auto* scenes = engine().Get<eng::SceneManager>())
        scenes->LoadScene("Menu");
    else
        log().Error("UIcontrols: no scene manager; the menu cannot be loaded");
}

void UIcontrols::Nextbuttonclicked() {
    time().timeScale = 1;
    ShowMenu();
    // The one lasting difference from ShowMenu: the flag records in progress that the menu was
    // reached from a completed level.
    progress::Isfromlevelcomplete = true;
}

// Each string is a name of its own beside the C++ member, so renaming a member does not rename the
// entry. Names used elsewhere as text, such as those given to Invoke, have to match these.
SD_REGISTRATION(RegisterUIcontrols) {
    eng::Register<UIcontrols>("UIcontrols")
        .StaticField("Obj", &UIcontrols::Obj)
        .Field("LoadingObj", &UIcontrols::LoadingObj)
        .Field("Starparticle", &UIcontrols::Starparticle)
        .Field("CarCanvas", &UIcontrols::CarCanvas)
        .Field("BikercontrolCanvas", &UIcontrols::BikercontrolCanvas)
        .Field("CollectedStars", &UIcontrols::CollectedStars)
        .Field("Pausepage", &UIcontrols::Pausepage)
        .Field("Showlevelfailobj", &UIcontrols::Showlevelfailobj)
        .Field("Resumepage", &UIcontrols::Resumepage)
        .Field("Levelcompleteobj", &UIcontrols::Levelcompleteobj)
        .Field("savepointobj", &UIcontrols::savepointobj)
        .Field("Loadingset", &UIcontrols::Loadingset)
        .Field("Getoutofcar", &UIcontrols::Getoutofcar)
        .Field("LivesPage", &UIcontrols::LivesPage)
        .Field("Showingresumepage", &UIcontrols::Showingresumepage)
        .Field("Resumefillimg", &UIcontrols::Resumefillimg)
        .Field("Resumetimertext", &UIcontrols::Resumetimertext)
        .Field("Targetcount", &UIcontrols::Targetcount)
        .Field("Playbg", &UIcontrols::Playbg)
        .Field("Playbgambience", &UIcontrols::Playbgambience)
        .Field("Stars", &UIcontrols::Stars)
        .Field("Staranimator", &UIcontrols::Staranimator)
        .Field("HealthBar", &UIcontrols::HealthBar)
        .Field("watchVideoToRepairTxt", &UIcontrols::watchVideoToRepairTxt)
        .Field("RepairCount", &UIcontrols::RepairCount)
        .Field("lvlcompleteInstance", &UIcontrols::lvlcompleteInstance)
        .Field("lvlFailInstance", &UIcontrols::lvlFailInstance)
        .Field("OutOfHealthObj", &UIcontrols::OutOfHealthObj)
        .Field("RepairBtn", &UIcontrols::RepairBtn)
        .Field("Numm", &UIcontrols::Numm)
        .Field("mg_Help", &UIcontrols::mg_Help)
        .Field("timervalue", &UIcontrols::timervalue)
        .Field("Watch500Btn", &UIcontrols::Watch500Btn)
        .Field("Text_LivesCount", &UIcontrols::Text_LivesCount)
        .Field("CarHealth", &UIcontrols::CarHealth)
        .Field("IsAnimRepairBtn", &UIcontrols::IsAnimRepairBtn)
        .Field("bikeScript", &UIcontrols::bikeScript)
        .Field("NoVehicleObj", &UIcontrols::NoVehicleObj)
        .Field("NoVehicleText", &UIcontrols::NoVehicleText)
        .Field("Resultshown", &UIcontrols::Resultshown)
        .Field("Finishreached", &UIcontrols::Finishreached)
        .Field("Timertext", &UIcontrols::Timertext)
        .Field("Speedpanel", &UIcontrols::Speedpanel)
        .Field("Speedtext", &UIcontrols::Speedtext)
        .Field("Nitrofill", &UIcontrols::Nitrofill)
        .Field("Nitroflame", &UIcontrols::Nitroflame)
        .Field("Savepointtext", &UIcontrols::Savepointtext)
        .Field("Noticeobj", &UIcontrols::Noticeobj)
        .Field("Noticetext", &UIcontrols::Noticetext)
        .Field("Leveltime", &UIcontrols::Leveltime)
        .Field("Finishtime", &UIcontrols::Finishtime)
        .Field("Timerrunning", &UIcontrols::Timerrunning)
        .Field("Savepointsreached", &UIcontrols::Savepointsreached)
        .Field("Savepointstotal", &UIcontrols::Savepointstotal)
        .Field("Uselifebtn", &UIcontrols::Uselifebtn)
        .Field("Resumelivestext", &UIcontrols::Resumelivestext)
        .Field("Livesrespawnbtn", &UIcontrols::Livesrespawnbtn)
        .Op("EnableLevel", &UIcontrols::EnableLevel)
        .Op("Showhelp", &UIcontrols::Showhelp)
        .Op("CloseHelp", &UIcontrols::CloseHelp)
        .Op("Showpausepopup", &UIcontrols::Showpausepopup)
        .Op("Hidepausepopup", &UIcontrols::Hidepausepopup)
        .Op("ShowMenu", &UIcontrols::ShowMenu)
        .Op("Nextbuttonclicked", &UIcontrols::Nextbuttonclicked)
        .Op("SetHealthBar", &UIcontrols::SetHealthBar)
        .Op("ShowResumePage", &UIcontrols::ShowResumePage)
        .Op("RepairCar", &UIcontrols::RepairCar)
        .Op("RepairNow", &UIcontrols::RepairNow)
        .Op("ResetCar", &UIcontrols::ResetCar)
        .Op("WatchVideo5000", &UIcontrols::WatchVideo5000)
        .Op("Watchvideonow", &UIcontrols::Watchvideonow)
        .Op("Resumegamenow", &UIcontrols::Resumegamenow)
        .Op("Hideresumepage", &UIcontrols::Hideresumepage)
        .Op("ShowLivesPage", &UIcontrols::ShowLivesPage)
        .Op("ResumeGame", &UIcontrols::ResumeGame)
        .Op("Hidelivespage", &UIcontrols::Hidelivespage)
        .Op("Offercontinue", &UIcontrols::Offercontinue)
        .Op("Uselifenow", &UIcontrols::Uselifenow)
        .Op("Restartlevel", &UIcontrols::Restartlevel)
        .Op("Dangerahead", &UIcontrols::Dangerahead)
        .Op("EnableStars", &UIcontrols::EnableStars)
        .Op("ShowLevelfail", &UIcontrols::ShowLevelfail)
        .Op("Showlevelfailnow", &UIcontrols::Showlevelfailnow)
        .Op("ShowResumepage", &UIcontrols::ShowResumepage)
        .Op("Showlevelcomplte", &UIcontrols::Showlevelcomplte)
        .Op("Stopplayeractiviyties", &UIcontrols::Stopplayeractiviyties)
        .Op("BikeAccelForward", &UIcontrols::BikeAccelForward)
        .Op("BikeAccelBack", &UIcontrols::BikeAccelBack)
        .Op("BikeSteer", &UIcontrols::BikeSteer)
        .Op("BikeHandBrake", &UIcontrols::BikeHandBrake)
        .Op("BikeShift", &UIcontrols::BikeShift);
}
