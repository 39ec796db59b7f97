/*
 * Works out a canvas's scale, nesting and visibility by walking up its parents on each call, so
 * nothing cached can go stale.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Object.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace eng {

float Canvas::ScaleFactor(Vec2 screenSize) const {
    auto* s = object().GetComponent<CanvasScaler>();
    return s && s->enabled() ? s->ScaleFactorFor(screenSize) : 1.0f;
}

bool Canvas::isRootCanvas() const {
    for (const Object* o = object().parent(); o; o = o->parent())
        if (FindCanvas(*o)) return false;
    return true;
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    // No early exit: the last canvas found is the outermost, and with none above, this canvas is
    // its own root.
    for (const Object* o = object().parent(); o; o = o->parent())
        if (auto* c = FindCanvas(*o)) root = c;
    return *root;
}

bool Canvas::IsShown() const {
    if (!isActiveAndEnabled()) return false;
    for (const Object* o = object().parent(); o; o = o->parent())
        if (auto* c = FindCanvas(*o); c && !c->enabled()) return false;
    return true;
}

}  // namespace eng
