/*
 * Passes this component's enabled state on to three UI components. OnEnable and OnDisable both go
 * through Setstatus, which is also a registered operation; each reference is optional and a
 * missing one is skipped.
 */
#include "game/level/Canvashandler.h"

void Canvashandler::OnEnable() {
    Setstatus(true);
}

void Canvashandler::OnDisable() {
    Setstatus(false);
}

void Canvashandler::Setstatus(bool status) {
    if (auto* c = Thiscanvas.get()) c->SetEnabled(status);
    if (auto* s = Thiscanvasscaler.get()) s->SetEnabled(status);
    if (auto* r = Thisgraphicraycaster.get()) r->SetEnabled(status);
}

SD_REGISTRATION(RegisterCanvashandler) {
    eng::Register<Canvashandler>("Canvashandler")
        .Field("Thiscanvas", &Canvashandler::Thiscanvas)
        .Field("Thiscanvasscaler", &Canvashandler::Thiscanvasscaler)
        .Field("Thisgraphicraycaster", &Canvashandler::Thisgraphicraycaster)
        .Op("Setstatus", &Canvashandler::Setstatus);
}
