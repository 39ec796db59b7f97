#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/TriangleMesh.h"
#include "engine/physics/Collider.h"

namespace eng {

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

}  // namespace eng
