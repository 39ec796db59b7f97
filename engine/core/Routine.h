#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace eng {

// What a routine waits for before it goes on.
struct WaitForSeconds {
    float seconds;  // scaled time
};
struct WaitForSecondsRealtime {
    float seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

// A routine: a coroutine that a component starts and the engine resumes in the routines phase.
//   Routine DisableObj(Ref<Object> aa) { co_await WaitForSeconds{0.2f}; if (aa) aa->SetActive(false); }
class Routine {
  public:
    enum class WaitKind { None, Scaled, Real, Frame, Condition };
    struct promise_type {
        WaitKind kind = WaitKind::None;
        double until = 0;
        std::uint64_t frame = 0;
        std::function<bool()> condition;
        bool begun = false;  // the engine fills in deadlines when the routine suspends
        float seconds = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(WaitForSeconds w) {
            kind = WaitKind::Scaled;
            seconds = w.seconds;
            begun = false;
            return {};
        }
        std::suspend_always await_transform(WaitForSecondsRealtime w) {
            kind = WaitKind::Real;
            seconds = w.seconds;
            begun = false;
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            kind = WaitKind::Frame;
            begun = false;
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            kind = WaitKind::Condition;
            condition = std::move(w.condition);
            begun = false;
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_{};
};

// Names a running routine so that it can be stopped; empty when none.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace eng
