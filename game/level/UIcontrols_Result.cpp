// Stars collected and the end of a level: the fail and complete screens and what they unlock.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Preferences.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/LevelComplete.h"
#include "game/level/LevelFail.h"
#include "game/level/Playerside.h"
#include "game/level/UIcontrols.h"
#include "game/progress/Cash.h"
#include "game/progress/Crossscene.h"
#include "game/progress/Progress.h"

// The count is the number of one star, not a total: 3 lights Stars[2] and fires the trigger
// "Star3", leaving the other icons as they are.
void UIcontrols::EnableStars(int count) {
    if (count < 1 || count > static_cast<int>(Stars.size())) {
        log().Warning("UIcontrols: star " + std::to_string(count) + " has no icon (the HUD shows " +
                      std::to_string(Stars.size()) + ")");
        return;
    }
    if (eng::Object* icon = Stars[static_cast<std::size_t>(count - 1)].get()) icon->SetActive(true);
    if (Staranimator) Staranimator->SetTrigger("Star" + std::to_string(count));
}

// The first result wins. Both result screens must pass here before changing anything, so a late
// crash can't undo a win or pay out twice; Offercontinue and Restartlevel also refuse once the
// flag is set.
bool UIcontrols::ClaimResult(const char* which) {
    if (Resultshown) {
        log().Warning(std::string("UIcontrols: the level has already ended; ") + which + " is not shown");
        return false;
    }
    Resultshown = true;
    return true;
}

void UIcontrols::StopLevelAudio() {
    if (Playbg) Playbg->Stop();
    if (Playbgambience) Playbgambience->Stop();
}

void UIcontrols::ShowLevelfail() {
    if (!ClaimResult("the fail screen")) return;
    log().Info("UIcontrols: level " + std::to_string(progress::Currentlevel) + " failed");
    // The result may come while time is paused or slowed; normal speed is restored before the
    // screen opens.
    time().timeScale = 1;
    Hidepausepopup();
    if (Showlevelfailobj) Showlevelfailobj->SetActive(true);
    if (lvlFailInstance) lvlFailInstance->Open();
    // Passing false only shows this run beside the bests and stores nothing.
    Keeprecords(false);
    progress::Isfromelevelfail = true;
    StopLevelAudio();
}

void UIcontrols::Showlevelfailnow() {
    ShowLevelfail();
}

// Offers the continue page at once. ShowResumePage, with a capital P, is the delayed way after
// lost health and also freezes the car and hides the controls.
void UIcontrols::ShowResumepage() {
    Offercontinue();
}

void UIcontrols::Showlevelcomplte() {
    if (!ClaimResult("the complete screen")) return;
    log().Info("UIcontrols: level " + std::to_string(progress::Currentlevel) + " complete");
    time().timeScale = 1;
    if (Levelcompleteobj) Levelcompleteobj->SetActive(true);
    if (lvlcompleteInstance) lvlcompleteInstance->Open();
    // Only beating the newest open level opens another; replays leave the store alone.
    if (auto* prefs = progress::Prefs(engine())) {
        // With 4 stored, winning level 4 stores 5, while replaying level 2 changes nothing.
        const int unlocked = prefs->GetInt(progress::Levelsunlocked, 0);
        if (progress::Currentlevel >= unlocked) prefs->SetInt(progress::Levelsunlocked, unlocked + 1);
    }
    // Uses the Finishtime that Finishline fixed, which is still -1 if the clock never stopped
    // there.
    Keeprecords(true);
    // A won level gives the spare lives back.
    if (_iLivesCount() < kLives) _iLivesCount(kLives);
    StopLevelAudio();
}

// Kinematic bodies no longer respond to forces, so the vehicle stops being driven by physics. Car
// and bike are handled separately, as a record may hold either.
void UIcontrols::Stopplayeractiviyties() {
    CheckVehilcestatusnow* record = Playerside::_CheckVehilceref.get();
    if (!record) return;
    if (Bikecontrol* bike = record->_Bikecontrolref.get())
        if (auto* body = bike->GetComponent<eng::Rigidbody>()) body->isKinematic = true;
    if (eng::Component* car = record->_CarController.get())
        if (auto* body = car->GetComponent<eng::Rigidbody>()) body->isKinematic = true;
}
