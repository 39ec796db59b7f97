#pragma once
#include <cstdint>
#include <string_view>

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace eng {

class Object;
class Transform;

enum class Space { Self, World };

// A record kept outside the core (the physics world's, one per object at most) that wants to hear when
// its object's world pose, parent or layer changes. The engine lists each changed record once until it
// is taken (Engine::TakeChangedWatches).
struct TransformWatch {
    enum Change : std::uint8_t { Moved = 1, Reparented = 2, Relayered = 4 };
    static constexpr std::uint32_t kNotListed = UINT32_MAX;
    std::uint8_t changes = 0;
    std::uint32_t listed = kNotListed;  // place in the engine's list of changed records
    Transform* transform = nullptr;     // set by Engine::Watch
};

// The pose of an object in its hierarchy. Local values are stored; world values are derived once and
// kept until this transform or one above it changes.
class Transform {
  public:
    explicit Transform(Object& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return *owner_; }
    Transform* parent() const;
    int childCount() const;
    Transform* GetChild(int index) const;
    // A descendant by path "a/b/c" relative to this transform; null when absent.
    Transform* Find(std::string_view path) const;
    Transform& root();
    bool IsChildOf(const Transform& other) const;
    // Moves under a new parent (null: a root). With worldPositionStays the world pose is kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetAsLastSibling();

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Changed();
    }
    void SetLocalRotation(Quat q) {
        localRotation_ = q.Normalized();
        Changed();
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Changed();
    }
    // Both at once; a rotation of unit length is kept as it is, bit for bit.
    void SetLocalPositionAndRotation(Vec3 p, Quat q);
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) {
        localRotation_ = Quat::Euler(deg);
        Changed();
    }

    Vec3 position() const { return World().position; }
    Quat rotation() const { return World().rotation; }
    Vec3 lossyScale() const { return World().scale; }
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    void SetPositionAndRotation(Vec3 p, Quat q);

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    void Translate(Vec3 delta, Space relativeTo = Space::Self);
    void Rotate(Vec3 eulerDeg, Space relativeTo = Space::Self);
    void Rotate(Vec3 axis, float angleDeg, Space relativeTo = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float angleDeg);
    void LookAt(Vec3 target, Vec3 worldUp = Vec3::Up());

    Vec3 TransformPoint(Vec3 p) const { return World().Point(p); }
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return rotation().Inverse() * d; }
    Vec3 TransformVector(Vec3 v) const { return World().Vector(v); }
    Vec3 InverseTransformVector(Vec3 v) const;

    TransformWatch* watch() const { return watch_; }

  private:
    friend class Object;
    friend class Engine;
    // The derived world values: pose, scale and the linear part of the local-to-world map (its columns).
    struct WorldPose {
        Vec3 position;
        Quat rotation;
        Vec3 scale{1, 1, 1};
        Vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        Vec3 Vector(Vec3 v) const { return axis[0] * v.x + axis[1] * v.y + axis[2] * v.z; }
        Vec3 Point(Vec3 p) const { return position + Vector(p); }
    };
    const WorldPose& World() const {
        if (stale_) Refresh();
        return world_;
    }
    void Refresh() const;
    // Local values changed: this transform and everything below it derive their world values again.
    void Changed();
    // The parent changed: as Changed, and every watch below hears of it even where values were stale.
    void Reparented();
    void Note(std::uint8_t change);

    Object* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    mutable WorldPose world_;
    // Stale implies every transform below is stale too, and a watched stale transform is listed.
    mutable bool stale_ = true;
    TransformWatch* watch_ = nullptr;
};

}  // namespace eng
