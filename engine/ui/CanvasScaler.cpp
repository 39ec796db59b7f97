/*
 * Computes how much a canvas is scaled for a screen, and keeps the UI inside a margin when the
 * safe area is on. Choose and Store decide the setting, Set applies it, and Fit passes the
 * remaining area's size to the EventSystem as its screen.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/ui/EventSystem.h"

namespace eng {

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blending logarithms gives a geometric mean: 1920x720 against 1280x720 has ratios 1.5 and 1,
    // so match 0.5 yields about 1.22.
    float w = std::log2(screen.x / referenceResolution.x), h = std::log2(screen.y / referenceResolution.y);
    return std::exp2(w + (h - w) * match);
}

// ---- the safe area -----------------------------------------------------------------------------------

SafeArea& SafeArea::Of(Engine& engine) {
    if (auto* s = engine.Get<SafeArea>()) return *s;
    return engine.Set(std::shared_ptr<SafeArea>(new SafeArea(engine)));
}

Rect SafeArea::Inset(Vec2 screen, float margin) {
    // The cap leaves at least a tenth of each side. A margin of 0.05 on 1280x720 gives 1152x648 at
    // (64, 36).
    margin = std::clamp(margin, 0.0f, 0.45f);
    return {screen.x * margin, screen.y * margin, screen.x * (1 - 2 * margin), screen.y * (1 - 2 * margin)};
}

void SafeArea::Fit(Vec2 screen) {
    if (screen.x <= 0 || screen.y <= 0) return;
    screen_ = screen;
    if (auto* ui = engine_.Get<EventSystem>()) {
        Rect r = For(screen);
        ui->SetScreenSize({r.width, r.height});
    }
}

void SafeArea::Set(bool on) {
    on_ = on;
    // Before the first Fit the size is unknown; the setting is kept and used then.
    if (screen_.x > 0) Fit(screen_);
}

void SafeArea::Choose(Engine& engine) {
    const bool tv = engine.hasApp() && engine.app().tvLike();
    auto* prefs = engine.Get<Preferences>();
    // Asks for the key itself, so that a stored 0 counts as a choice.
    const bool stored = prefs && prefs->HasKey(kPrefKey);
    const bool on = stored ? prefs->GetInt(kPrefKey, 1) != 0 : DefaultFor(tv);
    if (engine.hasApp())
        if (std::string problem = TvSettingProblem(); !problem.empty()) engine.log().Warning(problem);
    Of(engine).Set(on);
    engine.log().Info(std::string("UI safe area ") +
                      (on ? "on (5 % from every edge)" : "off (the whole screen)") +
                      (stored ? ": the player's choice"
                       : tv   ? ": a TV-like display"
                              : ": not a TV"));
}

void SafeArea::Store(Engine& engine, bool on) {
    // Without Preferences the choice still applies, but is not stored.
    if (auto* prefs = engine.Get<Preferences>()) prefs->SetInt(kPrefKey, on ? 1 : 0);
    Of(engine).Set(on);
    engine.log().Info(std::string("UI safe area ") + (on ? "on" : "off") + ": the player's choice");
}

}  // namespace eng
