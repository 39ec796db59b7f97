// The car's health, its repair and reset, the continue countdown and the rewards of watched videos.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/kits/CarController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/Playerside.h"
#include "game/level/UIcontrols.h"
#include "game/progress/Cash.h"

namespace {

// Null when no vehicle is recorded, or when its controller isn't a CarController, as on a bike.
// Callers then skip the car's part and still do the rest.
eng::CarController* PlayersCar() {
    CheckVehilcestatusnow* record = Playerside::_CheckVehilceref.get();
    return record ? dynamic_cast<eng::CarController*>(record->_CarController.get()) : nullptr;
}

}  // namespace

// Value scales the cost of a hit: 1 takes 0.125, so three such hits leave 0.625, the first step
// below the 0.7 pulse limit.
void UIcontrols::SetHealthBar(float Value) {
    log().Info(fmt::format("SetHealthBar value={}", Value));
    CarHealth -= kHitCost * Value;
    // The flag lets only the first hit below the limit start the pulse; StopRepairPulse clears it,
    // so later damage can start it again.
    if (CarHealth < kPulseBelowHealth && !IsAnimRepairBtn) {
        IsAnimRepairBtn = true;
        if (eng::Object* button = RepairBtn.get()) {
            auto& tweens = eng::Tweens::Install(engine());
            tweens.Stop(*button);
            button->transform().SetLocalScale({1, 1, 1});
            tweens.ScaleFrom(*button, {1.1f, 1.1f, 1}, 0.5f, eng::Axes::XY)
                .SetEase(eng::Ease::Linear)
                .SetLoop(eng::Loop::PingPong);
        }
    }
    // The test is strict: health of exactly 0 does not start the wait, only a hit that takes it
    // below does. The clamp then keeps the bar from going negative.
    if (CarHealth < 0) {
        CarHealth = 0;
        if (OutOfHealthObj) OutOfHealthObj->SetActive(true);
        // Each further hit in the last seconds starts the wait again.
        CancelInvoke("ShowResumePage");
        Invoke("ShowResumePage", kOutOfHealthSeconds);
    }
    if (HealthBar) HealthBar->fillAmount = CarHealth;
}

// Runs two seconds after health ran out. The vehicle may have crossed the finish in that time, so
// Finishreached is checked here and not only when the hit landed.
void UIcontrols::ShowResumePage() {
    log().Info("---- show resume page");
    if (Finishreached) {
        log().Info("UIcontrols: out of health after the finish; the finish decides the result");
        return;
    }
    if (eng::CarController* car = PlayersCar())
        if (auto* body = car->GetComponent<eng::Rigidbody>()) body->isKinematic = true;
    if (Playerside::Obj) Playerside::Obj->Hidecontrols();
    if (Obj) Obj->Offercontinue();
}

// Stopping the tween can leave the button between two sizes, hence the explicit return to full
// scale.
void UIcontrols::StopRepairPulse() {
    IsAnimRepairBtn = false;
    if (eng::Object* button = RepairBtn.get()) {
        eng::Tweens::Install(engine()).Stop(*button);
        button->transform().SetLocalScale({1, 1, 1});
    }
}

// Health and the bar go back to full even when there is no car to repair.
void UIcontrols::RepairPlayersCar() {
    if (eng::CarController* car = PlayersCar()) car->Repair();
    CarHealth = 1;
    if (HealthBar) HealthBar->fillAmount = 1;
}

void UIcontrols::RepairCar() {
    RepairNow();
}

void UIcontrols::RepairNow() {
    StopRepairPulse();
    RepairPlayersCar();
    // The count is kept but does not limit repairs.
    GetNSetRepairCount(RepairCount - 1);
    if (eng::CarController* car = PlayersCar()) car->RestoreTopSpeed();
}

void UIcontrols::ResetCar() {
    if (eng::CarController* car = PlayersCar()) car->ResetNow();
}

void UIcontrols::WatchVideo5000() {
    // Once a level: the button stays pressed-out after the reward.
    if (Watch500Btn) Watch500Btn->interactable = false;
    progress::Addcash(engine(), kWatchVideoCash);
}

void UIcontrols::Watchvideonow() {
    if (Resumepage) Resumepage->SetActive(false);
    Resumegamenow();
}

// Continues without spending a life, unlike Uselifenow. Showingresumepage must be cleared, because
// Offercontinue ignores a later crash while it is set.
void UIcontrols::Resumegamenow() {
    Showingresumepage = false;
    Hideresumepage();
    ContinueRun();
    // Called for its side effect of refreshing RepairCount from the store; the result isn't
    // needed.
    GetNSetRepairCount();
}

// Leaves Showingresumepage alone, so each caller clears that flag itself.
void UIcontrols::Hideresumepage() {
    if (Resumetimertext) Resumetimertext->text = fmt::format("{}", timervalue);
    if (Resumepage) Resumepage->SetActive(false);
}

// With 3.5 s left the ring is at 0.5 and the text reads 4: rounding up keeps 0 off the page until
// the time is really over.
void UIcontrols::StepResumeCountdown(float dt) {
    timervalue -= dt;
    if (Resumefillimg) Resumefillimg->fillAmount = std::max(0.0f, timervalue) / kResumeSeconds;
    if (Resumetimertext)
        Resumetimertext->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, timervalue))));
    if (timervalue > 0) return;
    // The page is taken down before the run fails, so it doesn't stay up with the fail screen.
    Showingresumepage = false;
    Hideresumepage();
    ShowLevelfail();
}
