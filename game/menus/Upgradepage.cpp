/*
 * Lets the player browse, buy and choose a vehicle, then starts the level with it. The browsing
 * position is currentvehicle, and CheckVehicle redraws the page from it and from the stored unlock
 * string, so it has to run after either changes. Buying goes from Purchasebuttonclicked through a
 * popup to ConfirmPurchase and Purchase, which checks everything again before paying. PlaYnow
 * turns the browsed vehicle into the driven one, falling back to an owned vehicle through
 * LastDrivable, and publishes it in the progress variables before loading the gameplay scene.
 */
#include "game/menus/Upgradepage.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/platform/Preferences.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Modal.h"
#include "game/menus/Levelselection.h"
#include "game/menus/MenuUi.h"
#include "game/menus/Menupage.h"
#include "game/progress/Progress.h"

#include "engine/anim/Animator.h"

eng::Ref<Upgradepage> Upgradepage::Obj;

namespace {
// Per-vehicle tables come from the scene; a short one reads as empty instead of past its end.
template <class T>
T At(const std::vector<T>& table, int i, T fallback = {}) {
    // The result is a copy, and the fallback is a default value: a missing price reads as 0, a
    // missing name as empty text and a missing model as a null reference, which is why callers
    // test what they get.
    return i >= 0 && i < static_cast<int>(table.size()) ? table[i] : fallback;
}
// The highest valid index: 5 vehicles give 4. TotalUpgrades has to be at least 1, because the
// clamps to 0 … LastVehicle() need an upper bound that is not below the lower one.
int LastVehicle() {
    return Menupage::TotalUpgrades - 1;
}
}  // namespace

std::string Upgradepage::Percentage(float rating) {
    // The general format drops trailing zeros, so 0.85 reads "85%" and 0.725 reads "72.5%".
    const float shown = rating * 100.0f;
    return fmt::format("{:.7g}%", static_cast<double>(shown));
}

// Read from the store on each call rather than kept in a field, so a purchase shows up in the next
// CheckVehicle.
std::string Upgradepage::UnlockedString() const {
    auto* prefs = progress::Prefs(engine());
    return prefs ? prefs->GetString(Menupage::Vehiclesunlocked) : std::string();
}

void Upgradepage::Awake() {
    Obj = this;
    object().SetActive(false);
}

void Upgradepage::Start() {
    ShowUnlockParts(false);
}

void Upgradepage::LateUpdate() {
    if (!Parentobj) return;
    eng::Transform& carrier = Parentobj->transform();
    const eng::Vec3 p = carrier.position();
    // Moving the carrier by -20 per vehicle cancels the model's own offset: vehicle 3 sits at 60,
    // so the carrier heads for -60. Its y and z keep their current values.
    pos = {currentvehicle * -20.0f, p.y, p.z};
    // Covers a fraction of the remaining distance each frame, about 0.083 at 60 frames per second,
    // so the slide slows as it arrives. The upper clamp matters for frames longer than 0.2 s,
    // which would otherwise overshoot the target.
    const float t = std::clamp(time().deltaTime() * 5.0f, 0.0f, 1.0f);
    carrier.SetPosition(p + (pos - p) * t);
}

void Upgradepage::ShowUpgradepagenow() {
    // Opens on the vehicle last played, whatever was being browsed before; the clamp keeps an
    // index outside the tables' range from reaching CheckVehicle.
    currentvehicle = std::clamp(playingCarNum, 0, LastVehicle());
    object().SetActive(true);
    // CheckVehicle only switches its own model on, so models left over from earlier browsing have
    // to be switched off here.
    for (auto& model : Allvehicles)
        if (model) model->SetActive(false);
    CheckVehicle();
    CheckCash();
    if (Menupage::Obj) Menupage::Obj->Playupgradesound();
}

// Unlike ShowUpgradepagenow, this keeps currentvehicle and the models as they are, so the page
// returns to the vehicle last browsed.
void Upgradepage::ShowUpgradepagenowSession() {
    object().SetActive(true);
    CheckVehicle();
    CheckCash();
    if (Menupage::Obj) Menupage::Obj->Playupgradesound();
}

void Upgradepage::CheckVehicle() {
    const int i = currentvehicle;
    // Everything that depends on ownership is hidden first, then one branch below shows its own
    // set; repeated calls therefore give the same page.
    for (auto* image : {&Buybtn, &Playbtn, &LockImage})
        if (*image) menuui::ShowControl(**image, false);
    if (auto model = At(Allvehicles, i)) model->SetActive(true);
    if (Lockbackgrounimg) menuui::ShowControl(*Lockbackgrounimg, false);

    if (progress::IsVehicleUnlocked(UnlockedString(), i)) {
        // Remembered only for owned vehicles, so browsing on to a locked one leaves LastDrivable
        // something to return to.
        lastDrivable_ = i;
        if (Playbtn) menuui::ShowControl(*Playbtn, true);
        if (Costtext) menuui::SetText(*Costtext, "");
    } else {
        if (Buybtn) menuui::ShowControl(*Buybtn, true);
        if (LockImage) menuui::ShowControl(*LockImage, true);
        if (Costtext) menuui::SetText(*Costtext, std::to_string(At(Vehicleprices, i)));
        if (Lockbackgrounimg) menuui::ShowControl(*Lockbackgrounimg, true);
    }
    if (VehicleName) menuui::SetText(*VehicleName, At(VehicleNameToDisplay, i));
    const Vehicles ratings = At(Upgradevehicles, i);
    if (SpeedPercentage) menuui::SetText(*SpeedPercentage, Percentage(ratings.speed));
    if (AccelPercentage) menuui::SetText(*AccelPercentage, Percentage(ratings.acceleration));
    if (BrakingPercentage) menuui::SetText(*BrakingPercentage, Percentage(ratings.braking));

    if (Prevbtn) {
        col = menuui::ColorOf(*Prevbtn);
        // Prevbtn may still be dimmed from the last redraw. Resetting alpha to 1 before copying
        // its colour to both arrows keeps the dimming from sticking or spreading to Nextbtn.
        col.a = 1.0f;
        menuui::SetColor(*Prevbtn, col);
        if (Nextbtn) menuui::SetColor(*Nextbtn, col);
        // The dimming is only a sign: Prevclicked and Nextclicked check the range themselves. With
        // a single vehicle both arrows are dimmed.
        if (i == 0) menuui::SetColor(*Prevbtn, {col.r, col.g, col.b, 0.5f});
        if (i == LastVehicle() && Nextbtn) menuui::SetColor(*Nextbtn, {col.r, col.g, col.b, 0.5f});
    }
}

// The reference is taken by value, so the coroutine holds its own copy across the wait. The delay
// keeps the old model visible while the carrier begins to slide away from it.
eng::Routine Upgradepage::DisableObj(eng::Ref<eng::Object> aa) {
    co_await eng::WaitForSeconds{0.2f};
    if (aa) aa->SetActive(false);
}

void Upgradepage::Nextclicked() {
    if (currentvehicle <= LastVehicle() - 1) {
        // Started before the index moves, because it must name the model being left. On the last
        // vehicle nothing is stepped and the page is only redrawn.
        StartCoroutine(DisableObj(At(Allvehicles, currentvehicle)), "DisableObj");
        ++currentvehicle;
    }
    CheckVehicle();
}

void Upgradepage::Prevclicked() {
    if (currentvehicle > 0) {
        StartCoroutine(DisableObj(At(Allvehicles, currentvehicle)), "DisableObj");
        --currentvehicle;
    }
    CheckVehicle();
}

// Buy asks first. With too little cash it says how much is missing and how to earn it instead of doing
// nothing; a scene without these windows buys at once, as the plain rule has it.
void Upgradepage::Purchasebuttonclicked() {
    const int i = currentvehicle;
    // An owned vehicle has no Buy control; a call that gets here anyway must not take the cash.
    if (progress::IsVehicleUnlocked(UnlockedString(), i) || i < 0 || i > LastVehicle()) return;
    const int price = At(Vehicleprices, i);
    const int cash = progress::Getcash(engine());
    // A price equal to the balance is affordable. With a price of 5000 and 3200 in cash the texts
    // can report 1800 missing; without a Cashpopup the press ends here and nothing changes.
    if (cash < price) {
        if (!Cashpopup) return;
        if (Cashpopuptext) menuui::SetText(*Cashpopuptext, FillIn(Shortcash, "Shortcash", price, cash));
        if (Earntext) menuui::SetText(*Earntext, FillIn(Earnhint, "Earnhint", price, cash));
        ShowPopup(*Cashpopup);
        return;
    }
    if (!Buypopup) {
        Purchase();
        return;
    }
    if (Buypopuptext) menuui::SetText(*Buypopuptext, FillIn(Buyquestion, "Buyquestion", price, cash));
    ShowPopup(*Buypopup);
}

// A question opens on its first choice every time, not on the one the last answer left focused.
void Upgradepage::ShowPopup(eng::Object& popup) {
    popup.SetActive(true);
    auto* ui = engine().Get<eng::EventSystem>();
    const eng::Modal* window = popup.GetComponent<eng::Modal>();
    // A popup without a Modal, or whose Modal names no first choice, leaves the focus where it
    // was.
    if (ui && window && window->firstSelected) ui->SetSelectedGameObject(&window->firstSelected->object());
}

void Upgradepage::ConfirmPurchase() {
    Closepurchasepopup();
    // Purchase returns nothing, so an enabled Playbtn is taken as the sign that the vehicle is
    // owned: CheckVehicle shows that control only for an unlocked one.
    Purchase();
    // The vehicle bought is the one to drive: its Play control takes the focus from the Buy that went.
    if (auto* ui = engine().Get<eng::EventSystem>(); ui && Playbtn && Playbtn->enabled())
        ui->SetSelectedGameObject(&Playbtn->object());
}

void Upgradepage::Purchase() {
    const int i = currentvehicle;
    const std::string unlocked = UnlockedString();
    // Repeats the checks of Purchasebuttonclicked because ConfirmPurchase is an operation of its
    // own and can be called without them. A second confirmation finds the vehicle unlocked and
    // pays nothing.
    if (progress::IsVehicleUnlocked(unlocked, i) || i < 0 || i > LastVehicle()) return;
    const int price = At(Vehicleprices, i);
    if (!progress::GetAvailablecash(engine(), price)) return;
    Menupage::Deductcash(engine(), price);
    if (auto* prefs = progress::Prefs(engine()))
        prefs->SetString(Menupage::Vehiclesunlocked,
                         progress::WithVehicleUnlocked(unlocked, i, Menupage::TotalUpgrades));
    // Both redraws read the store, so they come after the payment and the new unlock string have
    // been written.
    CheckVehicle();
    CheckCash();
}

void Upgradepage::Closepurchasepopup() {
    for (auto* popup : {&Buypopup, &Cashpopup})
        if (*popup) (*popup)->SetActive(false);
}

// Cash comes from the levels: back to a vehicle the player owns, and on to the level selection.
void Upgradepage::Earncashclicked() {
    Closepurchasepopup();
    // If vehicle 1 is owned and locked vehicle 3 is on show, the garage steps back to 1 before
    // moving on, and 3 is hidden after the usual delay.
    const int owned = LastDrivable(UnlockedString());
    if (owned != currentvehicle) {
        StartCoroutine(DisableObj(At(Allvehicles, currentvehicle)), "DisableObj");
        currentvehicle = owned;
        CheckVehicle();
    }
    Playbuttonclicked();
}

std::string Upgradepage::FillIn(const std::string& pattern, const char* field, int price, int cash) const {
    auto* prefs = progress::Prefs(engine());
    // The stored level is held within 1 … TotalLevels, then used as a 1-based number: level 4
    // takes its reward from Levelrewards[3]. With no level selection page or too short a table,
    // the reward stays 0.
    const int level =
        std::clamp(prefs ? prefs->GetInt(Menupage::Levelsunlocked, 1) : 1, 1, Menupage::TotalLevels);
    int reward = 0;
    if (const Levelselection* levels = Levelselection::Obj.get())
        reward = At(levels->Levelrewards, level - 1);
    try {
        // Patterns are data, known only at run time, so a misspelt placeholder shows up as an
        // exception here; it is logged and the raw pattern is displayed. Both differences are
        // supplied whatever the case: price 5000 and cash 3200 give missing 1800 and left -1800.
        return fmt::format(fmt::runtime(pattern), fmt::arg("name", At(VehicleNameToDisplay, currentvehicle)),
                           fmt::arg("price", price), fmt::arg("cash", cash), fmt::arg("left", cash - price),
                           fmt::arg("missing", price - cash), fmt::arg("level", level),
                           fmt::arg("reward", reward));
    } catch (const fmt::format_error& e) {
        log().Error(std::string("Upgradepage: the text ") + field + " \"" + pattern +
                    "\" cannot be filled in (" + e.what() + "); it is shown as it stands");
        return pattern;
    }
}

void Upgradepage::Playbuttonclicked() {
    Menupage::ShowFadeimage();
    // The page hides and the level selection opens after the same 0.5 s, so the change happens
    // under the fade. Both targets are named by string and must match registered operations.
    Invoke("Hidepage", 0.5f);
    if (Levelselection::Obj) Levelselection::Obj->Invoke("ShowLevelselectionpagenow", 0.5f);
    HideDataaa();
}

void Upgradepage::PlaYnow() {
    log().Error("Goto ingame");
    Hidepage();
    Menupage::ShowFadeimage();
    if (Loadingset) Loadingset->SetActive(true);
    // The choice must be final before the load below: the name and playingCarNum are what carry it
    // to the gameplay scene.
    int i = std::clamp(currentvehicle, 0, LastVehicle());
    // The level selection starts a level with whatever the garage shows, and browsing may have left a
    // locked vehicle there: that one is not driven for free.
    if (const std::string unlocked = UnlockedString(); !progress::IsVehicleUnlocked(unlocked, i)) {
        const int driven = LastDrivable(unlocked);
        log().Warning("Upgradepage: vehicle " + std::to_string(i) +
                      " is locked; the level starts with vehicle " + std::to_string(driven));
        i = driven;
        // Kept in step with the substitution, so the garage does not go on pointing at the locked
        // vehicle.
        currentvehicle = i;
    }
    // An index beyond the name table leaves the previously selected name in place.
    if (i < static_cast<int>(Vehiclenames.size())) progress::Selectedvehiclename = Vehiclenames[i];
    log().Error("Goto ingame  " + progress::Selectedvehiclename);
    // This is also the vehicle ShowUpgradepagenow opens on next time.
    playingCarNum = i;
    if (auto* scenes = engine().Get<eng::SceneManager>())
        scenes->LoadSceneAsync("FinalScene");
    else
        log().Error("Upgradepage: no scene manager; FinalScene cannot be loaded");
    log().Info("--- Level to Load :::: " + std::to_string(Levelselection::Currentlevel));
}

int Upgradepage::LastDrivable(const std::string& unlocked) const {
    // The vehicle last shown wins over the one last played. Until an owned vehicle has been shown,
    // lastDrivable_ is -1 and fails the range test. After viewing owned 1 and then locked 3, the
    // answer is 1.
    for (int candidate : {lastDrivable_, playingCarNum})
        if (candidate >= 0 && candidate <= LastVehicle() && progress::IsVehicleUnlocked(unlocked, candidate))
            return candidate;
    for (int v = 0; v <= LastVehicle(); ++v)
        if (progress::IsVehicleUnlocked(unlocked, v)) return v;
    return 0;  // a damaged store that unlocks nothing: the first vehicle, as a fresh run has it
}

// The page that follows is the main menu, opened after the same 0.5 s that hides this one.
void Upgradepage::ShowLevelselection() {
    Invoke("Hidepage", 0.5f);
    if (Menupage::Obj) Menupage::Obj->Invoke("ShowMenupagenow", 0.5f);
    Menupage::ShowFadeimage();
}

void Upgradepage::Hidepage() {
    object().SetActive(false);
}

void Upgradepage::ShowArrows(bool show) {
    if (Prevbtn) Prevbtn->object().SetActive(show);
    if (Nextbtn) Nextbtn->object().SetActive(show);
}

void Upgradepage::ShowUnlockParts(bool show) {
    for (auto& part : UnlockWatcObj)
        if (part) part->SetActive(show);
}

// Shows the current vehicle with the unlock parts and takes the arrows away, so they cannot change
// the vehicle meanwhile. HideDataaa is the reverse, and Playbuttonclicked calls it on the way out.
void Upgradepage::CheckVehicleWatch() {
    Menupage::ShowFadeimage();
    CheckVehicle();
    ShowArrows(false);
    ShowUnlockParts(true);
}

void Upgradepage::HideDataaa() {
    ShowArrows(true);
    ShowUnlockParts(false);
}

void Upgradepage::Showcurrentvehicle() {
    auto animator = At(Allanimators, currentvehicle);
    if (!animator) return;
    // The order counts: the object is made active, its animator is rebound, and only then does the
    // trigger start the animation from that fresh state.
    animator->object().SetActive(true);
    menuui::Rebind(*animator);
    menuui::SetTrigger(*animator, "Inanim");
}

void Upgradepage::Hideall() {
    for (auto& animator : Allanimators)
        if (animator) animator->object().SetActive(false);
}

void Upgradepage::CheckCash() {
    if (Cashtext) menuui::SetText(*Cashtext, std::to_string(progress::Getcash(engine())));
}

SD_REGISTRATION(RegisterUpgradepage) {
    eng::RegisterRecord<Upgradepage::Vehicles>("Vehicles")
        .Field("speed", &Upgradepage::Vehicles::speed)
        .Field("acceleration", &Upgradepage::Vehicles::acceleration)
        .Field("handling", &Upgradepage::Vehicles::handling)
        .Field("braking", &Upgradepage::Vehicles::braking);
    // The name Hidepage is also used as a string by Invoke above, so renaming it here alone would
    // break the delayed hiding. The field lastDrivable_ is not registered and starts at -1 in a
    // new component.
    eng::Register<Upgradepage>("Upgradepage")
        .Field("currentvehicle", &Upgradepage::currentvehicle)
        .Field("Upgradevehicles", &Upgradepage::Upgradevehicles)
        .Field("Allvehicles", &Upgradepage::Allvehicles)
        .Field("Allanimators", &Upgradepage::Allanimators)
        .Field("Parentobj", &Upgradepage::Parentobj)
        .Field("pos", &Upgradepage::pos)
        .Field("Vehiclenames", &Upgradepage::Vehiclenames)
        .Field("VehicleNameToDisplay", &Upgradepage::VehicleNameToDisplay)
        .Field("Vehicleprices", &Upgradepage::Vehicleprices)
        .Field("Playbtn", &Upgradepage::Playbtn)
        .Field("Buybtn", &Upgradepage::Buybtn)
        .Field("LockImage", &Upgradepage::LockImage)
        .Field("Lockbackgrounimg", &Upgradepage::Lockbackgrounimg)
        .Field("Costtext", &Upgradepage::Costtext)
        .Field("VehicleName", &Upgradepage::VehicleName)
        .Field("SpeedPercentage", &Upgradepage::SpeedPercentage)
        .Field("AccelPercentage", &Upgradepage::AccelPercentage)
        .Field("BrakingPercentage", &Upgradepage::BrakingPercentage)
        .Field("Prevbtn", &Upgradepage::Prevbtn)
        .Field("Nextbtn", &Upgradepage::Nextbtn)
        .Field("col", &Upgradepage::col)
        .Field("UnlockWatcObj", &Upgradepage::UnlockWatcObj)
        .Field("Loadingset", &Upgradepage::Loadingset)
        .Field("Cashtext", &Upgradepage::Cashtext)
        .Field("Buypopup", &Upgradepage::Buypopup)
        .Field("Buypopuptext", &Upgradepage::Buypopuptext)
        .Field("Buyquestion", &Upgradepage::Buyquestion)
        .Field("Cashpopup", &Upgradepage::Cashpopup)
        .Field("Cashpopuptext", &Upgradepage::Cashpopuptext)
        .Field("Earntext", &Upgradepage::Earntext)
        .Field("Shortcash", &Upgradepage::Shortcash)
        .Field("Earnhint", &Upgradepage::Earnhint)
        .StaticField("Obj", &Upgradepage::Obj)
        .StaticField("playingCarNum", &Upgradepage::playingCarNum)
        .Op("ShowUpgradepagenow", &Upgradepage::ShowUpgradepagenow)
        .Op("ShowUpgradepagenowSession", &Upgradepage::ShowUpgradepagenowSession)
        .Op("CheckVehicle", &Upgradepage::CheckVehicle)
        .Op("Nextclicked", &Upgradepage::Nextclicked)
        .Op("Prevclicked", &Upgradepage::Prevclicked)
        .Op("Purchasebuttonclicked", &Upgradepage::Purchasebuttonclicked)
        .Op("ConfirmPurchase", &Upgradepage::ConfirmPurchase)
        .Op("Closepurchasepopup", &Upgradepage::Closepurchasepopup)
        .Op("Earncashclicked", &Upgradepage::Earncashclicked)
        .Op("Playbuttonclicked", &Upgradepage::Playbuttonclicked)
        .Op("PlaYnow", &Upgradepage::PlaYnow)
        .Op("ShowLevelselection", &Upgradepage::ShowLevelselection)
        .Op("Hidepage", &Upgradepage::Hidepage)
        .Op("CheckVehicleWatch", &Upgradepage::CheckVehicleWatch)
        .Op("HideDataaa", &Upgradepage::HideDataaa)
        .Op("Showcurrentvehicle", &Upgradepage::Showcurrentvehicle)
        .Op("Hideall", &Upgradepage::Hideall)
        .Op("CheckCash", &Upgradepage::CheckCash);
}
