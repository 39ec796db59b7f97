/*
 * Runs a consent window that holds back the play button until it is closed or agreed to. The first
 * instance to wake becomes the shared one and is kept across scene loads; it opens the window
 * unless the static flag set by LetsGo is already true. CloseWindow leaves that flag and the
 * overlay alone, so a click on the overlay can bring the window back, while LetsGo takes both
 * away.
 */
#include "game/services/ConsentWindowController.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

eng::Ref<ConsentWindowController> ConsentWindowController::instance;
bool ConsentWindowController::hasShownConsent = false;

void ConsentWindowController::Awake() {
    // An empty ref lets this component take the place; the early return keeps a duplicate from
    // opening its own window or replacing the shared instance.
    if (instance && instance.get() != this) {
        engine().Destroy(&object());
        return;
    }
    instance = this;
    engine().DontDestroyOnLoad(&object());
    if (!hasShownConsent) {
        ShowConsentWindow();
        return;
    }
    // Consent was already given in this run, so whatever state the scene starts with is put right:
    // window and overlay off, play button on.
    if (auto* w = consentWindow.get()) w->SetActive(false);
    if (auto* o = backgroundOverlay.get()) o->object().SetActive(false);
    ActivatePlayButtonIfNecessary();
}

void ConsentWindowController::Select(eng::Object* target) {
    eng::EventSystem::Install(engine()).SetSelectedGameObject(target);
}

void ConsentWindowController::ShowConsentWindow() {
    if (auto* w = consentWindow.get()) w->SetActive(true);
    if (auto* o = backgroundOverlay.get()) o->object().SetActive(true);
    if (auto* p = playButton.get()) p->SetActive(false);
    if (auto* b = letsGoButton.get()) Select(&b->object());
    // Run-time listeners only: the scene's own bindings stay. Each handler once, however often it opens.
    eng::Ref<ConsentWindowController> self(this);
    // Captures a Ref and not the bare pointer, so a click after this component is gone finds null
    // and does nothing. Clearing before adding means that opening twice still leaves one call per
    // click.
    auto bind = [&](eng::Button* b, void (ConsentWindowController::*handler)()) {
        if (!b) return;
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self, handler] {
            if (auto* c = self.get()) (c->*handler)();
        });
    };
    bind(closeButton.get(), &ConsentWindowController::CloseWindow);
    bind(letsGoButton.get(), &ConsentWindowController::LetsGo);
    bind(backgroundOverlay.get(), &ConsentWindowController::OnBackgroundOverlayClick);
}

void ConsentWindowController::CloseWindow() {
    if (auto* w = consentWindow.get()) {
        w->SetActive(false);
        // The overlay stays active and takes the selection; its click handler is what reopens the
        // window.
        if (auto* o = backgroundOverlay.get()) Select(&o->object());
    }
    ActivatePlayButtonIfNecessary();
}

void ConsentWindowController::LetsGo() {
    auto* w = consentWindow.get();
    auto* o = backgroundOverlay.get();
    // Both are checked before anything changes, so a missing reference leaves the flag false and
    // the objects as they were.
    if (!w || !o) {
        log().Warning("ConsentWindow or BackgroundOverlay is not assigned in the inspector!");
        return;
    }
    w->SetActive(false);
    o->object().SetActive(false);
    hasShownConsent = true;
    ActivatePlayButtonIfNecessary();
}

void ConsentWindowController::OnBackgroundOverlayClick() {
    // Clicks on the overlay while the window is open are ignored; after CloseWindow they open it
    // again.
    if (auto* w = consentWindow.get(); w && !w->activeSelf()) ShowConsentWindow();
}

void ConsentWindowController::ActivatePlayButtonIfNecessary() {
    if (auto* p = playButton.get(); p && !p->activeSelf()) p->SetActive(true);
}

SD_REGISTRATION(RegisterConsentWindowController) {
    eng::Register<ConsentWindowController>("ConsentWindowController")
        .Field("consentWindow", &ConsentWindowController::consentWindow)
        .Field("backgroundOverlay", &ConsentWindowController::backgroundOverlay)
        .Field("closeButton", &ConsentWindowController::closeButton)
        .Field("letsGoButton", &ConsentWindowController::letsGoButton)
        .Field("playButton", &ConsentWindowController::playButton)
        .StaticField("instance", &ConsentWindowController::instance)
        .StaticField("hasShownConsent", &ConsentWindowController::hasShownConsent)
        .Op("ShowConsentWindow", &ConsentWindowController::ShowConsentWindow)
        .Op("CloseWindow", &ConsentWindowController::CloseWindow)
        .Op("LetsGo", &ConsentWindowController::LetsGo)
        .Op("OnBackgroundOverlayClick", &ConsentWindowController::OnBackgroundOverlayClick);
}
