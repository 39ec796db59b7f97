/*
 * Describes a sphere by its centre and radius, and reports that centre as the centre of its shape.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class SphereCollider : public Collider {
  public:
    Vec3 center{};
    float radius = 0.5f;

    btCollisionShape* CreateShape(Vec3 scale, bool forDynamicBody) const override;
    void ShapeKey(float (&key)[8]) const override;
    Vec3 ShapeCenter() const override { return center; }
};

}  // namespace eng
