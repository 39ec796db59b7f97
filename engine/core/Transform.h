#pragma once
#include <string_view>

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace eng {

class Object;

enum class Space { Self, World };

// The pose of an object in its hierarchy. Local values are stored; world values are derived.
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
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(); }
    void SetLocalScale(Vec3 s) { localScale_ = s; }
    Vec3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalEulerAngles(Vec3 deg) { localRotation_ = Quat::Euler(deg); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void SetPosition(Vec3 p);
    void SetRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }
    void SetPositionAndRotation(Vec3 p, Quat q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vec3 forward() const { return rotation() * Vec3::Forward(); }
    Vec3 right() const { return rotation() * Vec3::Right(); }
    Vec3 up() const { return rotation() * Vec3::Up(); }

    void Translate(Vec3 delta, Space relativeTo = Space::Self);
    void Rotate(Vec3 eulerDeg, Space relativeTo = Space::Self);
    void Rotate(Vec3 axis, float angleDeg, Space relativeTo = Space::Self);
    void RotateAround(Vec3 point, Vec3 axis, float angleDeg);
    void LookAt(Vec3 target, Vec3 worldUp = Vec3::Up());

    Vec3 TransformPoint(Vec3 p) const;
    Vec3 InverseTransformPoint(Vec3 p) const;
    Vec3 TransformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 InverseTransformDirection(Vec3 d) const { return rotation().Inverse() * d; }
    Vec3 TransformVector(Vec3 v) const;
    Vec3 InverseTransformVector(Vec3 v) const;

  private:
    friend class Object;
    Object* owner_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
};

}  // namespace eng
