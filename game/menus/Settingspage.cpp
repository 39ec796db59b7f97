/*
 * Runs the settings page: opening it redraws the cash, the safe-area caption and the sound switch,
 * and each press applies its change before updating what is shown. The sound switch is two objects
 * that take turns, and the static Ismute, which is not tied to one page instance, decides which is
 * due. Leaving raises the main menu's fade and opens that menu while this page hides half a second
 * later.
 */
#include "game/menus/Settingspage.h"

#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuUi.h"
#include "game/menus/Menupage.h"

eng::Ref<Settingspage> Settingspage::Obj;
bool Settingspage::Ismute = false;

void Settingspage::Awake() {
    Obj = this;
    object().SetActive(false);
}

void Settingspage::ShowSettingsPage() {
    object().SetActive(true);
    CheckCash();
    ShowSafearea();
    if (Ismute) {
        if (soundon) soundon->SetActive(true);
    } else if (soundoff) {
        soundoff->SetActive(true);
    }
}

void Settingspage::SetListenerVolume(float volume) {
    menuui::SetListenerVolume(engine(), volume);
}

void Settingspage::Soundoffclicked() {
    // Read before either object is hidden: hiding the selected one can move the selection, and the
    // answer would be lost.
    const bool focused = SwitchFocused();
    if (soundon) soundon->SetActive(false);
    if (soundoff) soundoff->SetActive(false);
    SetListenerVolume(0.0f);
    Ismute = true;
    // Both states are off by now, so a repeated call still ends with soundon alone, volume 0 and
    // Ismute true.
    if (soundon) soundon->SetActive(true);
    if (focused) Focus(soundon);
}

void Settingspage::Soundonclicked() {
    const bool focused = SwitchFocused();
    if (soundon) soundon->SetActive(false);
    if (soundoff) soundoff->SetActive(false);
    SetListenerVolume(1.0f);
    Ismute = false;
    if (soundoff) soundoff->SetActive(true);
    if (focused) Focus(soundoff);
}

bool Settingspage::SwitchFocused() const {
    auto* ui = engine().Get<eng::EventSystem>();
    const eng::Object* selected = ui ? ui->currentSelectedGameObject() : nullptr;
    // With no event system or no selection this is false, and a press made while the focus is
    // elsewhere leaves the selection alone.
    return selected && (selected == soundon.get() || selected == soundoff.get());
}

// The switch pressed by a remote hides itself: its other state takes the focus, not the next control of
// the page's ring (the back control, which a second Enter would press).
void Settingspage::Focus(const eng::Ref<eng::Object>& control) {
    if (auto* ui = engine().Get<eng::EventSystem>(); ui && control) ui->SetSelectedGameObject(control.get());
}

void Settingspage::ShowMenupage() {
    // The page stays up for 0.5 s under the fade, while the menu is opened at once.
    Invoke("Hidepage", 0.5f);
    Menupage::ShowFadeimage();
    if (Menupage::Obj) Menupage::Obj->ShowMenupagenow();
}

void Settingspage::Hidepage() {
    object().SetActive(false);
}

// The whole UI moves in or out as it is pressed; the focus stays on the switch.
void Settingspage::Safeareaclicked() {
    // The store comes first because ShowSafearea reads the state back and would otherwise write
    // the old caption.
    eng::SafeArea::Store(engine(), !eng::SafeArea::Of(engine()).on());
    ShowSafearea();
}

void Settingspage::ShowSafearea() {
    if (Safeareatext)
        menuui::SetText(*Safeareatext, eng::SafeArea::Of(engine()).on() ? Safeareaon : Safeareaoff);
}

void Settingspage::CheckCash() {
    if (Cashtext) menuui::SetText(*Cashtext, std::to_string(progress::Getcash(engine())));
}

// Hidepage must keep this exact name, since ShowMenupage hands it to Invoke as a string.
SD_REGISTRATION(RegisterSettingspage) {
    eng::Register<Settingspage>("Settingspage")
        .Field("Cashtext", &Settingspage::Cashtext)
        .Field("soundon", &Settingspage::soundon)
        .Field("soundoff", &Settingspage::soundoff)
        .Field("Safeareatext", &Settingspage::Safeareatext)
        .Field("Safeareaon", &Settingspage::Safeareaon)
        .Field("Safeareaoff", &Settingspage::Safeareaoff)
        .StaticField("Obj", &Settingspage::Obj)
        .StaticField("Ismute", &Settingspage::Ismute)
        .Op("ShowSettingsPage", &Settingspage::ShowSettingsPage)
        .Op("Soundoffclicked", &Settingspage::Soundoffclicked)
        .Op("Soundonclicked", &Settingspage::Soundonclicked)
        .Op("ShowMenupage", &Settingspage::ShowMenupage)
        .Op("Hidepage", &Settingspage::Hidepage)
        .Op("CheckCash", &Settingspage::CheckCash)
        .Op("Safeareaclicked", &Settingspage::Safeareaclicked)
        .Op("ShowSafearea", &Settingspage::ShowSafearea);
}
