/*
 * Picks the mesh an object shows: a private one if it exists, else the library's mesh of that
 * name. The private one comes from the shape's triangles or from EditMesh. The shape is turned
 * into geometry lazily inside const getters, so the caches are mutable. Key and version together
 * tell an upload that it is stale.
 */
#include "engine/render/MeshFilter.h"

#include <atomic>

#include "engine/render/Mesh.h"

namespace eng {

namespace {
std::uint64_t NextKey() {
    static std::atomic<std::uint64_t> next{0};  // a counter of copies, not game state
    return ++next;
}
}  // namespace

// A copied private mesh gets a fresh key, so its upload is not mistaken for the original's. The
// cached name lookup is not carried over and runs again.
MeshFilter::MeshFilter(const MeshFilter& other)
    : Component(other), mesh(other.mesh), shape(other.shape), builtFrom_(other.builtFrom_) {
    if (other.own_) {
        own_ = std::make_unique<MeshData>(*other.own_);
        key_ = NextKey();
        version_ = 1;
    }
}

void MeshFilter::EnsureShape() const {
    const bool fromShape = own_ && builtFrom_;
    // Returns when the shape is the one last built, or when an edited copy (own_ set, builtFrom_
    // null) takes precedence over it.
    if (shape.get() == builtFrom_ || (own_ && !fromShape)) return;
    if (shape) {
        own_ = std::make_unique<MeshData>(MeshFromTriangles(*shape));
        // Swapping one shape for another keeps the key; only the version rises.
        if (!key_) key_ = NextKey();
    } else {
        own_.reset();
        key_ = 0;
    }
    builtFrom_ = shape.get();
    ++version_;
}

MeshFilter::MeshFilter() = default;
MeshFilter::~MeshFilter() = default;

int MeshFilter::meshId() const {
    // The flag lets the -1 of an unknown name be cached as well.
    if (!resolved_ || cachedName_ != mesh) {
        resolved_ = true;
        cachedName_ = mesh;
        cachedId_ = MeshLibrary::Shared().IdOf(mesh);
    }
    return cachedId_;
}

const MeshData* MeshFilter::sharedMesh() const {
    return MeshLibrary::Shared().ById(meshId());
}

const MeshData* MeshFilter::shownMesh() const {
    EnsureShape();
    return own_ ? own_.get() : sharedMesh();
}

MeshData& MeshFilter::EditMesh() {
    EnsureShape();
    builtFrom_ = nullptr;  // edited: the shape no longer decides what is shown
    if (!own_) {
        const MeshData* shared = sharedMesh();
        own_ = shared ? std::make_unique<MeshData>(*shared) : std::make_unique<MeshData>();
        key_ = NextKey();
        ++version_;
    }
    return *own_;
}

void MeshFilter::MeshChanged() {
    if (!own_) return;
    own_->Finish();
    ++version_;
}

void MeshFilter::ReleaseMesh() {
    if (!own_) return;
    own_.reset();
    key_ = 0;
    // With this null, a shape that is still set is built again at the next query.
    builtFrom_ = nullptr;
    ++version_;
}

}  // namespace eng
