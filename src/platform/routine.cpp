/*
 * Runs coroutines in slices between frames, together with delayed calls. An awaitable's
 * await_suspend writes the kind of wait into the promise, Step then anchors it to the scheduler's
 * clock, and ResumeDue steps the routine again once WaitIsOver agrees. Stopping a routine only
 * flags its entry; Reap later destroys the frame, since a coroutine may not be destroyed while it
 * is executing. The clock must be set before a pass, because waits and delayed calls are measured
 * against it.
 */
#include "platform/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core.h"
#include "platform/log.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // The exception is parked in the promise so that Step can log it after resume() returns.
    error = std::current_exception();
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        // The frame held so far has no other owner, so it is destroyed before the handle is
        // replaced.
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineWait& w = h.promise().wait;
    // Resetting also clears `anchored`; otherwise a second timed wait would keep the first one's
    // end time.
    w = {};
    w.kind = RoutineWait::Kind::kGameSeconds;
    w.seconds = seconds;
}

void UnscaledSeconds::await_suspend(Routine::Handle h) const noexcept {
    RoutineWait& w = h.promise().wait;
    w = {};
    w.kind = RoutineWait::Kind::kUnscaledSeconds;
    w.seconds = seconds;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    RoutineWait& w = h.promise().wait;
    w = {};
    w.kind = RoutineWait::Kind::kNextFrame;
}

void Until::await_suspend(Routine::Handle h) const {
    RoutineWait& w = h.promise().wait;
    w = {};
    w.kind = RoutineWait::Kind::kCondition;
    w.done = done;
}

void RoutineScheduler::Anchor(RoutineWait& w) const {
    // The end is fixed once: Seconds{1} anchored at gameTime 10 gives until = 11.
    if (w.anchored) return;
    w.anchored = true;
    switch (w.kind) {
        case RoutineWait::Kind::kGameSeconds:
            w.until = clock_.gameTime + w.seconds;
            break;
        case RoutineWait::Kind::kUnscaledSeconds:
            w.until = clock_.unscaledTime + w.seconds;
            break;
        case RoutineWait::Kind::kNextFrame:
            w.frame = clock_.frame;
            break;
        case RoutineWait::Kind::kNone:
        case RoutineWait::Kind::kCondition:
            break;
    }
}

bool RoutineScheduler::WaitIsOver(const RoutineWait& w) const {
    switch (w.kind) {
        case RoutineWait::Kind::kNone:
            return true;
        case RoutineWait::Kind::kGameSeconds:
            return clock_.gameTime >= w.until;
        case RoutineWait::Kind::kUnscaledSeconds:
            return clock_.unscaledTime >= w.until;
        case RoutineWait::Kind::kNextFrame:
            // Strictly greater, so a wait made in frame 7 ends in frame 8, not in another pass of
            // frame 7.
            return clock_.frame > w.frame;
        case RoutineWait::Kind::kCondition:
            // An empty condition counts as met, as calling it would throw.
            return !w.done || w.done();
    }
    return true;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e->handle) e->handle.destroy();
}

// The entry must be suspended and not done. The body may start or stop routines while it runs;
// `running` keeps Reap away from this frame meanwhile.
bool RoutineScheduler::Step(Entry& entry) {
    entry.running = true;
    ++runningDepth_;
    entry.handle.resume();
    --runningDepth_;
    entry.running = false;
    auto& promise = entry.handle.promise();
    if (!entry.handle.done()) Anchor(promise.wait);
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            log_.Warning(std::string("A timed routine stopped with an error: ") + e.what());
        } catch (...) {
            log_.Warning("A timed routine stopped with an unknown error");
        }
        return false;
    }
    // The body may have cancelled its own entry during the resume.
    return !entry.handle.done() && !entry.cancelled;
}

void RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return;
    auto entry = std::make_unique<Entry>();
    entry->handle = h;
    entry->owner = &owner;
    entry->ownerLife = owner.LifeToken();
    // The entry lives on the heap, so this reference survives entries_ growing when the first step
    // starts more routines.
    Entry& ref = *entry;
    entries_.push_back(std::move(entry));
    if (!Step(ref)) ref.cancelled = true;
    // Inside another routine's step, reaping would shift entries_ under the index loop of
    // ResumeDue, so it is left to a later call.
    if (runningDepth_ == 0) Reap();
}

void RoutineScheduler::StopRoutinesOf(const Behaviour& owner) {
    for (auto& e : entries_)
        if (e->owner == &owner) e->cancelled = true;
    if (runningDepth_ == 0) Reap();
}

void RoutineScheduler::CallAfter(Behaviour& owner, float delay, std::function<void()> call) {
    // The order number rises with each call and settles ties between equal due times.
    calls_.push_back(
        {&owner, owner.LifeToken(), clock_.gameTime + delay, nextCallOrder_++, std::move(call)});
}

void RoutineScheduler::CancelCallsOf(const Behaviour& owner) {
    std::erase_if(calls_, [&](const Call& c) { return c.owner == &owner; });
}

void RoutineScheduler::Reap() {
    std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) {
        if (e->running) return false;
        // Routines of a destroyed owner go here too, even if StopRoutinesOf was never called for
        // it.
        if (e->cancelled || e->ownerLife.expired() || !e->handle || e->handle.done()) {
            if (e->handle) e->handle.destroy();
            return true;
        }
        return false;
    });
}

void RoutineScheduler::ResumeDue(const std::function<void()>& afterEachStep) {
    // Only routines that existed when the pass began take part.
    const size_t count = entries_.size();
    // The second test guards against the list shrinking during the pass.
    for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        // A nested pass can meet the routine that started it; resuming a running coroutine is
        // undefined.
        if (e.cancelled || e.running || e.ownerLife.expired() || e.handle.done()) continue;
        if (!WaitIsOver(e.handle.promise().wait)) continue;
        if (!Step(e)) e.cancelled = true;
        if (afterEachStep) afterEachStep();
    }
    Reap();

    // Delayed calls that are due, earliest first; calls added meanwhile wait for the next pass.
    // The scratch list is taken out while the calls run: a call may start a nested pass.
    std::vector<Call> due = std::move(due_);
    due.clear();
    // Due calls leave calls_ before the first one runs, so a call may schedule or cancel others
    // without disturbing this loop.
    for (auto it = calls_.begin(); it != calls_.end();) {
        if (clock_.gameTime >= it->due) {
            due.push_back(std::move(*it));
            it = calls_.erase(it);
        } else {
            ++it;
        }
    }
    // std::sort is not stable, hence the tie-break: of two calls due at 2.0 with orders 5 and 3,
    // order 3 runs first.
    std::sort(due.begin(), due.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Call& c : due) {
        // Tested just before each call, since an earlier one may have destroyed this owner.
        if (c.ownerLife.expired()) continue;
        try {
            c.call();
        } catch (const std::exception& e) {
            log_.Warning(std::string("A delayed call stopped with an error: ") + e.what());
        }
        if (afterEachStep) afterEachStep();
    }
    due.clear();
    // Handing the vector back keeps its capacity for the next pass.
    due_ = std::move(due);
}

int RoutineScheduler::RoutineCount() const {
    // Ended entries can linger until Reap, so the list's size would count too many.
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
        return !e->cancelled && !e->ownerLife.expired() && e->handle && !e->handle.done();
    }));
}

}  // namespace engine
