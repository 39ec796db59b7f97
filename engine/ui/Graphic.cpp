/*
 * Searches for the canvas on each call, so reparenting needs no update.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace eng {

Canvas* Graphic::canvas() const {
    return object().GetComponentInParent<Canvas>();
}

}  // namespace eng
