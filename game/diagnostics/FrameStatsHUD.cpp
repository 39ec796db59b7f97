/*
 * Counts timeleft down each frame and, when it runs out, rewrites the Text on the same object from
 * the renderer's statistics and quality.
 */
#include "game/diagnostics/FrameStatsHUD.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Registry.h"
#include "engine/platform/Application.h"
#include "engine/render/QualityGovernor.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"

void FrameStatsHUD::Update() {
    timeleft -= time().unscaledDeltaTime();
    if (timeleft > 0) return;
    // Reset before the checks below, so a missing label or renderer is looked for again after an
    // interval, not every frame. With timeleft at its default 0, the first Update refreshes at
    // once.
    timeleft = updateInterval;
    auto* label = GetComponent<eng::Text>();
    auto* renderer = engine().Get<eng::Renderer>();
    if (!label || !renderer) return;
    const eng::FrameStats& f = renderer->frameStats();
    const eng::QualityProfile q = renderer->quality();
    // Without an app the level is shown as 2.
    const int level = engine().hasApp() ? engine().app().qualityLevel() : 2;
    label->text =
        fmt::format("{} frames  median {:.1f} ms  p99 {:.1f} ms\nquality {}  scale {:.2f}  shadows {}",
                    f.frames(), f.medianMs(), f.p99Ms(), level, q.renderScale, q.shadows ? "on" : "off");
}

SD_REGISTRATION(RegisterFrameStatsHUD) {
    eng::Register<FrameStatsHUD>("FrameStatsHUD")
        .Field("updateInterval", &FrameStatsHUD::updateInterval)
        .Field("timeleft", &FrameStatsHUD::timeleft);
}
