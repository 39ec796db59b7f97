#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace eng {

struct MeshData;

// Which mesh made in code an object shows (see MeshLibrary for the names). Most filters share the
// library's mesh and are drawn in instanced batches; a filter that needs its own shape (a dented car
// body) takes a private copy with EditMesh, which it then shows instead of the named mesh until
// ReleaseMesh. A copy of the component (Instantiate) gets a copy of that mesh, never a share.
class MeshFilter : public Component {
  public:
    std::string mesh = "Box";

    MeshFilter();
    MeshFilter(const MeshFilter& other);
    ~MeshFilter() override;

    // -1 for an unknown name; looked up again when the name changes.
    int meshId() const;
    // The library's mesh of that name, or null.
    const MeshData* sharedMesh() const;
    // This filter's own copy, or null while it shows the shared mesh.
    const MeshData* ownMesh() const { return own_.get(); }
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
    std::uint64_t ownMeshVersion() const { return version_; }
    std::uint64_t ownMeshKey() const { return key_; }

  private:
    mutable std::string cachedName_;
    mutable int cachedId_ = -1;
    mutable bool resolved_ = false;
    std::unique_ptr<MeshData> own_;
    std::uint64_t version_ = 0;
    std::uint64_t key_ = 0;
};

}  // namespace eng
