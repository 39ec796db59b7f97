#pragma once
#include <memory>
#include <type_traits>
#include <unordered_map>

namespace eng {

class Trackable;

// Shared by a target and every handle to it; the target clears it when it goes.
struct Liveness {
    Trackable* target = nullptr;
};

// While an object tree is cloned, handles into the tree are redirected to the clone's own parts.
struct CloneMap {
    std::unordered_map<const Liveness*, std::shared_ptr<Liveness>> map;
    std::shared_ptr<Liveness> Find(const std::shared_ptr<Liveness>& l) const;
};
CloneMap* ActiveCloneMap();
void SetActiveCloneMap(CloneMap* map);

// Base of everything a handle can point at: objects and components.
class Trackable {
  public:
    Trackable();
    Trackable(const Trackable& other);
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable();

    const std::shared_ptr<Liveness>& liveness() const { return life_; }

  protected:
    // Every handle reads empty from now on.
    void Expire();

  private:
    std::shared_ptr<Liveness> life_;
};

// A handle: reads as empty once its target is destroyed. Copying a handle while a tree is cloned points
// the copy at the clone's counterpart when the target lies inside the cloned tree.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : life_(target ? static_cast<const Trackable*>(target)->liveness() : nullptr) {}
    Ref(const Ref& o) : life_(Remap(o.life_)) {}
    Ref(Ref&& o) noexcept = default;
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(o.get()) {}
    Ref& operator=(const Ref& o) {
        life_ = Remap(o.life_);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept = default;
    Ref& operator=(T* target) { return *this = Ref(target); }
    Ref& operator=(std::nullptr_t) {
        life_.reset();
        return *this;
    }

    T* get() const {
        if (!life_ || !life_->target) return nullptr;
        return static_cast<T*>(life_->target);
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() { life_.reset(); }

    // A handle of a derived type, empty when the target is not one.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

  private:
    static std::shared_ptr<Liveness> Remap(const std::shared_ptr<Liveness>& l) {
        if (CloneMap* m = ActiveCloneMap(); m && l)
            if (auto mapped = m->Find(l)) return mapped;
        return l;
    }
    std::shared_ptr<Liveness> life_;
};

}  // namespace eng
