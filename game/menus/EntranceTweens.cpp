#include "game/menus/EntranceTweens.h"

#include "engine/tween/Tweens.h"

namespace {
constexpr float kSeconds = 0.5f;
constexpr float kFromRightDistance = 1000.0f;  // fixed, whatever val says

// Empty entries are skipped but keep their place in the sequence of delays. So are elements hidden when
// the entrance starts (the sound switch's other state, the play button behind the consent window): a
// tween would hold them shrunk or away until it ran, so they would come up invisible when shown, and
// presses on them would be lost.
bool Enters(const eng::Ref<eng::Object>& o) {
    return o && o->activeInHierarchy();
}
}  // namespace

void StartEntrance(eng::Engine& engine, const EntranceGroups& g, const EntranceDelays& d) {
    auto& tweens = eng::Tweens::Install(engine);
    const float val = static_cast<float>(g.val);

    float delay = d.drop;
    for (const auto& o : g.movefrom_obj) {
        if (Enters(o)) {
            const eng::Vec3 p = o->transform().position();
            tweens.MoveFrom(*o, {p.x, p.y + val, p.z}, kSeconds, eng::Space::World, eng::Axes::Y)
                .SetDelay(delay);
        }
        delay += 0.1f;
    }
    for (const auto& o : g.fromLeft_obj) {
        if (Enters(o)) {
            const eng::Vec3 p = o->transform().position();
            tweens.MoveFrom(*o, {p.x - val, p.y, p.z}, kSeconds, eng::Space::World, eng::Axes::X)
                .SetDelay(delay);
        }
        delay += 0.1f;
    }
    delay = d.grow;
    for (const auto& o : g.scalefrom_obj) {
        if (Enters(o)) tweens.ScaleFrom(*o, {0, 0, 0}, kSeconds).SetDelay(delay).SetEase(eng::Ease::OutBack);
        delay += 0.1f;
    }
    delay = d.rise;
    for (const auto& o : g.fromDown_obj) {
        if (Enters(o)) {
            const eng::Vec3 p = o->transform().position();
            tweens.MoveFrom(*o, {p.x, p.y - val, p.z}, kSeconds, eng::Space::World, eng::Axes::Y)
                .SetDelay(delay);
        }
        delay += 0.1f;
    }
    delay = d.fromRight;
    for (const auto& o : g.fromRight_obj) {
        if (Enters(o)) {
            const eng::Vec3 p = o->transform().position();
            tweens
                .MoveFrom(*o, {p.x + kFromRightDistance, p.y, p.z}, kSeconds, eng::Space::World, eng::Axes::X)
                .SetDelay(delay);
        }
        delay += 0.2f;
    }
}

// Leaves out empty entries, so positions here need not match those in the groups. An element
// listed in two groups appears twice.
std::vector<eng::Ref<eng::Object>> AllElements(const EntranceGroups& g) {
    std::vector<eng::Ref<eng::Object>> out;
    for (const auto* list :
         {&g.movefrom_obj, &g.fromLeft_obj, &g.scalefrom_obj, &g.fromDown_obj, &g.fromRight_obj})
        for (const auto& o : *list)
            if (o) out.push_back(o);
    return out;
}
