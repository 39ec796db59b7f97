#include "engine/physics/MovingWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <algorithm>
#include <new>

namespace eng::physics_detail {

namespace {

// Bullet's island bookkeeping over the moving objects only. Fixed objects keep the marks of a static
// (no island, no solver body) from the day they joined.
class MovingIslands : public btSimulationIslandManager {
  public:
    explicit MovingIslands(MovingWorld& world) : world_(world) {}

    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
        int index = 0;
        for (btCollisionObject* o : world_.moving()) {
            if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
            o->setCompanionId(-1);
            o->setHitFraction(1);
        }
        initUnionFind(index);
        findUnions(dispatcher, colWorld);
    }

    void storeIslandActivationState(btCollisionWorld*) override {
        int index = 0;
        for (btCollisionObject* o : world_.moving()) {
            if (o->isStaticOrKinematicObject()) {
                o->setIslandTag(-1);
                o->setCompanionId(-2);
                continue;
            }
            o->setIslandTag(getUnionFind().find(index));
            // Where the island builder finds the object in the world's list.
            getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
            o->setCompanionId(-1);
            ++index;
        }
    }

  private:
    MovingWorld& world_;
};

// A kinematic body has no mass, which Bullet marks static too: it still moves.
bool Fixed(const btCollisionObject* o) {
    return o->isStaticObject() && !o->isKinematicObject();
}

}  // namespace

MovingWorld::MovingWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                         btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config) {
    // The base made its own island manager; ours takes its place and is freed the same way.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    void* memory = btAlignedAlloc(sizeof(MovingIslands), 16);
    m_islandManager = new (memory) MovingIslands(*this);
    m_ownsIslandManager = true;
    setForceUpdateAllAabbs(false);
}

void MovingWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    if (Fixed(object)) {
        object->setIslandTag(-1);
        object->setCompanionId(-2);
        return;
    }
    moving_.push_back(object);
    // Joins at the end of Bullet's list, so the order holds unless a removal moved things.
}

void MovingWorld::Forget(btCollisionObject* object) {
    auto it = std::find(moving_.begin(), moving_.end(), object);
    if (it == moving_.end()) return;
    moving_.erase(it);
    sorted_ = false;  // Bullet fills the gap with its last object
}

void MovingWorld::removeRigidBody(btRigidBody* body) {
    Forget(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void MovingWorld::removeCollisionObject(btCollisionObject* object) {
    if (btRigidBody::upcast(object)) {
        removeRigidBody(btRigidBody::upcast(object));
        return;
    }
    Forget(object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

const std::vector<btCollisionObject*>& MovingWorld::moving() {
    if (!sorted_) {
        std::sort(moving_.begin(), moving_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
        sorted_ = true;
    }
    return moving_;
}

void MovingWorld::updateAabbs() {
    BT_PROFILE("updateAabbs");
    if (getForceUpdateAllAabbs()) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    for (btCollisionObject* o : moving())
        if (o->isActive()) updateSingleAabb(o);
}

FixedSetBroadphase::FixedSetBroadphase() {
    m_fupdates = 0;  // one single update of the fixed tree a sub-step while any are due
}

void FixedSetBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    const int fixedBefore = m_sets[1].m_leaves;
    const int left = m_fixedleft;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    // Bullet asks for a pass over the whole fixed tree when anything joined it.
    const int joined = m_sets[1].m_leaves - fixedBefore;
    if (m_fixedleft != m_sets[1].m_leaves || joined <= 0) return;
    constexpr int kUpdatesPerJoined = 8;
    if (joined >= 256 && joined * 4 >= m_sets[1].m_leaves) {
        m_sets[1].optimizeTopDown();
        m_fixedleft = 0;
    } else {
        m_fixedleft = std::min(m_sets[1].m_leaves, std::max(0, left - 1) + joined * kUpdatesPerJoined);
    }
}

void MovingWorld::saveKinematicState(btScalar timeStep) {
    BT_PROFILE("saveKinematicState");
    for (btCollisionObject* o : moving()) {
        btRigidBody* body = btRigidBody::upcast(o);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

}  // namespace eng::physics_detail
