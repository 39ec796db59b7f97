#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace eng {

class Application;

// A part of the engine that joins the frame loop (physics world, UI, tweens, audio, renderer, scenes).
class System {
  public:
    virtual ~System() = default;
    virtual void BeginFrame() {}
    virtual void PhysicsStep(float stepSeconds) {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void Render() {}
    virtual void EndOfFrame() {}
    // Around the late updates and the render: what is drawn may differ from the exact state that
    // physics and game logic see (interpolated poses), and goes back to it at the end.
    virtual void BeginDrawnPoses() {}
    virtual void EndDrawnPoses() {}
};

struct EngineConfig {
    std::uint64_t seed = 1;
    bool logToStderr = true;
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time& time() { return time_; }
    Log& log() { return log_; }
    Input& input() { return input_; }
    Random& random() { return random_; }

    // The platform's application services; set by whoever creates the engine.
    Application& app() const;
    bool hasApp() const { return app_ != nullptr; }
    void SetApplication(std::shared_ptr<Application> app) { app_ = std::move(app); }

    // One instance per type of the engine's own services (physics world, scene manager, preferences…).
    template <class T>
    T* Get() const {
        auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    template <class T>
    T& Set(std::shared_ptr<T> service) {
        T& ref = *service;
        services_[typeid(T)] = std::move(service);
        return ref;
    }
    void AddSystem(System* system);
    void RemoveSystem(System* system);

    // Objects.
    Object* CreateObject(std::string name, Object* parent = nullptr);
    // A copy of a template or of a live object, with handles inside the copy pointing into the copy.
    Object* Instantiate(const Object& original, Object* parent = nullptr);
    Object* Instantiate(const Object& original, Vec3 position, Quat rotation, Object* parent = nullptr);
    // Takes a template tree into the running game.
    Object* Adopt(std::unique_ptr<Object> tree, Object* parent = nullptr);
    // Takes effect at the end of the frame.
    void Destroy(Object* object);
    void Destroy(Component* component);
    void DontDestroyOnLoad(Object* object);
    bool SurvivesSceneChange(const Object& object) const;
    // Destroys at once every root not marked to survive (the scene manager's switch).
    void DestroySceneObjects();
    void ResetSceneTime() { time_.levelLoadTime_ = time_.time_; }

    // While a batch is open, new objects wait; when the last batch closes they wake in document order.
    void BeginBatch() { ++batchDepth_; }
    void EndBatch();

    const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    // By path from a root ("Canvas/MainMenu/PlayButton"); active objects only unless asked.
    Object* Find(std::string_view path, bool includeInactive = false) const;
    // Components in document order (creation order), inactive objects' included.
    const std::vector<Component*>& allComponents() const { return components_; }
    // The components of exactly this type (not of types derived from it), in creation order; a null where
    // one left, until the end of the frame.
    const std::vector<Component*>& ComponentsOfType(const TypeInfo& type) const;
    Component* FindComponent(const TypeInfo& type, bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        ForEachOfType<T>(includeInactive, [&](Component* c, T* t) {
            // the lists go type by type: the oldest may be in any of them
            if (!found || c->order_ < static_cast<Component*>(found)->order_) found = t;
        });
        return found;
    }
    // Every component of the type on an active object, in enumeration order.
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<std::pair<std::uint64_t, T*>> found;
        ForEachOfType<T>(false, [&](Component* c, T* t) { found.emplace_back(c->order_, t); });
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<T*> out;
        out.reserve(found.size());
        for (const auto& f : found)
            out.push_back(f.second);
        return out;
    }

    // The frame loop.
    void Frame(float realDeltaSeconds);
    void RunFrames(int frames, float frameSeconds = 1.0f / 60.0f);
    void RunFor(float seconds, float frameSeconds = 1.0f / 60.0f);
    void RunAtEndOfFrame(std::function<void()> task) { endOfFrame_.push_back(std::move(task)); }
    // The drawn poses outside the frame loop, for a picture taken between frames.
    void BeginDrawnPoses();
    void EndDrawnPoses();

    // Used by Component.
    void ScheduleInvoke(Component& c, std::string_view name, float delay, float interval);
    void CancelInvokes(const Component& c, std::string_view name, bool all);
    bool HasInvoke(const Component& c, std::string_view name, bool any) const;
    RoutineHandle StartRoutine(Component& c, Routine routine, std::string name);
    void StopRoutines(const Component& c, RoutineHandle handle, std::string_view name, bool all);
    void OnActivityChanged(Object& object);
    void OnComponentAttached(Component& c);
    void OnEnabledChanged(Component& c);

    // Change records on transforms (see TransformWatch), for the physics world. Null stops watching.
    void Watch(Object& object, TransformWatch* watch);
    // Every record listed since the last call, each once (gaps are null), with its transform's world
    // values derived again; `out` is replaced.
    void TakeChangedWatches(std::vector<TransformWatch*>& out);

  private:
    friend class Transform;
    struct Timer {
        double due;
        std::uint64_t seq;
        Ref<Component> target;
        const Component* owner;  // identity for cancel and is-invoking, never dereferenced
        std::string name;
        float interval;  // > 0: repeating
        bool cancelled = false;
    };
    struct RoutineEntry {
        std::uint64_t id;
        Ref<Component> owner;
        const Component* ownerId;
        std::string name;
        Routine::Handle handle;
        bool stopped = false;
    };

    void Activate(Object& root);
    void Deactivate(Object& root);
    void Wake(Object& object);
    void QueueStart(Component& c);
    void RunStarts();
    void RunTimers();
    void RunRoutines();
    bool Resume(RoutineEntry& r);
    void Arm(RoutineEntry& r);
    bool Ready(const RoutineEntry& r) const;
    void ProcessDestroys();
    void DestroyNow(Object& object);
    // The leaving calls of a subtree about to go; it leaves the engine's lists.
    void Teardown(Object& object);
    // Frees torn-down subtrees, each parent's children and the roots swept once.
    void Release(const std::vector<Object*>& objects);
    void Unregister(Object& object);
    void Register(Object& object);
    void Track(Component& c);
    // Out of the component list and the phase lists.
    void Untrack(Component& c);
    // A component going: OnDisable if it was enabled, then OnDestroy if it woke.
    void LeavingCalls(Component& c);
    void ListWatch(TransformWatch& watch, std::uint8_t change);
    void JoinPhases();
    void LeavePhases(Component& c);
    void RunPhase(int phase, const char* name, void (Component::*hook)());
    std::unique_ptr<Object> Detach(Object& object);
    void Guard(Component& c, const char* phase, void (Component::*hook)());
    void Compact();

    EngineConfig config_;
    Time time_;
    Log log_;
    Input input_;
    Random random_;
    std::shared_ptr<Application> app_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<System*> systems_;

    std::vector<std::unique_ptr<Object>> roots_;
    std::vector<Component*> components_;
    // components_ by type, in the same order (null where one left, until Compact): a search for one type
    // walks that type's components, not thousands of others.
    std::unordered_map<const TypeInfo*, std::vector<Component*>> byType_;

    // Calls `visit(component, as T)` for the live components that are a T. A list holds one class, so one
    // cast decides a whole list: a level's thousands of props cost nothing to a search for something else.
    template <class T, class Visit>
    void ForEachOfType(bool includeInactive, Visit&& visit) const {
        for (const auto& entry : byType_) {
            const std::vector<Component*>& list = entry.second;
            auto first =
                std::find_if(list.begin(), list.end(), [](const Component* c) { return c != nullptr; });
            if (first == list.end() || !dynamic_cast<T*>(*first)) continue;
            for (auto it = first; it != list.end(); ++it) {
                Component* c = *it;
                if (!c || c->object().destroyRequested() ||
                    (!includeInactive && !c->object().activeInHierarchy()))
                    continue;
                visit(c, dynamic_cast<T*>(c));
            }
        }
    }
    std::size_t removedComponents_ = 0;
    std::uint64_t componentSeq_ = 0;
    // Per phase (fixed update, update, late update): started components whose type has that hook, in
    // creation order. Components leave by a null in their place; the lists close up at the end of frame.
    struct Phase {
        std::vector<Component*> calls;
        std::size_t removed = 0;
    };
    Phase phases_[3];
    std::vector<Component*> joined_;  // started since the lists were last joined
    std::vector<TransformWatch*> changedWatches_;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<Ref<Object>> batchPending_;
    std::vector<std::function<void()>> endOfFrame_;
    std::vector<Timer> timers_;  // a min-heap by (due, seq)
    std::vector<RoutineEntry> routines_;
    std::uint64_t timerSeq_ = 0, routineSeq_ = 0;
    int batchDepth_ = 0;
    const Object* waking_ = nullptr;
    std::vector<const Object*> silentDestroys_;
};

}  // namespace eng
