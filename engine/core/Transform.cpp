/*
 * Keeps a tree of poses where local position, rotation and scale are stored and world values are a
 * cache derived on demand. Setters write local values and call Changed(), which marks the subtree
 * stale; the next world read runs Refresh(). World-space setters first convert their values into
 * the parent's space. Each parent's children_ list owns its objects, so SetParent moves ownership
 * between lists, or to and from the engine, as well as relinking.
 */
#include "engine/core/Transform.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace eng {

Transform* Transform::parent() const {
    return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}

int Transform::childCount() const {
    return static_cast<int>(owner_->children_.size());
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_->children_[static_cast<std::size_t>(index)]->transform_;
}

// Takes the first child of each name and does not go back to a later sibling of the same name if
// the rest of the path fails. An empty path gives this transform itself, and "a/" gives the same
// as "a".
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (auto& ch : t->owner_->children_)
            if (ch->name == part) {
                next = &ch->transform_;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent())
        t = t->parent();
    return *t;
}

// A transform counts as a child of itself, which also makes SetParent refuse a transform as its
// own parent.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent())
        if (t == &other) return true;
    return false;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent()) return;
    if (newParent && newParent->IsChildOf(*this)) return;  // would make a cycle
    // World values are read while the old parent is still linked; after the move they would be
    // derived from the new one.
    Vec3 pos = position();
    Quat rot = rotation();
    Vec3 scale = lossyScale();
    Engine* engine = owner_->engine_;
    std::unique_ptr<Object> self;
    if (owner_->parent_) {
        auto& siblings = owner_->parent_->children_;
        for (auto it = siblings.begin(); it != siblings.end(); ++it)
            if (it->get() == owner_) {
                // Ownership must leave the slot before the erase, which would otherwise destroy
                // this object.
                self = std::move(*it);
                siblings.erase(it);
                break;
            }
    } else if (engine) {
        self = engine->Detach(*owner_);
    }
    if (!self) return;  // a template root is owned by whoever made it
    Object* np = newParent ? &newParent->object() : nullptr;
    owner_->parent_ = np;
    if (np)
        np->children_.push_back(std::move(self));
    else if (engine)
        engine->Adopt(std::move(self));
    if (worldPositionStays) {
        localPosition_ = newParent ? newParent->InverseTransformPoint(pos) : pos;
        localRotation_ = (newParent ? newParent->rotation().Inverse() * rot : rot).Normalized();
        Vec3 ps = newParent ? newParent->lossyScale() : Vec3::One();
        // Divides out the parent's scale per component: world scale 6 under a parent of 2 stores
        // 3. Under a zero component the world value is stored as it is.
        localScale_ = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                       ps.z != 0 ? scale.z / ps.z : scale.z};
    }
    Reparented();
    if (engine) engine->OnActivityChanged(*owner_);
}

int Transform::GetSiblingIndex() const {
    if (!owner_->parent_) return 0;
    auto& siblings = owner_->parent_->children_;
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == owner_) return static_cast<int>(i);
    return 0;
}

void Transform::SetAsLastSibling() {
    if (!owner_->parent_) return;
    auto& siblings = owner_->parent_->children_;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
        if (it->get() == owner_) {
            auto self = std::move(*it);
            siblings.erase(it);
            siblings.push_back(std::move(self));
            return;
        }
}

// Reading the parent through World() refreshes stale ancestors first, so a fresh transform has no
// stale one above it; children stay stale until they are read. The axes are kept apart from
// rotation and scale because a turned child of an unevenly scaled parent is sheared, which those
// two cannot express.
void Transform::Refresh() const {
    const Vec3 a0 = localRotation_ * Vec3{localScale_.x, 0, 0};
    const Vec3 a1 = localRotation_ * Vec3{0, localScale_.y, 0};
    const Vec3 a2 = localRotation_ * Vec3{0, 0, localScale_.z};
    if (const Transform* p = parent()) {
        const WorldPose& pw = p->World();
        world_.position = pw.Point(localPosition_);
        world_.rotation = pw.rotation * localRotation_;
        world_.scale = Scale(pw.scale, localScale_);
        world_.axis[0] = pw.Vector(a0);
        world_.axis[1] = pw.Vector(a1);
        world_.axis[2] = pw.Vector(a2);
    } else {
        world_.position = localPosition_;
        world_.rotation = localRotation_;
        world_.scale = localScale_;
        world_.axis[0] = a0;
        world_.axis[1] = a1;
        world_.axis[2] = a2;
    }
    stale_ = false;
}

void Transform::Note(std::uint8_t change) {
    if (watch_ && owner_->engine_) owner_->engine_->ListWatch(*watch_, change);
}

// Stopping at a stale transform means ten moves between two reads walk the subtree once.
void Transform::Changed() {
    if (stale_) return;  // and so is everything below, each watch already listed
    stale_ = true;
    Note(TransformWatch::Moved);
    for (auto& ch : owner_->children_)
        ch->transform_.Changed();
}

void Transform::Reparented() {
    stale_ = true;
    Note(TransformWatch::Moved | TransformWatch::Reparented);
    // There is no early stop at stale transforms here: they have noted Moved already, but
    // Reparented is news to them.
    for (auto& ch : owner_->children_)
        ch->transform_.Reparented();
}

void Transform::SetPosition(Vec3 p) {
    Transform* par = parent();
    localPosition_ = par ? par->InverseTransformPoint(p) : p;
    Changed();
}

void Transform::SetRotation(Quat q) {
    Transform* par = parent();
    localRotation_ = (par ? par->rotation().Inverse() * q : q).Normalized();
    Changed();
}

void Transform::SetPositionAndRotation(Vec3 p, Quat q) {
    Transform* par = parent();
    localPosition_ = par ? par->InverseTransformPoint(p) : p;
    localRotation_ = (par ? par->rotation().Inverse() * q : q).Normalized();
    Changed();
}

void Transform::SetLocalPositionAndRotation(Vec3 p, Quat q) {
    localPosition_ = p;
    float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // Normalizing a unit quaternion again could change its last bits, so only a squared length off
    // by 1e-6 or more is corrected.
    localRotation_ = std::abs(norm - 1.0f) < 1e-6f ? q : q.Normalized();
    Changed();
}

// Self turns delta by the rotation alone, so one unit along an own axis is one world unit whatever
// the scale.
void Transform::Translate(Vec3 delta, Space relativeTo) {
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

namespace {
// Turns by q about the transform's own axes or the world's.
void TurnBy(Transform& t, Quat q, Space relativeTo) {
    if (relativeTo == Space::Self)
        t.SetLocalRotation(t.localRotation() * q);
    else
        t.SetRotation(q * t.rotation());
}
}  // namespace

void Transform::Rotate(Vec3 eulerDeg, Space relativeTo) {
    TurnBy(*this, Quat::Euler(eulerDeg), relativeTo);
}

void Transform::Rotate(Vec3 axis, float angleDeg, Space relativeTo) {
    TurnBy(*this, Quat::AngleAxis(angleDeg, axis), relativeTo);
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float angleDeg) {
    Quat q = Quat::AngleAxis(angleDeg, axis);
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
    if (dir.SqrLength() < 1e-12f) return;
    SetRotation(Quat::LookRotation(dir, worldUp));
}

// A zero scale has flattened that axis, so the inverse gives 0 there instead of infinity or NaN.
static Vec3 InvScale(Vec3 v, Vec3 s) {
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}

// Recurses up to the root, then undoes one level at a time on the way back down: position,
// rotation, scale. It reads only local values, so it needs no fresh cache.
Vec3 Transform::InverseTransformPoint(Vec3 p) const {
    Transform* par = parent();
    Vec3 inParent = par ? par->InverseTransformPoint(p) : p;
    return InvScale(localRotation_.Inverse() * (inParent - localPosition_), localScale_);
}

Vec3 Transform::InverseTransformVector(Vec3 v) const {
    Transform* par = parent();
    Vec3 inParent = par ? par->InverseTransformVector(v) : v;
    return InvScale(localRotation_.Inverse() * inParent, localScale_);
}

}  // namespace eng
