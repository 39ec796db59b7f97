#include "engine/render/MeshFilter.h"

#include "engine/render/Mesh.h"

namespace eng {

int MeshFilter::meshId() const {
    if (!resolved_ || cachedName_ != mesh) {
        resolved_ = true;
        cachedName_ = mesh;
        cachedId_ = MeshLibrary::Shared().IdOf(mesh);
    }
    return cachedId_;
}

}  // namespace eng
