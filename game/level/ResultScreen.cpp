/*
 * Holds the steps common to both result screens: reading the star count from the HUD, writing the
 * tally and running the entrance. The entrance gives each part its final place or size first and
 * then tweens from an offset start, with staggered delays.
 */
#include "game/level/ResultScreen.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/level/UIcontrols.h"

namespace resultscreen {

int CollectedStars() {
    return UIcontrols::Obj ? UIcontrols::Obj->CollectedStars : 0;
}

void SetText(const eng::Ref<eng::Text>& text, const std::string& value) {
    if (text) text->text = value;
}

std::string StarsCollected(int stars) {
    return std::to_string(stars) + (stars == 1 ? " star collected" : " stars collected");
}

namespace {

void Grow(eng::Tweens& tweens, eng::Object* o, float delay) {
    if (!o) return;
    tweens.Stop(*o);
    // Full size is set first because a stopped tween may have left the object part-way, and
    // ScaleFrom ends at the scale it finds.
    o->transform().SetLocalScale({1, 1, 1});
    tweens.ScaleFrom(*o, {0, 0, 1}, kTweenSeconds, eng::Axes::XY).SetDelay(delay).SetEase(eng::Ease::Spring);
}

void FlyIn(eng::Tweens& tweens, eng::Object* o, float x, float delay) {
    if (!o) return;
    tweens.Stop(*o);
    o->transform().SetLocalPosition({x, kPanelY, 0});
    tweens.MoveFrom(*o, {kPanelStartX, 0, 0}, kTweenSeconds, eng::Space::Self, eng::Axes::X)
        .SetDelay(delay)
        .SetEase(eng::Ease::Spring);
}

}  // namespace

void PlayEntrance(eng::Engine& engine, const Parts& parts) {
    auto& tweens = eng::Tweens::Install(engine);
    Grow(tweens, parts.title, 0);
    FlyIn(tweens, parts.panels[0], -kPanelSpacing, 0.15f);
    FlyIn(tweens, parts.panels[1], 0, 0.2f);
    FlyIn(tweens, parts.panels[2], kPanelSpacing, 0.25f);
    Grow(tweens, parts.homeButton, 0.4f);
    Grow(tweens, parts.secondButton, 0.5f);
}

}  // namespace resultscreen
