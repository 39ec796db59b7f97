#pragma once
// Click and value events of the UI. An event holds two kinds of listeners:
// - scene-bound calls (`persistent`): a target component, an operation registered for its type, and an
//   optional fixed argument; they are set in scene files and survive RemoveAllListeners;
// - run-time listeners added by code with AddListener.
// Invoke calls the scene-bound ones first, in order, then the run-time ones, from a snapshot: a listener
// may add or remove listeners (even all of them) while the event runs.
//
// In a scene file an event is a list of calls:
//   "onClick": [{"target": "Canvas/Menu", "type": "Menupage", "op": "ShowMenupagenow"},
//               {"target": "Canvas/Menu", "op": "Addcash", "arg": 500}]
// "type" picks the component on the target object (the first with the operation when left out);
// "dynamic": true passes the event's own value (a slider's value, a field's text) instead of "arg".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace eng {

struct PersistentCall {
    Ref<Component> target;
    std::string op;
    OpArg arg;
    bool dynamic = false;
};

// Calls one scene-bound entry; a missing operation is logged on the target's engine.
void CallPersistent(const PersistentCall& call, const OpArg& value);

template <class... A>
class EventOf {
  public:
    using Listener = std::function<void(A...)>;
    using ListenerId = std::uint64_t;

    EventOf() = default;
    // Copies (Instantiate) keep the scene-bound calls only, as a scene file would.
    EventOf(const EventOf& o) : persistent(o.persistent) {}
    EventOf& operator=(const EventOf& o) {
        persistent = o.persistent;
        return *this;
    }

    std::vector<PersistentCall> persistent;

    ListenerId AddListener(Listener fn) {
        runtime_.push_back({++lastId_, std::make_shared<Listener>(std::move(fn))});
        return lastId_;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(runtime_, [id](const Entry& e) { return e.id == id; });
    }
    // Removes the run-time listeners; scene-bound calls stay.
    void RemoveAllListeners() { runtime_.clear(); }
    int runtimeListenerCount() const { return static_cast<int>(runtime_.size()); }
    int persistentCallCount() const { return static_cast<int>(persistent.size()); }

    void Invoke(A... args) {
        auto calls = persistent;
        auto listeners = runtime_;
        OpArg value = ToArg(args...);
        for (const auto& c : calls)
            CallPersistent(c, value);
        for (const auto& e : listeners)
            (*e.fn)(args...);
    }

  private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> fn;
    };
    static OpArg ToArg() { return {}; }
    template <class V>
    static OpArg ToArg(const V& v) {
        if constexpr (std::is_same_v<V, float> || std::is_same_v<V, int> || std::is_same_v<V, bool> ||
                      std::is_same_v<V, std::string>)
            return v;
        else
            return {};
    }
    std::vector<Entry> runtime_;
    ListenerId lastId_ = 0;
};

using Event = EventOf<>;

namespace detail {
Json SaveCalls(const std::vector<PersistentCall>& calls, FieldIO& io);
bool LoadCalls(std::vector<PersistentCall>& calls, const Json& j, FieldIO& io);
}  // namespace detail

template <class... A>
struct Codec<EventOf<A...>> {
    static constexpr const char* kName = "event";
    static Json Save(const EventOf<A...>& e, FieldIO& io) { return detail::SaveCalls(e.persistent, io); }
    static bool Load(EventOf<A...>& e, const Json& j, FieldIO& io) {
        return detail::LoadCalls(e.persistent, j, io);
    }
};

}  // namespace eng
