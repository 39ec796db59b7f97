// Lives, the continue page and the restart. A crash or running out of health offers the continue page
// (a spare life, or a rewarded video) before the run fails; the pause popup's BACK TO SAVE POINT spends a
// life for a repaired vehicle at the last save point; RESTART starts the level over in place. The R key
// stays free: it puts the vehicle back as it is, unrepaired.
#include <fmt/format.h>

#include <chrono>

#include "engine/anim/Animator.h"
#include "engine/kits/CarController.h"
#include "engine/kits/Kits.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/CheckTrigger.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/Instantiateplayervehilce.h"
#include "game/level/LevelContainer.h"
#include "game/level/Playerside.h"
#include "game/level/Stunttracker.h"
#include "game/level/UIcontrols.h"

namespace {

eng::CarController* PlayersCar() {
    CheckVehilcestatusnow* record = Playerside::_CheckVehilceref.get();
    return record ? dynamic_cast<eng::CarController*>(record->_CarController.get()) : nullptr;
}

std::string Lives(int n) {
    return fmt::format("{} {}", n, n == 1 ? "Life" : "Lives");
}

}  // namespace

// ---- the lives page (the pause popup's BACK TO SAVE POINT) ----------------------------------------------

void UIcontrols::ShowLivesPage() {
    if (LivesPage) LivesPage->SetActive(true);
    ShowLivesCount();
}

void UIcontrols::ShowLivesCount() {
    const int spare = std::max(0, _iLivesCount());
    // The life being played counts too: three spare lives read "You have 4 Lives".
    if (Text_LivesCount)
        Text_LivesCount->text = "You have " + Lives(spare + 1) +
                                (spare > 0 ? "\nBack to the save point, repaired, for one of them."
                                           : "\nNo spare life: win a level to get them back.");
    if (Livesrespawnbtn) Livesrespawnbtn->interactable = spare > 0;
    if (Resumelivestext) Resumelivestext->text = fmt::format("USE A LIFE ({} left)", spare);
    if (Uselifebtn) Uselifebtn->interactable = spare > 0;
}

void UIcontrols::SpendLife() {
    const int left = std::max(0, _iLivesCount() - 1);
    _iLivesCount(left);
    log().Info(fmt::format("UIcontrols: a life spent, {} spare left", left));
    Shownotice(fmt::format("ONE LIFE USED\n{} spare left", left));
}

void UIcontrols::ResumeGame() {
    if (_iLivesCount() <= 0) {
        log().Info("UIcontrols: no spare life to go back to the save point with");
        ShowLivesCount();
        return;
    }
    if (LivesPage) LivesPage->SetActive(false);
    Hidepausepopup();
    SpendLife();
    ContinueRun();
}

void UIcontrols::Hidelivespage() {
    if (LivesPage) LivesPage->SetActive(false);
}

// Back at the last save point, repaired, with the player in the level's vehicle.
void UIcontrols::ContinueRun() {
    if (Playerside::Obj) {
        Playerside::Obj->Showcontrols();
        Playerside::Obj->Seatplayer();
    }
    StopRepairPulse();
    RepairPlayersCar();
    if (OutOfHealthObj) OutOfHealthObj->SetActive(false);
    CancelInvoke("ShowResumePage");
    if (eng::CarController* car = PlayersCar()) car->RestoreTopSpeed();
}

// ---- the continue page ----------------------------------------------------------------------------------

void UIcontrols::Offercontinue() {
    if (Resultshown) return;
    if (Finishreached) {
        log().Info("UIcontrols: past the finish; the finish decides the result");
        return;
    }
    if (Showingresumepage) return;  // a second crash while it is up: the page stands
    const bool life = _iLivesCount() > 0;
    const bool video = !eng::Kits::Ensure(engine()).ads().showing();
    if (!Resumepage || (!life && !video)) {
        ShowLevelfail();
        return;
    }
    log().Info(fmt::format("UIcontrols: the run can go on ({} spare lives, a video {})", _iLivesCount(),
                           video ? "ready" : "not ready"));
    Hidepausepopup();
    timervalue = kResumeSeconds;
    if (Resumefillimg) Resumefillimg->fillAmount = 1;
    if (Resumetimertext) Resumetimertext->text = fmt::format("{}", static_cast<int>(kResumeSeconds));
    ShowLivesCount();
    Resumepage->SetActive(true);
    Showingresumepage = true;
}

void UIcontrols::Uselifenow() {
    if (!Showingresumepage || _iLivesCount() <= 0) return;
    Showingresumepage = false;
    Hideresumepage();
    SpendLife();
    ContinueRun();
}

// ---- the restart ----------------------------------------------------------------------------------------

void UIcontrols::Restartlevel() {
    CheckVehilcestatusnow* record = Playerside::_CheckVehilceref.get();
    if (!record || Resultshown) {
        log().Warning("UIcontrols: there is no level in play to restart");
        return;
    }
    const auto began = std::chrono::steady_clock::now();
    Hidepausepopup();
    Hidelivespage();
    Showingresumepage = false;
    Hideresumepage();
    timervalue = kResumeSeconds;
    CancelInvoke("ShowResumePage");

    // The vehicle off anything that carries it and its next respawn at the level's start; then the
    // level's objects as they came on.
    const auto controllers = {static_cast<eng::Component*>(record->_CarController.get()),
                              static_cast<eng::Component*>(record->_Bikecontrolref.get())};
    for (eng::Component* controller : controllers)
        if (auto* rules = controller ? controller->GetComponent<CheckTrigger>() : nullptr) {
            if (eng::Object* start = Instantiateplayervehilce::myTrans.get())
                rules->Startover(start->transform());
            else
                rules->Startover(controller->transform());
        }
    if (Playerside::Obj) Playerside::Obj->Seatplayer();  // out of a pick-up point's vehicle before it goes
    const int touched = snapshot_.Restore(engine());
    if (Playerside::Obj) {
        Playerside::Obj->Showcontrols();
        Playerside::Obj->Seatplayer();
    }

    StopRepairPulse();
    RepairPlayersCar();
    if (eng::CarController* car = PlayersCar()) car->RestoreTopSpeed();
    if (OutOfHealthObj) OutOfHealthObj->SetActive(false);
    CollectedStars = 0;
    for (const auto& icon : Stars)
        if (icon) icon->SetActive(false);
    if (Staranimator) Staranimator->Rebind();
    if (Starparticle) Starparticle->SetActive(false);
    if (savepointobj) savepointobj->SetActive(false);
    if (Noticeobj) Noticeobj->SetActive(false);
    noticeLeft_ = 0;
    Finishreached = false;
    boostFlameLeft_ = 0;
    if (Stunttracker* stunts = Stunttracker::Obj.get()) stunts->Startover();
    Leveltime = 0;
    Finishtime = -1;
    Timerrunning = true;
    CountSavepoints();
    time().timeScale = 1;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
    log().Info(fmt::format("UIcontrols: level {} restarted ({} objects put back, {:.1f} ms)", Numm + 1,
                           touched, ms));
}
