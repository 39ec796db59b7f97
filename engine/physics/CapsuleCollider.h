#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// A capsule along one local axis; height includes both caps. Radius or height changes take effect at
// the next physics step; a radius of 0 takes the capsule out of the world until it grows again.
class CapsuleCollider : public Collider {
  public:
    Vec3 center{};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 x, 1 y, 2 z

    btCollisionShape* CreateShape(Vec3 scale, bool forDynamicBody) const override;
    void ShapeKey(float (&key)[8]) const override;
    Vec3 ShapeCenter() const override { return center; }
};

}  // namespace eng
