#pragma once

#include <cstdint>
#include <exception>
#include <type_traits>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/time/Clock.h"
#include "engine/time/Coroutine.h"

namespace engine {

class RoutineScheduler;

/// What a suspended routine is waiting for.
struct RoutineWait {
    enum class Kind { None, Seconds, NextFrame, Condition };
    Kind kind = Kind::None;
    double wakeTime = 0.0;            ///< Game time at which a Seconds wait ends.
    uint64_t suspendedFrame = 0;      ///< A wait never ends in the frame it began.
    void* conditionTarget = nullptr;  ///< Condition waits: the routine's own callable...
    bool (*condition)(void*) = nullptr;  ///< ...polled once per frame through this.
};

/// A timed routine: a coroutine that waits in game time. Start it with
/// `Component::StartRoutine`, which owns it from then on; a Routine that is never
/// started destroys its frame unrun, with the arguments copied into it.
///
/// A member routine of a component holds that component's `this`, so it records
/// the component as its owner and only that component may start it (a debug
/// assertion in `StartRoutine`). Free and static routines have no owner: any
/// component may run them as its own, as stations run the wallet's payout.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineWait wait;
        const Clock* clock = nullptr;
        std::exception_ptr error;
        const Anchored* owner = nullptr;  ///< the component a member routine runs on; null otherwise

        /// Sees the routine's parameters, the object first for a member routine; a component
        /// there is the owner. (One unconstrained constructor: g++ 12 skips constrained ones.)
        template <class... Args>
        explicit promise_type(Args&&... args) {
            if constexpr (sizeof...(Args) > 0) NoteOwner(args...);
        }
        template <class First, class... Rest>
        void NoteOwner(First& first, Rest&...) {
            if constexpr (std::is_base_of_v<Anchored, std::remove_cvref_t<First>>) owner = &first;
        }

        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Gives up ownership of the coroutine frame (to the scheduler).
    Handle Release() { return std::exchange(handle_, {}); }
    /// The component a member routine runs on; null for a free or static routine (or none).
    const Anchored* Owner() const { return handle_ ? handle_.promise().owner : nullptr; }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

/// `co_await Wait(s)`: resumes at the first frame at which `s` game seconds have
/// passed since the wait began; never in the same frame. [Limit: s >= 0]
struct Wait {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// `co_await NextFrame()`: resumes in the next frame, whatever the time scale.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// The awaiter of `WaitUntil`. Trivial on purpose: g++ 12 destroys temporaries
/// of a co_await operand twice, so nothing awaited may own anything.
struct ConditionWait {
    void* target;
    bool (*test)(void*);
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// `co_await WaitUntil(ready)`: resumes in the first later frame in which `ready()`
/// is true. `ready` is a named callable of the routine (a local), which outlives the wait:
///     auto arrived = [agent] { return !agent || agent->HasArrived(); };
///     co_await engine::WaitUntil(arrived);
template <class F>
ConditionWait WaitUntil(F& ready) {
    return ConditionWait{&ready, [](void* f) { return static_cast<bool>((*static_cast<F*>(f))()); }};
}
/// A temporary would be gone before the wait is polled: name the callable first.
template <class F>
ConditionWait WaitUntil(F&& ready) = delete;

}  // namespace engine
