#pragma once
// Bullet's world for the engine's physics: its own walks over the collision objects skip the fixed ones.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace eng::physics_detail {

// Bullet walks every collision object several times a sub-step (bounds, simulation islands), static or
// not. A course holds thousands of props that never move, so this world keeps a list of the objects that
// may move (bodies, kinematic objects, triggers) and walks only those: a step costs what moves. Objects
// flagged static (and not kinematic) when they join are fixed: they keep their bounds until whoever moves one
// refreshes it with updateSingleAabb. Everything else is Bullet's own step, in Bullet's order.
class MovingWorld : public btDiscreteDynamicsWorld {
  public:
    MovingWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                btCollisionConfiguration* config);

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void updateAabbs() override;
    void saveKinematicState(btScalar timeStep) override;

    // The objects that are not fixed, in the order of Bullet's own list.
    const std::vector<btCollisionObject*>& moving();
    int fixedCount() const { return getNumCollisionObjects() - static_cast<int>(moving_.size()); }

  private:
    void Forget(btCollisionObject* object);

    std::vector<btCollisionObject*> moving_;
    bool sorted_ = true;
};

// Bullet's tree broadphase, with its fixed set (the proxies that have not moved for a while) tidied as it
// changes rather than all over again. Bullet re-balances the whole fixed tree, a hundredth of it a
// sub-step, whenever a single proxy comes to rest: with 30,000 props that is a thousand tree updates a
// step, for a hundred sub-steps, each time a body falls asleep. Here a proxy that joins the fixed set
// buys a few single updates of it; a batch that is a large part of it (the props of a loaded course) gets
// the tree rebuilt from the top once instead.
class FixedSetBroadphase : public btDbvtBroadphase {
  public:
    FixedSetBroadphase();
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    // The single updates of the fixed tree still to do.
    int tidyingLeft() const { return m_fixedleft; }
};

}  // namespace eng::physics_detail
