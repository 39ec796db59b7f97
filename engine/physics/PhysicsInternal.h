#pragma once
// The world's own records, shared by the physics sources. Not for use outside engine/physics.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MovingWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace eng {
class WheelCollider;
class CharacterController;
}  // namespace eng

namespace eng::physics_detail {

struct BodyState;
struct ColliderState;

inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
inline btTransform Pose(Vec3 p, Quat q) {
    return btTransform(ToBt(q), ToBt(p));
}

enum class Kind { Body, Static, Trigger, Controller };

// What a collider needs looked at when the world next syncs.
enum Touch : std::uint8_t { kTouchFields = 1, kTouchOwner = 2 };

// The world's record of an object that carries physics components; it hears of the object's changes.
struct Link : TransformWatch {
    Object* object = nullptr;
    BodyState* body = nullptr;  // a rigid body on the object
    ColliderState* controller = nullptr;
    std::vector<ColliderState*> colliders;  // every collider on the object, controllers included
    std::size_t index = 0;                  // in the world's list of links
};

// The user pointer of every Bullet collision object.
struct ObjectInfo {
    Kind kind = Kind::Static;
    BodyState* body = nullptr;          // the body itself, or the body a trigger rides on
    ColliderState* collider = nullptr;  // the collider of a static, trigger or controller object
    std::uint32_t layers = 0;           // bits of the layers of its colliders
    const Object* owner = nullptr;      // a body's or controller's object: one owner never meets itself
    bool moving = false;                // a dynamic or kinematic body, a controller, or riding one
    bool dynamic = false;
};

struct ColliderState {
    Collider* collider = nullptr;
    Link* link = nullptr;
    std::size_t index = 0;   // in the world's list of colliders
    std::uint8_t touch = 0;  // Touch bits; set while it waits in the world's touched list
    bool listed = false;     // in the touched list
    bool removed = false;    // gone from the world; freed once the touched list is through
    bool paired = false;     // in the world's touching pairs
    bool isWheel = false, isController = false;
    BodyState* body = nullptr;      // the body it belongs to
    const Object* owner = nullptr;  // the body's or controller's object above it
    bool moving = false;
    bool attached = false;  // placed in its role (body part, static, trigger, controller)
    int layer = 0;
    bool trigger = false;
    // The shape and what it was built from.
    std::unique_ptr<btCollisionShape> shape;
    float key[8] = {};
    Vec3 scale{1, 1, 1};
    bool builtForDynamic = false;
    bool built = false;
    // Its own collision object: statics, triggers and controllers (a kinematic body).
    std::unique_ptr<btCollisionObject> object;
    ObjectInfo info;
    bool inWorld = false;
    btTransform pose = btTransform::getIdentity();   // world pose given to Bullet
    btTransform local = btTransform::getIdentity();  // relative to its body's frame
    int childIndex = -1;
    // Controllers: where the capsule goes over the step.
    btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
};

struct BodyState {
    Rigidbody* rb = nullptr;
    Link* link = nullptr;
    std::size_t index = 0;  // in the world's list of bodies
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderState*> solids;    // its solid colliders
    std::vector<ColliderState*> children;  // those with a shape, in compound child order
    std::vector<ColliderState*> triggers;
    std::vector<ColliderState*> wheels;
    ObjectInfo info;
    bool dirty = true;
    bool inWorld = false;
    // What the body was built from.
    float builtMass = 0;
    bool builtKinematic = false;
    int builtConstraints = 0;
    Vec3 builtCom{};
    CollisionDetectionMode builtMode = CollisionDetectionMode::Discrete;
    // What the world last wrote to the object and the component.
    Vec3 writtenPosition{};
    Quat writtenRotation{};
    Vec3 writtenVelocity{}, writtenAngularVelocity{};
    bool written = false;
    bool awakeAtStart = true;
    // Forces of this step, applied at every sub-step.
    btVector3 force{0, 0, 0}, torque{0, 0, 0};
    // Kinematic travel over the step.
    bool travelling = false;
    btTransform from = btTransform::getIdentity(), to = btTransform::getIdentity();
    btVector3 localAngularMask{1, 1, 1};
    bool movedLastSync = true;  // a kinematic body that moved, or was placed, at the last sync
    // Interpolation: the object's world pose when the last step began and when it ended; while a drawn
    // pose is shown, the exact local pose to put back and the drawn one that was set.
    Vec3 stepFromPosition{}, stepToPosition{};
    Quat stepFromRotation{}, stepToRotation{};
    bool stepped = false;
    bool drawn = false;
    Vec3 exactLocalPosition{}, drawnLocalPosition{}, drawnPosition{};
    Quat exactLocalRotation{}, drawnLocalRotation{}, drawnRotation{};
    // The wheels' weight shares and what they were worked out from; buffers kept between steps.
    std::vector<float> sprungKey, sprungKeyNow;
    std::vector<btVector3> sprungAt;
    std::vector<double> sprungShare;
};

// One touching pair of colliders, ordered by address.
struct PairKey {
    ColliderState* a;
    ColliderState* b;
    bool trigger;
    bool operator<(const PairKey& o) const {
        return a != o.a ? a < o.a : (b != o.b ? b < o.b : trigger < o.trigger);
    }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
};

struct PairHash {
    std::size_t operator()(const PairKey& k) const {
        auto h = reinterpret_cast<std::uintptr_t>(k.a) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h ^ (reinterpret_cast<std::uintptr_t>(k.b) + (h >> 29)) ^ k.trigger);
    }
};

struct PendingEvent {
    enum Type { TriggerEnter, TriggerExit, CollisionEnter } type;
    Ref<Collider> a, b;
    // For collisions, as seen from a: contacts and velocities (b's side is mirrored).
    std::vector<ContactPoint> contacts;
    Vec3 relativeVelocity{};  // b relative to a
    Vec3 impulse{};           // on a
    int sawSubStep = -1;
    PairKey key{nullptr, nullptr, false};  // of a collision first seen this step
};

// Gives every pair with a trigger an overlap test instead of a contact manifold (PhysicsWorld_Triggers.cpp).
class TriggerDispatcher : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                        btPersistentManifold* shared, ebtDispatcherQueryType type) override;
};

}  // namespace eng::physics_detail

namespace eng {

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& w);
    ~Impl();

    PhysicsWorld& world;
    btDefaultCollisionConfiguration config;
    physics_detail::TriggerDispatcher dispatcher{&config};
    physics_detail::FixedSetBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    physics_detail::MovingWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::vector<std::unique_ptr<physics_detail::BodyState>> bodies;
    std::vector<std::unique_ptr<physics_detail::ColliderState>> colliders;
    std::vector<physics_detail::ColliderState*> controllers;
    std::vector<std::unique_ptr<physics_detail::Link>> links;
    // Colliders to look at in the next sync; removed ones wait in the graveyard until it is through.
    std::vector<physics_detail::ColliderState*> touched;
    std::vector<std::unique_ptr<physics_detail::ColliderState>> graveyard;
    std::vector<TransformWatch*> changed;  // taken from the engine at each sync
    // Objects of removed colliders, out of every query, taken out of Bullet together.
    struct Doomed {
        std::unique_ptr<btCollisionObject> object;
        std::unique_ptr<btCollisionShape> shape;
    };
    std::vector<Doomed> doomed;
    std::vector<physics_detail::PairKey> pairs;  // touching at the last step, sorted
    std::vector<physics_detail::PairKey> current;
    std::vector<physics_detail::PendingEvent> queued;   // exits to deliver after the next step
    std::vector<physics_detail::PendingEvent> leaving;  // exits of the collider being removed
    std::vector<physics_detail::PendingEvent> fresh;    // collisions first seen this step
    std::unordered_map<physics_detail::PairKey, std::size_t, physics_detail::PairHash> freshIndex;
    bool refreshPairs = false;
    bool structureChanged = false;  // colliders or bodies came or went since the last sync
    bool inStep = false;
    float subStepSeconds = 0.02f / 3;
    int subStepIndex = 0;
    unsigned wheelPass = 0;  // counts the wheels' sub-steps, to alternate their order

    void Sync();
    void Touch(physics_detail::ColliderState& cs, std::uint8_t what);
    void TouchSubtree(Object& root);
    void TouchEverything();
    void ReadFields(physics_detail::ColliderState& cs);
    void FinishSync();
    void FlushDoomed();
    physics_detail::Link& LinkFor(Object& object);
    void ReleaseLink(physics_detail::Link& link);
    bool BodyResting(const physics_detail::BodyState& bs) const;
    void ResolveOwner(physics_detail::ColliderState& cs);
    void BuildShape(physics_detail::ColliderState& cs, Vec3 scale, bool forDynamic);
    void RebuildBody(physics_detail::BodyState& bs);
    void PlaceOwnObject(physics_detail::ColliderState& cs);
    // Deferred: out of queries and pairing at once, out of Bullet at the next flush.
    void RemoveOwnObject(physics_detail::ColliderState& cs, bool deferred = false);
    void RemoveBodyFromWorld(physics_detail::BodyState& bs);
    void ApplyBodyFields(physics_detail::BodyState& bs);
    void DetachCollider(physics_detail::ColliderState& cs);
    void ForgetPairs(physics_detail::ColliderState& cs);
    void SubStep(int index, int count);
    void CollectContacts();
    void WriteBack();
    void PoseWheelVisuals();
    void NoteStepStart(physics_detail::BodyState& bs);
    void NoteStepEnd(physics_detail::BodyState& bs);
    void ShowDrawnPoses();
    void ShowExactPose(physics_detail::BodyState& bs);
    void DeliverEvents();
    bool Resting(const physics_detail::ColliderState& cs) const;
    void Dispatch(const std::vector<physics_detail::PendingEvent>& events);
    void UpdateRiders();
    btTransform BodyFrame(const physics_detail::BodyState& bs) const;
    physics_detail::ColliderState* ColliderAt(const btCollisionObject* object, int childIndex) const;
    physics_detail::BodyState* StateOf(const Rigidbody& rb) const { return rb.slot_.state; }
    bool LayersCollide(std::uint32_t a, std::uint32_t b) const;
    void StepWheels(btScalar h);
    void ComputeSprungMasses(physics_detail::BodyState& bs);
    int MoveController(CharacterController& cc, Vec3 delta);
};

}  // namespace eng
