/*
 * Averages per-frame rates into the text label on the same object. Start arms the countdown, and
 * Update adds one sample per frame to accum and frames until timeleft runs out, then writes the
 * average and its colour.
 */
#include "game/diagnostics/FPSHUD.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/ui/Text.h"

void FPSHUD::Start() {
    if (!GetComponent<eng::Text>()) {
        log().Info(
            "FPSHUD needs a UI Text component on its object to show the frame rate; switching it off.");
        SetEnabled(false);
        return;
    }
    timeleft = updateInterval;
}

void FPSHUD::Update() {
    auto* label = GetComponent<eng::Text>();
    if (!label) return;
    float dt = time().deltaTime();
    // A paused frame (time scale 0) has no rate to measure; counting it would put 0/0 into the sum.
    if (dt <= 0) return;
    timeleft -= dt;
    // The time scale cancels out: at scale 0.5 a real frame of 20 ms has dt 0.01, and 0.5 / 0.01
    // gives 50.
    accum += time().timeScale / dt;
    ++frames;
    if (timeleft > 0) return;
    float average = accum / static_cast<float>(frames);
    label->text = fmt::format("{:.0f} FPS", std::round(average));
    if (average < 30) {
        label->color = {1, 0, 0, 1};
    } else {
        label->color = {0, 1, 0, 1};
        // Only a green reading starts a new window. Below 30 timeleft stays spent, so later
        // samples join the same average.
        accum = 0;
        frames = 0;
        timeleft = updateInterval;
    }
}

SD_REGISTRATION(RegisterFPSHUD) {
    eng::Register<FPSHUD>("FPSHUD")
        .Field("updateInterval", &FPSHUD::updateInterval)
        .Field("accum", &FPSHUD::accum)
        .Field("frames", &FPSHUD::frames)
        .Field("timeleft", &FPSHUD::timeleft);
}
