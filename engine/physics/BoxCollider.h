/*
 * A box collider with its own centre and size, one unit per axis by default, supplying Collider's
 * shape overrides.
 */
#pragma once
#include "engine/physics/Collider.h"

namespace eng {

class BoxCollider : public Collider {
  public:
    Vec3 center{};
    Vec3 size{1, 1, 1};

    btCollisionShape* CreateShape(Vec3 scale, bool forDynamicBody) const override;
    void ShapeKey(float (&key)[8]) const override;
    Vec3 ShapeCenter() const override { return center; }
};

}  // namespace eng
