/*
 * Records a level's object tree and puts it back in place. Take walks the tree once into three
 * flat lists, and Restore goes through those lists in passes whose order matters. The lists hold
 * references, so whatever has gone since Take is skipped, and objects added since are not in them.
 */
#include "game/level/Levelsnapshot.h"

#include "engine/physics/Rigidbody.h"
#include "engine/tween/Tweens.h"
#include "game/props/Restartable.h"

void Levelsnapshot::Take(eng::Object& root) {
    objects_.clear();
    switches_.clear();
    bodies_.clear();
    Add(root);
}

void Levelsnapshot::Add(eng::Object& o) {
    const eng::Transform& t = o.transform();
    objects_.push_back({&o, o.activeSelf(), t.localPosition(), t.localRotation(), t.localScale()});
    for (const auto& c : o.components()) {
        switches_.push_back({c.get(), c->enabled()});
        if (auto* body = dynamic_cast<eng::Rigidbody*>(c.get()))
            bodies_.push_back({body, body->isKinematic, body->useGravity, body->drag, body->angularDrag});
    }
    // A parent is pushed before its children are visited, which gives Restore its parents-first
    // order.
    for (const auto& child : o.children())
        Add(*child);
}

int Levelsnapshot::Restore(eng::Engine& engine) {
    auto& tweens = eng::Tweens::Install(engine);
    // Tweens, timed calls and coroutines are stopped on the whole list before anything is written,
    // so none left from the old run can move an object after its pose is back.
    for (const Pose& p : objects_) {
        eng::Object* o = p.object.get();
        if (!o) continue;
        tweens.Stop(*o);
        for (const auto& c : o->components()) {
            c->CancelInvoke();
            c->StopAllCoroutines();
        }
    }
    // Activity first, parents before children, then the poses: an object that comes back on may move
    // itself as it is enabled, and its pose from the snapshot wins.
    int touched = 0;
    for (const Pose& p : objects_)
        if (eng::Object* o = p.object.get(); o && o->activeSelf() != p.active) {
            o->SetActive(p.active);
            ++touched;
        }
    for (const Pose& p : objects_) {
        eng::Object* o = p.object.get();
        if (!o) continue;
        eng::Transform& t = o->transform();
        if (t.localPosition() == p.position && t.localRotation() == p.rotation && t.localScale() == p.scale)
            continue;
        t.SetLocalPositionAndRotation(p.position, p.rotation);
        t.SetLocalScale(p.scale);
        ++touched;
    }
    for (const Body& b : bodies_)
        if (eng::Rigidbody* body = b.body.get()) {
            body->isKinematic = b.kinematic;
            body->useGravity = b.gravity;
            body->drag = b.drag;
            body->angularDrag = b.angularDrag;
            // The snapshot holds no velocities: a body restarts at rest, whatever it was doing
            // when Take ran.
            body->velocity = {};
            body->angularVelocity = {};
        }
    for (const Switch& s : switches_)
        if (eng::Component* c = s.component.get(); c && c->enabled() != s.enabled) c->SetEnabled(s.enabled);
    // Last of the passes, so a prop begins again from its restored pose, body settings and enabled
    // flag.
    for (const Switch& s : switches_)
        if (auto* prop = dynamic_cast<Restartable*>(s.component.get())) prop->Restartnow();
    return touched;
}
