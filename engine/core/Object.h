#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"

namespace eng {

class Component;
class Engine;

// A scene object: name, tag, layer, activity, a transform, components and children. Objects of the
// running game belong to an Engine; objects without one are templates (assets) and get no calls.
class Object : public Trackable {
  public:
    explicit Object(std::string name = "Object");
    // A bare copy of name, tag, layer, activity and local pose, without components or children.
    struct ShallowCopy {};
    Object(const Object& src, ShallowCopy);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object() override;

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layer_; }
    void SetLayer(int layer);
    bool CompareTag(std::string_view t) const { return tag == t; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Object* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    // Path from the root: "Canvas/MainMenu/PlayButton".
    std::string Path() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Null for templates.
    Engine* engine() const { return engine_; }
    bool IsTemplate() const { return engine_ == nullptr; }
    bool destroyRequested() const { return destroyRequested_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c), TypeOf<T>());
        return raw;
    }
    Component* AddComponent(const TypeInfo& type);
    Component* AttachComponent(std::unique_ptr<Component> c, const TypeInfo& type);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component* GetComponent(const TypeInfo& type) const;
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth-first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !IsActiveForFind()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // A new child object; it joins this object's engine (or stays a template).
    Object* CreateChild(std::string childName);

  private:
    friend class Engine;
    friend class Transform;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !IsActiveForFind()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& ch : children_)
            ch->CollectInChildren(out, includeInactive);
    }
    bool IsActiveForFind() const { return engine_ ? activeInHierarchy_ : activeSelf_; }

    Transform transform_{*this};
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    bool survivesSceneChange_ = false;
    bool dying_ = false;     // its leaving calls are done; freed with the engine's next sweep
    bool sweeping_ = false;  // its children are being swept
    Object* parent_ = nullptr;
    Engine* engine_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng
