/*
 * Switches a diagnostics canvas on F3 or through the registered operations. Awake settles which
 * instance stays and applies shownAtStart. After that the canvas's enabled flag is the only state:
 * Toggle reads it through shown() and keeps no copy that could drift.
 */
#include "game/diagnostics/DiagnosticsToggle.h"

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/Canvas.h"

eng::Ref<DiagnosticsToggle> DiagnosticsToggle::instance;

void DiagnosticsToggle::Awake() {
    if (instance && instance.get() != this) {
        engine().Destroy(&object());
        return;
    }
    instance = this;
    // A child's lifetime follows its parent, so only a root object is marked to outlive scene
    // loads.
    if (!object().parent()) engine().DontDestroyOnLoad(&object());
    if (auto* c = overlay.get()) c->SetEnabled(shownAtStart);
}

void DiagnosticsToggle::Update() {
    if (input().GetKeyDown("F3")) Toggle();
}

// A missing overlay reads as hidden; Toggle then calls Show, which does nothing.
bool DiagnosticsToggle::shown() const {
    return overlay && overlay->enabled();
}

void DiagnosticsToggle::Toggle() {
    shown() ? Hide() : Show();
}

void DiagnosticsToggle::Show() {
    if (auto* c = overlay.get()) c->SetEnabled(true);
}

void DiagnosticsToggle::Hide() {
    if (auto* c = overlay.get()) c->SetEnabled(false);
}

SD_REGISTRATION(RegisterDiagnosticsToggle) {
    eng::Register<DiagnosticsToggle>("DiagnosticsToggle")
        .Field("overlay", &DiagnosticsToggle::overlay)
        .StaticField("instance", &DiagnosticsToggle::instance)
        .StaticField("shownAtStart", &DiagnosticsToggle::shownAtStart)
        .Op("Toggle", &DiagnosticsToggle::Toggle)
        .Op("Show", &DiagnosticsToggle::Show)
        .Op("Hide", &DiagnosticsToggle::Hide);
}
