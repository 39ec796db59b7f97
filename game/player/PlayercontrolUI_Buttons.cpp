// The on-foot buttons: what each does, which of them show, and the keys and controller buttons behind
// them. With no window up the focus sits on the on-foot button most likely wanted (get in, call the
// vehicle, jump), so a TV remote's Enter presses it; it never rests on a HUD button, where one Enter
// could leave the vehicle or spend something. Riding, a remote gets out by holding Enter.
#include "engine/input/InputMap.h"
#include "engine/kits/CarController.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Modal.h"
#include "game/level/CheckVehilcestatusnow.h"
#include "game/level/GetVehicle.h"
#include "game/level/UIcontrols.h"
#include "game/player/AIControl.h"
#include "game/player/Charactercontrol.h"
#include "game/player/PlayercontrolUI.h"

namespace {

void Show(eng::Object* o, bool show) {
    if (o && o->activeSelf() != show) o->SetActive(show);
}

bool Shown(const eng::Object* o) {
    return o && o->activeInHierarchy();
}

eng::Object* GetOutButton() {
    UIcontrols* hud = UIcontrols::Obj.get();
    return hud ? hud->Getoutofcar.get() : nullptr;
}

}  // namespace

void PlayercontrolUI::GetInButtonfun() {
    if (Charactercontrol* c = _currentplayercontroller.get()) c->GetInVehiclenow();
}

void PlayercontrolUI::GetOutButtonfun() {
    eng::Object* out = GetOutButton();
    if (Shown(out)) {
        if (CheckVehilcestatusnow* vehicle = Charactercontrol::_CheckVehilceref.get()) {
            for (eng::Component* controller : {static_cast<eng::Component*>(vehicle->_CarController.get()),
                                               static_cast<eng::Component*>(vehicle->_Bikecontrolref.get())})
                if (auto* body = controller ? controller->GetComponent<eng::Rigidbody>() : nullptr)
                    body->isKinematic = false;
        }
        out->SetActive(false);
    }
    if (Charactercontrol* c = _currentplayercontroller.get()) c->GetOutFromVehilcenow();
}

void PlayercontrolUI::GetVehilcebuttonfunc() {
    if (Charactercontrol* c = _currentplayercontroller.get()) c->GetVehicleNow();
}

void PlayercontrolUI::Jumpfunc() {
    if (Charactercontrol* c = _currentplayercontroller.get()) c->JumpNow();
}

void PlayercontrolUI::ShowControlshelp() {
    if (Controlshelp) Controlshelp->SetActive(true);
}

void PlayercontrolUI::HideControlshelp() {
    if (Controlshelp) Controlshelp->SetActive(false);
}

void PlayercontrolUI::Update() {
    ShowButtons();
    auto* ui = engine().Get<eng::EventSystem>();
    const bool windowUp = ui && ui->TopModal();
    // A controller's A and B play only while play alone is on screen; over a window they work it.
    input().padPlays = InPlay() && !windowUp;
    if (!InPlay() || windowUp || (ui && ui->ModalChangedThisFrame())) {
        enterHeld_ = 0;
        enterUsed_ = true;  // an Enter that closed a window is not one held to get out
        return;
    }
    HoldToGetOut();
    PlayKeys();
    FocusPlay();
    KeepView();
}

void PlayercontrolUI::OnDisable() {
    input().padPlays = false;
}

// Between the level's start and its end, with the controls not taken away by a crash or the finish.
bool PlayercontrolUI::InPlay() const {
    const UIcontrols* hud = UIcontrols::Obj.get();
    if (hud && (hud->Resultshown || hud->Finishreached)) return false;
    return _CheckVehilceref && _currentplayercontroller && !controlsTaken_;
}

void PlayercontrolUI::ShowButtons() {
    const Charactercontrol* c = _currentplayercontroller.get();
    const bool live = InPlay();
    const bool onFoot = live && c->OnFoot();
    const GetVehicle* offer = onFoot ? c->_Getvehicleref.get() : nullptr;
    Show(Joystickcontrol.get(), onFoot);
    Show(JumpButton.get(), onFoot);
    Show(GetInButton.get(), onFoot && Charactercontrol::_CheckVehilceref);
    Show(GetVehicleButton.get(), offer && offer->Vehilceobj);
    Show(GetOutButton(), live && c->PlayerInsidevehicle);
}

void PlayercontrolUI::PlayKeys() {
    const eng::Input& in = input();
    if (eng::CameraWentDown(in)) Cycleview();
    if (eng::GetInOutWentDown(in)) {
        if (Shown(GetInButton.get()))
            GetInButtonfun();
        else if (Shown(GetOutButton()))
            GetOutButtonfun();
        return;
    }
    if (!eng::EnterWentDown(in)) return;
    auto* ui = engine().Get<eng::EventSystem>();
    eng::Object* focused = ui ? ui->currentSelectedGameObject() : nullptr;
    for (eng::Object* b : {GetInButton.get(), GetVehicleButton.get(), JumpButton.get()})
        if (b && b == focused && Shown(b))
            if (auto* button = b->GetComponent<eng::Button>()) {
                enterUsed_ = true;  // held on, it must not get out again once the player is seated
                button->Press();
                return;
            }
}

// Riding, Enter held for a moment gets out: a press alone does nothing, so an Enter meant for a window
// that has just closed cannot leave the vehicle.
void PlayercontrolUI::HoldToGetOut() {
    const eng::Input& in = input();
    if (!eng::EnterHeld(in)) {
        enterHeld_ = 0;
        enterUsed_ = false;
        return;
    }
    if (eng::EnterWentDown(in)) enterUsed_ = false;
    if (enterUsed_ || !Shown(GetOutButton())) return;
    enterHeld_ += time().unscaledDeltaTime();
    if (enterHeld_ < kHoldToGetOutSeconds) return;
    enterUsed_ = true;
    GetOutButtonfun();
}

// Only the on-foot buttons take the focus in play; with none of them up (riding) nothing is focused.
void PlayercontrolUI::FocusPlay() {
    auto* ui = engine().Get<eng::EventSystem>();
    if (!ui) return;
    for (eng::Object* b : {GetInButton.get(), GetVehicleButton.get(), JumpButton.get()})
        if (Shown(b) && eng::CanTakeFocus(b)) {
            if (ui->currentSelectedGameObject() != b) ui->SetSelectedGameObject(b);
            return;
        }
    if (ui->currentSelectedGameObject()) ui->SetSelectedGameObject(nullptr);
}
