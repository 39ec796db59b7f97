#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TriangleMesh.h"

namespace eng {

struct MeshData;

// Which mesh made in code an object shows (see MeshLibrary for the names). Most filters share the
// library's mesh and are drawn in instanced batches; a filter that needs its own shape (a dented car
// body) takes a private copy with EditMesh, which it then shows instead of the named mesh until
// ReleaseMesh. A copy of the component (Instantiate) gets a copy of that mesh, never a share.
// Generated pieces (ramps, banked roads, loops) give their triangles in `shape` instead; the filter then
// shows them, lit by normals made from the faces, in place of the named mesh.
class MeshFilter : public Component {
  public:
    std::string mesh = "Box";
    std::shared_ptr<const TriangleMesh> shape;

    MeshFilter();
    MeshFilter(const MeshFilter& other);
    ~MeshFilter() override;

    // -1 for an unknown name; looked up again when the name changes.
    int meshId() const;
    // The library's mesh of that name, or null.
    const MeshData* sharedMesh() const;
    // This filter's own copy, or null while it shows the shared mesh.
    const MeshData* ownMesh() const {
        EnsureShape();
        return own_.get();
    }
    // What is drawn: the own copy, else the shared mesh (null for an unknown name without a copy).
    const MeshData* shownMesh() const;

    // The own copy, made from the shared mesh on first use (empty for an unknown name). Call
    // MeshChanged after editing it so its bounds follow and the renderer uploads it again.
    MeshData& EditMesh();
    void MeshChanged();
    // Back to the shared mesh; the copy is dropped.
    void ReleaseMesh();
    // Changes with every MeshChanged, EditMesh's copy and ReleaseMesh; the renderer's upload key with
    // ownMeshKey (unique per copy for the life of the process).
    std::uint64_t ownMeshVersion() const {
        EnsureShape();
        return version_;
    }
    std::uint64_t ownMeshKey() const {
        EnsureShape();
        return key_;
    }

  private:
    // Makes the own copy from `shape` when that changed (unless the copy was edited since).
    void EnsureShape() const;

    mutable std::string cachedName_;
    mutable int cachedId_ = -1;
    mutable bool resolved_ = false;
    mutable std::unique_ptr<MeshData> own_;
    mutable std::uint64_t version_ = 0;
    mutable std::uint64_t key_ = 0;
    mutable const TriangleMesh* builtFrom_ = nullptr;  // the shape own_ was made from, if it was
};

}  // namespace eng
