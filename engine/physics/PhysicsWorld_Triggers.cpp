// Pairs with a trigger only need to know whether the two overlap: a trigger has no contact response,
// and its events ask for nothing more. Bullet's own algorithms would build a full contact manifold,
// penetration depth included, which is the costly part when a trigger riding a vehicle sinks into the
// triangles of the road under it. Here each pair costs one distance query a convex piece, or a triangle
// of a mesh near it, and stops at the first overlap.
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <new>

#include "engine/physics/PhysicsInternal.h"

namespace eng::physics_detail {

namespace {

bool IsTrigger(const btCollisionObject* o) {
    auto* info = static_cast<const ObjectInfo*>(o->getUserPointer());
    return info && info->kind == Kind::Trigger;
}

bool ConvexOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb) {
    btGjkEpaSolver2::sResults r;
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), r))
        return r.distance < a.getMargin() + b.getMargin();  // the query leaves the margins out
    if (r.status == btGjkEpaSolver2::sResults::Penetrating) return true;
    // A degenerate case the distance query gives up on: the full query decides.
    return btGjkEpaSolver2::Penetration(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), r);
}

// A box centred on the origin with half extents h against a triangle, by separating axes: the box's
// three, the triangle's normal and the nine crossings of their edges.
bool BoxTriangleOverlap(const btVector3& h, const btVector3 v[3]) {
    for (int i = 0; i < 3; ++i) {
        btScalar lo = std::min({v[0][i], v[1][i], v[2][i]}), hi = std::max({v[0][i], v[1][i], v[2][i]});
        if (lo > h[i] || hi < -h[i]) return false;
    }
    const btVector3 e[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    auto separates = [&](const btVector3& axis) {
        if (axis.length2() < btScalar(1e-12)) return false;
        btScalar p0 = axis.dot(v[0]), p1 = axis.dot(v[1]), p2 = axis.dot(v[2]);
        btScalar r = h.x() * btFabs(axis.x()) + h.y() * btFabs(axis.y()) + h.z() * btFabs(axis.z());
        return std::min({p0, p1, p2}) > r || std::max({p0, p1, p2}) < -r;
    };
    if (separates(e[0].cross(e[1]))) return false;
    const btVector3 axes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    for (const btVector3& edge : e)
        for (const btVector3& a : axes)
            if (separates(a.cross(edge))) return false;
    return true;
}

// The triangles of a mesh near a convex shape, until one overlaps it. A box, the usual trigger, takes
// the exact box and triangle test; other shapes a distance query.
struct TriangleProbe : btTriangleCallback {
    const btConvexShape& convex;
    btTransform convexInMesh, meshInBox;
    btScalar margin;
    const bool box;
    btVector3 half;
    bool hit = false;
    btVector3 found[3];  // the triangle that overlaps
    TriangleProbe(const btConvexShape& c, const btTransform& t, btScalar m)
        : convex(c),
          convexInMesh(t),
          meshInBox(t.inverse()),
          margin(m),
          box(c.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        // The box with its margin, grown by the triangles' margin as Bullet's contacts would see them.
        if (box) half = static_cast<const btBoxShape&>(c).getHalfExtentsWithMargin() + btVector3(m, m, m);
    }
    bool Meets(const btVector3* v) const {
        if (box) {
            const btVector3 local[3] = {meshInBox * v[0], meshInBox * v[1], meshInBox * v[2]};
            return BoxTriangleOverlap(half, local);
        }
        btTriangleShape triangle(v[0], v[1], v[2]);
        triangle.setMargin(margin);
        return ConvexOverlap(triangle, btTransform::getIdentity(), convex, convexInMesh);
    }
    void processTriangle(btVector3* v, int, int) override {
        if (hit || !Meets(v)) return;
        hit = true;
        found[0] = v[0], found[1] = v[1], found[2] = v[2];
    }
};

// `last`, if given, is a triangle that overlapped before: tried first, since a trigger resting in a mesh
// usually stays in the same triangle; it is updated to the one found.
bool ConcaveOverlap(const btConcaveShape& mesh, const btTransform& tm, const btConvexShape& c,
                    const btTransform& tc, btVector3* last = nullptr, bool* haveLast = nullptr) {
    const btTransform inMesh = tm.inverse() * tc;
    TriangleProbe probe(c, inMesh, mesh.getMargin());
    if (last && *haveLast && probe.Meets(last)) return true;
    btVector3 lo, hi;
    c.getAabb(inMesh, lo, hi);
    mesh.processAllTriangles(&probe, lo, hi);
    if (last) {
        *haveLast = probe.hit;
        if (probe.hit) last[0] = probe.found[0], last[1] = probe.found[1], last[2] = probe.found[2];
    }
    return probe.hit;
}

bool AabbsMeet(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
               const btTransform& tb) {
    btVector3 loA, hiA, loB, hiB;
    a.getAabb(ta, loA, hiA);
    b.getAabb(tb, loB, hiB);
    return TestAabbAgainstAabb2(loA, hiA, loB, hiB);
}

// Whether two shapes overlap.
bool Overlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
             const btTransform& tb) {
    if (!AabbsMeet(a, ta, b, tb)) return false;
    if (a.isCompound()) {
        const auto& compound = static_cast<const btCompoundShape&>(a);
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            if (Overlap(*compound.getChildShape(i), ta * compound.getChildTransform(i), b, tb)) return true;
        return false;
    }
    if (b.isCompound()) return Overlap(b, tb, a, ta);
    if (a.isConvex() && b.isConvex())
        return ConvexOverlap(static_cast<const btConvexShape&>(a), ta, static_cast<const btConvexShape&>(b),
                             tb);
    if (a.isConcave() && b.isConvex())
        return ConcaveOverlap(static_cast<const btConcaveShape&>(a), ta, static_cast<const btConvexShape&>(b),
                              tb);
    if (b.isConcave() && a.isConvex())
        return ConcaveOverlap(static_cast<const btConcaveShape&>(b), tb, static_cast<const btConvexShape&>(a),
                              ta);
    return false;  // two meshes: Bullet pairs none either
}

class TriggerOverlap : public btCollisionAlgorithm {
  public:
    explicit TriggerOverlap(const btCollisionAlgorithmConstructionInfo& ci) : btCollisionAlgorithm(ci) {}
    ~TriggerOverlap() override {
        if (manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    void processCollision(const btCollisionObjectWrapper* w0, const btCollisionObjectWrapper* w1,
                          const btDispatcherInfo&, btManifoldResult* out) override {
        if (!manifold_)
            manifold_ = m_dispatcher->getNewManifold(w0->getCollisionObject(), w1->getCollisionObject());
        out->setPersistentManifold(manifold_);
        manifold_->clearManifold();
        const btCollisionShape& s0 = *w0->getCollisionShape();
        const btCollisionShape& s1 = *w1->getCollisionShape();
        const btTransform& t0 = w0->getWorldTransform();
        const btTransform& t1 = w1->getWorldTransform();
        // A body of several colliders: one point for each child that meets the trigger, so that each
        // collider hears of it.
        auto touch = [&](int child0, int child1, const btVector3& at) {
            out->setShapeIdentifiersA(-1, child0);
            out->setShapeIdentifiersB(-1, child1);
            out->addContactPoint(btVector3(0, 1, 0), at, btScalar(-0.001));
        };
        if (s0.isCompound() || s1.isCompound()) {
            const bool first = s0.isCompound();
            const auto& compound = static_cast<const btCompoundShape&>(first ? s0 : s1);
            const btTransform& tc = first ? t0 : t1;
            const btCollisionShape& other = first ? s1 : s0;
            const btTransform& to = first ? t1 : t0;
            for (int i = 0; i < compound.getNumChildShapes(); ++i) {
                const btTransform child = tc * compound.getChildTransform(i);
                if (Overlap(*compound.getChildShape(i), child, other, to))
                    first ? touch(i, -1, child.getOrigin()) : touch(-1, i, child.getOrigin());
            }
        } else if (s0.isConcave() != s1.isConcave() && (s0.isConvex() || s1.isConvex())) {
            const bool meshFirst = s0.isConcave();
            if (AabbsMeet(s0, t0, s1, t1) &&
                ConcaveOverlap(static_cast<const btConcaveShape&>(meshFirst ? s0 : s1), meshFirst ? t0 : t1,
                               static_cast<const btConvexShape&>(meshFirst ? s1 : s0), meshFirst ? t1 : t0,
                               lastTriangle_, &haveLast_))
                touch(-1, -1, (t0.getOrigin() + t1.getOrigin()) * btScalar(0.5));
        } else if (Overlap(s0, t0, s1, t1)) {
            touch(-1, -1, (t0.getOrigin() + t1.getOrigin()) * btScalar(0.5));
        }
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // triggers stop nothing
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_) manifolds.push_back(manifold_);
    }

  private:
    btPersistentManifold* manifold_ = nullptr;
    btVector3 lastTriangle_[3];  // of a mesh, in its own space, that overlapped the other shape last time
    bool haveLast_ = false;
};

}  // namespace

btCollisionAlgorithm* TriggerDispatcher::findAlgorithm(const btCollisionObjectWrapper* a,
                                                       const btCollisionObjectWrapper* b,
                                                       btPersistentManifold* shared,
                                                       ebtDispatcherQueryType type) {
    if (type != BT_CONTACT_POINT_ALGORITHMS || a->m_parent || b->m_parent ||
        !(IsTrigger(a->getCollisionObject()) || IsTrigger(b->getCollisionObject())))
        return btCollisionDispatcher::findAlgorithm(a, b, shared, type);
    btCollisionAlgorithmConstructionInfo ci;
    ci.m_dispatcher1 = this;
    ci.m_manifold = shared;
    return new (allocateCollisionAlgorithm(sizeof(TriggerOverlap))) TriggerOverlap(ci);
}

}  // namespace eng::physics_detail
