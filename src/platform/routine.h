// Timed routines: C++20 coroutines that run across frames.
//
//   Routine GameManager::StartDanceCountdown(float value) {
//       while (value >= 1) { co_await Seconds{1}; value -= 1; }
//   }
//   StartRoutine(StartDanceCountdown(8));
//
// A routine belongs to the behaviour that started it and ends when that behaviour's object is
// destroyed or deactivated. Its first step runs at once, inside StartRoutine; every later step runs
// in the engine's resume pass between frames, never inside another callback.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/coroutine.h"

namespace engine {

class Behaviour;
class Log;
class Time;

// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { kNone, kGameSeconds, kUnscaledSeconds, kNextFrame, kCondition };
    Kind kind = Kind::kNone;
    double seconds = 0.0;        // how long a timed wait lasts, as the awaitable asked
    double until = 0.0;          // clock value at which a timed wait ends
    std::int64_t frame = 0;      // frame in which a next-frame wait was made
    std::function<bool()> done;  // condition wait
    // The awaitable says what to wait for; the scheduler that resumed the routine then reads its
    // own clock to say until when (so that every engine's routines keep their own time).
    bool anchored = false;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        std::exception_ptr error;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_;
};

// The clocks a scheduler's waits read; set by its engine before any routine runs.
struct RoutineClock {
    double gameTime = 0.0;
    double unscaledTime = 0.0;
    std::int64_t frame = 0;
};

// co_await Seconds{1}: waits one second of game time (stands still while the time scale is 0).
struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await UnscaledSeconds{1}: waits one second of real time, whatever the time scale.
struct UnscaledSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await NextFrame{}: resumes in the resume pass of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await Until{[&]{ return done; }}: resumes in the first resume pass in which the test holds.
struct Until {
    std::function<bool()> done;
    bool await_ready() const { return done(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Anything with `bool IsDone() const` (a web request, for instance) can be awaited directly.
template <class T>
concept Completable = requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};

template <Completable T>
Until operator co_await(const T& request) {
    return Until{[&request] { return request.IsDone(); }};
}
template <Completable T>
Until operator co_await(const std::shared_ptr<T>& request) {
    return Until{[request] { return request->IsDone(); }};
}

// Keeps every running routine and delayed call, and resumes them between frames.
class RoutineScheduler {
public:
    explicit RoutineScheduler(Log& log) : log_(log) {
        calls_.reserve(kCallsReserved);
        due_.reserve(kCallsReserved);
    }
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's first step at once; keeps it if it has not finished.
    void Start(Behaviour& owner, Routine routine);
    // Ends every routine of `owner` (its object was destroyed or deactivated).
    void StopRoutinesOf(const Behaviour& owner);
    // Calls `call` once `delay` seconds of game time have passed, unless `owner` is destroyed.
    void CallAfter(Behaviour& owner, float delay, std::function<void()> call);
    void CancelCallsOf(const Behaviour& owner);

    // The resume pass: resumes every routine whose wait is over and runs every delayed call that
    // is due. Routines and calls started during the pass wait for the next one.
    void ResumeDue(const std::function<void()>& afterEachStep);

    int RoutineCount() const;

    // The engine's clocks, which timed waits and delayed calls are measured against.
    void SetClock(const RoutineClock& clock) { clock_ = clock; }
    const RoutineClock& clock() const { return clock_; }

private:
    struct Entry {
        Routine::Handle handle;
        const Behaviour* owner;
        std::weak_ptr<char> ownerLife;
        bool running = false;
        bool cancelled = false;
    };
    struct Call {
        const Behaviour* owner;
        std::weak_ptr<char> ownerLife;
        double due;
        std::uint64_t order;
        std::function<void()> call;
    };

    bool Step(Entry& entry);  // resumes once; false when the routine is over
    void Reap();
    void Anchor(RoutineWait& wait) const;
    bool WaitIsOver(const RoutineWait& wait) const;

    Log& log_;
    RoutineClock clock_;
    std::vector<std::unique_ptr<Entry>> entries_;
    // Room for the delayed calls a level keeps waiting at once, so play allocates nothing.
    static constexpr size_t kCallsReserved = 64;
    std::vector<Call> calls_;
    std::vector<Call> due_;  // scratch of ResumeDue
    std::uint64_t nextCallOrder_ = 0;
    int runningDepth_ = 0;
};

}  // namespace engine
