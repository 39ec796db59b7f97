#pragma once
#include "engine/physics/Collider.h"

namespace eng {

// An upright capsule moved by collide-and-slide sweeps. It climbs slopes up to slopeLimit and steps up
// to stepOffset; isGrounded tells whether the last Move ended on walkable ground. It is solid to bodies
// and fires triggers like a kinematic body. Radius and height changes apply to the next Move.
class CharacterController : public Collider {
  public:
    Vec3 center{};
    float radius = 0.5f;
    float height = 2.0f;
    float slopeLimit = 45.0f;  // degrees
    float stepOffset = 0.3f;
    float skinWidth = 0.08f;
    float minMoveDistance = 0.001f;

    // Moves by delta (world units) and returns CollisionFlags bits of what it touched.
    int Move(Vec3 delta);
    // Move with gravity and no vertical input: speed in units a second, over this step.
    bool SimpleMove(Vec3 speed);

    bool isGrounded() const { return grounded_; }
    int collisionFlags() const { return flags_; }
    Vec3 velocity() const { return velocity_; }

    bool IsBodyShape() const override { return false; }
    btCollisionShape* CreateShape(Vec3 scale, bool forDynamicBody) const override;
    void ShapeKey(float (&key)[8]) const override;
    Vec3 ShapeCenter() const override { return center; }

  private:
    friend class PhysicsWorld;
    bool grounded_ = false;
    int flags_ = CollidedNone;
    Vec3 velocity_{};
    float fallSpeed_ = 0;  // SimpleMove's own gravity
};

}  // namespace eng
