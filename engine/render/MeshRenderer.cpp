/*
 * Finds the MeshFilter beside a renderer and caches it between calls.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/render/MeshFilter.h"

namespace eng {

MeshFilter* MeshRenderer::filter() const {
    MeshFilter* f = filter_.get();
    // A cached filter on another object is refused and looked up again.
    if (!f || &f->object() != &object()) {
        f = object().GetComponent<MeshFilter>();
        filter_ = f;
    }
    return f;
}

}  // namespace eng
