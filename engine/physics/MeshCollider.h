#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"

namespace eng {

// Triangles in the object's local space, shared between copies.
struct TriangleMesh {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;  // three a triangle
};

// A static triangle mesh (also fine on a kinematic body). On a dynamic body it collides as the convex
// hull of its vertices.
class MeshCollider : public Collider {
  public:
    std::shared_ptr<const TriangleMesh> mesh;

    // Checks the indices; false (and the mesh unchanged) when one is out of range or the count is not a
    // multiple of three.
    bool SetMesh(std::vector<Vec3> vertices, std::vector<std::uint32_t> indices);

    btCollisionShape* CreateShape(Vec3 scale, bool forDynamicBody) const override;
    void ShapeKey(float (&key)[8]) const override;
};

// In scene files a mesh is written out: {"vertices": [[x, y, z], ...], "indices": [i, j, k, ...]}, or null.
// Generated pieces (ramps, banks) carry the triangles of the look they show.
template <>
struct Codec<std::shared_ptr<const TriangleMesh>> {
    static constexpr const char* kName = "mesh";
    static Json Save(const std::shared_ptr<const TriangleMesh>& m, FieldIO& io) {
        if (!m) return nullptr;
        return {{"vertices", Codec<std::vector<Vec3>>::Save(m->vertices, io)}, {"indices", m->indices}};
    }
    static bool Load(std::shared_ptr<const TriangleMesh>& m, const Json& j, FieldIO& io) {
        if (j.is_null()) return m = nullptr, true;
        if (!j.is_object() || j.size() != 2 || !j.contains("vertices") || !j.contains("indices"))
            return io.Fail("expected an object of vertices and indices", j);
        auto mesh = std::make_shared<TriangleMesh>();
        {
            FieldIO::Scope s(io, "vertices");
            if (!Codec<std::vector<Vec3>>::Load(mesh->vertices, j["vertices"], io)) return false;
        }
        FieldIO::Scope s(io, "indices");
        if (!Codec<std::vector<std::uint32_t>>::Load(mesh->indices, j["indices"], io)) return false;
        if (mesh->indices.size() % 3 != 0) return io.Fail("expected three indices a triangle", j["indices"]);
        for (std::uint32_t i : mesh->indices)
            if (i >= mesh->vertices.size())
                return io.Fail(
                    "index past the last of " + std::to_string(mesh->vertices.size()) + " vertices", i);
        m = std::move(mesh);
        return true;
    }
};

}  // namespace eng
