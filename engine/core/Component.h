#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeInfo.h"

namespace eng {

class Engine;
class Log;
class Time;
class Input;
class Random;
class Collider;
struct Collision;

// Base of every behaviour. The engine calls the virtual hooks in the order its frame loop documents.
class Component : public Trackable {
  public:
    // The class whose own hooks do nothing (see HooksOf).
    using HookRoot = Component;

    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    Object& object() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    const TypeInfo& type() const { return *type_; }
    // Only valid on objects of the running game.
    Engine& engine() const;
    Log& log() const;
    Time& time() const;
    Input& input() const;
    Random& random() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }
    bool started() const { return started_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnTriggerExit(Collider& other) {}
    virtual void OnCollisionEnter(const Collision& collision) {}

    // Calls an operation registered for this type; false if there is none or the argument does not fit.
    bool CallOp(std::string_view name, const OpArg& arg = {});

    // Timed calls by name, in scaled time. They fire even while this component is disabled or its object
    // inactive, and die with the object.
    void Invoke(std::string_view name, float delaySeconds);
    void InvokeRepeating(std::string_view name, float delaySeconds, float intervalSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view name);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view name) const;

    // Routines run until their first wait at once; they stop when the object is deactivated or destroyed.
    RoutineHandle StartCoroutine(Routine routine, std::string name = {});
    void StopCoroutine(RoutineHandle handle);
    void StopCoroutine(std::string_view name);
    void StopAllCoroutines();

    template <class T>
    T* GetComponent() const {
        return object_->GetComponent<T>();
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return object_->GetComponentInChildren<T>(includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        return object_->GetComponentInParent<T>();
    }

  private:
    friend class Object;
    friend class Engine;
    Object* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool inStartQueue_ = false;
    int routineCount_ = 0;
    std::size_t listIndex_ = SIZE_MAX;  // position in the engine's list of components
    std::size_t typeIndex_ = SIZE_MAX;  // and in its list of the components of this type
    std::uint64_t order_ = 0;           // creation order, the order of every phase's calls
    std::uint32_t phaseIndex_[3] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};  // place in each phase's list
};

}  // namespace eng
