/*
 * Offers the player one locked vehicle and records its unlock once the reward is claimed. Open
 * shows the popup and calls PickRandomPos, which leaves the chosen index in MVal and, in Dataa,
 * the unlock string with that vehicle already marked; both exist only in memory at that point.
 * WatchVideoToUnlock writes Dataa to the preferences, while Close writes nothing and returns the
 * garage to vehicle 0. The garage follows along through Upgradepage's playingCarNum and
 * currentvehicle, which have to name the same vehicle.
 */
#include "game/menus/WatchVehicle.h"

#include <algorithm>

#include "engine/platform/Preferences.h"
#include "game/menus/MenuUi.h"
#include "game/menus/Menupage.h"
#include "game/menus/Upgradepage.h"
#include "game/progress/Progress.h"

eng::Ref<WatchVehicle> WatchVehicle::mee;

void WatchVehicle::Awake() {
    mee = this;
    for (auto& part : UnlockWatcObj)
        if (part) part->SetActive(false);
}

void WatchVehicle::HideParts() {
    if (CloseBtn) CloseBtn->SetActive(false);
    for (auto& part : UnlockWatcObj)
        if (part) part->SetActive(false);
}

void WatchVehicle::ShowGarageArrows(bool show) {
    if (!Upgradepage::Obj) return;
    if (Upgradepage::Obj->Prevbtn) Upgradepage::Obj->Prevbtn->object().SetActive(show);
    if (Upgradepage::Obj->Nextbtn) Upgradepage::Obj->Nextbtn->object().SetActive(show);
}

void WatchVehicle::Open() {
    for (auto& part : UnlockWatcObj)
        if (part) part->SetActive(true);
    auto* prefs = progress::Prefs(engine());
    // Without preferences the string is empty, and PickRandomPos then counts every vehicle as
    // locked.
    const std::string unlocked = prefs ? prefs->GetString(Menupage::Vehiclesunlocked) : std::string();
    log().Info("Unlock Data " + unlocked);
    object().SetActive(true);
    if (Upgradepage::Obj) Upgradepage::Obj->HideDataaa();
    // The way out appears five seconds after the offer; the method is named by string here, so a
    // rename has to change both places.
    Invoke("enableClose", 5.0f);
    PickRandomPos(unlocked);
    if (MVal < 0) {
        // Every vehicle is unlocked: there is nothing to offer, so the popup closes again at once.
        CancelInvoke("enableClose");
        HideParts();
        return;
    }
    ShowGarageArrows(false);
}

void WatchVehicle::enableClose() {
    if (CloseBtn) CloseBtn->SetActive(true);
}

void WatchVehicle::PickRandomPos(std::string Val) {
    // A stored string that came out short reads its missing vehicles as locked.
    Dataa = progress::Padded(std::move(Val), Menupage::TotalUpgrades);
    StoredIndex = progress::LockedVehicles(Dataa, Menupage::TotalUpgrades);
    MVal = -1;
    if (StoredIndex.empty()) {
        log().Info("WatchVehicle: every vehicle is unlocked; nothing to offer");
        return;
    }
    // Only the first five entries of StoredIndex are in the draw: eight locked vehicles give m =
    // 5, two give m = 2.
    const int m = std::min<int>(5, static_cast<int>(StoredIndex.size()));
    const int k = random().Range(0, m);
    MVal = StoredIndex[k];
    // Marks the vehicle in the copy alone, so a popup closed without the reward leaves the stored
    // string as it was.
    Dataa[MVal] = '1';
    log().Info(std::to_string(k) + "#### string  " + Dataa);
    Upgradepage::playingCarNum = MVal;
    if (Upgradepage::Obj) {
        Upgradepage::Obj->currentvehicle = MVal;
        Upgradepage::Obj->CheckVehicle();
    }
}

void WatchVehicle::WatchVideoToUnlock() {
    if (MVal < 0 || Dataa.empty()) return;  // no offer is open
    log().Info(" Car to play " + std::to_string(MVal));
    // Saved before the garage page is shown, so anything that reads the preferences from there on
    // finds the vehicle unlocked.
    if (auto* prefs = progress::Prefs(engine())) prefs->SetString(Menupage::Vehiclesunlocked, Dataa);
    Upgradepage::playingCarNum = MVal;
    if (Upgradepage::Obj) Upgradepage::Obj->currentvehicle = MVal;
    if (Menupage::Obj) Menupage::Obj->ShowUpgradepage();
    // The selection is set again because showing the page may have changed it, and
    // CheckVehicleWatch has to run on the vehicle just won.
    if (Upgradepage::Obj) {
        Upgradepage::playingCarNum = MVal;
        Upgradepage::Obj->currentvehicle = MVal;
        Upgradepage::Obj->CheckVehicleWatch();
    }
    HideParts();
}

void WatchVehicle::Close() {
    log().Error("---- WatchVehicle Close");
    HideParts();
    Upgradepage::playingCarNum = 0;
    if (Upgradepage::Obj) Upgradepage::Obj->currentvehicle = 0;
    if (Menupage::Obj) Menupage::Obj->ShowUpgradepage();
    ShowGarageArrows(true);
}

SD_REGISTRATION(RegisterWatchVehicle) {
    eng::Register<WatchVehicle>("WatchVehicle")
        .Field("UnlockWatcObj", &WatchVehicle::UnlockWatcObj)
        .Field("CloseBtn", &WatchVehicle::CloseBtn)
        .Field("StoredIndex", &WatchVehicle::StoredIndex)
        .Field("Dataa", &WatchVehicle::Dataa)
        .Field("MVal", &WatchVehicle::MVal)
        .StaticField("mee", &WatchVehicle::mee)
        .Op("Open", &WatchVehicle::Open)
        .Op("enableClose", &WatchVehicle::enableClose)
        .Op("PickRandomPos", &WatchVehicle::PickRandomPos)
        .Op("WatchVideoToUnlock", &WatchVehicle::WatchVideoToUnlock)
        .Op("Close", &WatchVehicle::Close);
}
