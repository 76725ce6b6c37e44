// Time, the time scale, timed routines and delayed calls.

#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace {

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;
using testing_support::TestEngine;

// Counts engine callbacks and routine progress, so the tests can compare numbers before and after
// a known number of frames.
struct Counter : engine::BehaviourOf<Counter> {
    int physics = 0;
    int frames = 0;
    int waitsDone = 0;
    int steps = 0;
    bool started = false;
    void OnPhysicsStep() override { ++physics; }
    void OnFrame() override { ++frames; }

    Routine WaitOneSecond() {
        started = true;
        co_await Seconds{1.0f};
        ++waitsDone;
    }
    Routine Forever() {
        for (;;) {
            // Counted before the wait, so starting the routine already makes it 1 and each resumed
            // frame adds one.
            ++steps;
            co_await NextFrame{};
        }
    }
};

class RoutineTest : public ::testing::Test {
protected:
    // The world owns the object; the scene callback only hands its address to the fixture. The
    // step runs one frame before any test starts measuring.
    void SetUp() override {
        t.LoadScene("s",
                    [this](engine::Engine& e) { counter = &e.world().Create("c").Add<Counter>(); });
        t.Step();
    }
    TestEngine t;
    Counter* counter = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsAtOnce) {
    // StartRoutine runs the body up to its first co_await before returning, so no frame is needed
    // for the flag to be set.
    counter->StartRoutine(counter->WaitOneSecond());
    EXPECT_TRUE(counter->started);
    EXPECT_EQ(counter->waitsDone, 0);
}

TEST_F(RoutineTest, TimeScaleZeroStopsPhysicsAndGameTimeWaitsButNotFrames) {
    // 0.25 s frames keep the arithmetic exact.
    counter->StartRoutine(counter->WaitOneSecond());
    t.engine().time().SetTimeScale(0.0f);
    const int physicsBefore = counter->physics;
    const int framesBefore = counter->frames;
    t.Step(20, 0.25f);  // five seconds of real time
    EXPECT_EQ(counter->physics, physicsBefore);
    EXPECT_EQ(counter->frames, framesBefore + 20);
    EXPECT_EQ(counter->waitsDone, 0);

    // The wait starts counting only now: three frames give 0.75 s and the fourth reaches 1 s. The
    // five seconds at scale zero added nothing.
    t.engine().time().SetTimeScale(1.0f);
    t.Step(3, 0.25f);
    EXPECT_EQ(counter->waitsDone, 0) << "0.75 s of game time is not yet a second";
    t.Step(1, 0.25f);
    EXPECT_EQ(counter->waitsDone, 1);
    EXPECT_GT(counter->physics, physicsBefore);
}

TEST_F(RoutineTest, PhysicsStepsFollowTheFixedStepWithBoundedCatchUp) {
    const int before = counter->physics;
    t.Step(1, 0.1f);
    // Five steps in 0.1 s means a fixed step of 0.02 s.
    EXPECT_EQ(counter->physics - before, 5);
    t.Step(1, 10.0f);  // a stall counts as at most a quarter of a second
    // The 10 s frame is cut to 0.25 s, which holds 12 whole steps of 0.02 s (12.5 rounded down),
    // for 17 in all.
    EXPECT_EQ(counter->physics - before, 5 + 12);
}

TEST_F(RoutineTest, RoutineEndsWhenItsObjectIsDeactivatedOrDestroyed) {
    counter->StartRoutine(counter->Forever());
    t.Step(2);
    // One step at the start and one for each of the two frames.
    EXPECT_EQ(counter->steps, 3);
    counter->owner().SetActive(false);
    counter->owner().SetActive(true);
    t.Step(2);
    EXPECT_EQ(counter->steps, 3) << "deactivation ends the routine for good";

    counter->StartRoutine(counter->Forever());
    // Only the new routine is counted; the one ended by deactivation is gone from the list.
    EXPECT_EQ(t.engine().routines().RoutineCount(), 1);
    t.world().Destroy(counter->owner());
    t.Step(2);
    EXPECT_EQ(t.engine().routines().RoutineCount(), 0);
}

TEST_F(RoutineTest, NextFrameResumesInTheNextFramesPassOnly) {
    counter->StartRoutine(counter->Forever());
    EXPECT_EQ(counter->steps, 1);
    t.Step(1);
    EXPECT_EQ(counter->steps, 2);
}

TEST_F(RoutineTest, RoutineCannotStartOnAnInactiveObject) {
    counter->owner().SetActive(false);
    counter->StartRoutine(counter->WaitOneSecond());
    // Calling WaitOneSecond() only creates a suspended routine. StartRoutine turns it away with a
    // warning, so not even its first line runs.
    EXPECT_FALSE(counter->started);
    EXPECT_EQ(t.captured().Warnings().size(), 1u);
}

TEST_F(RoutineTest, DelayedCallsRunOnGameTimeInOrderAndDieWithTheirBehaviour) {
    std::vector<int> order;
    // Registered with the later call first, so the expected {1, 2} proves ordering by due time and
    // not by registration.
    counter->CallAfter(0.5f, [&] { order.push_back(2); });
    counter->CallAfter(0.25f, [&] { order.push_back(1); });
    t.engine().time().SetTimeScale(0.0f);
    t.Step(8, 0.25f);
    EXPECT_TRUE(order.empty());
    t.engine().time().SetTimeScale(1.0f);
    t.Step(2, 0.25f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    counter->CallAfter(0.25f, [&] { order.push_back(3); });
    t.world().Destroy(counter->owner());
    // A full second passes, well beyond the 0.25 s delay, yet the destroyed behaviour's call never
    // adds its 3.
    t.Step(4, 0.25f);
    EXPECT_EQ(order.size(), 2u);
}

TEST_F(RoutineTest, ClocksAdvanceScaledAndUnscaled) {
    const float scaled = t.engine().time().Now();
    const float unscaled = t.engine().time().UnscaledNow();
    t.engine().time().SetTimeScale(0.5f);
    // Four frames of 0.25 s make 1 s unscaled and, at half scale, 0.5 s of game time. FrameTime is
    // scaled as well: 0.25 × 0.5 = 0.125.
    t.Step(4, 0.25f);
    EXPECT_FLOAT_EQ(t.engine().time().Now() - scaled, 0.5f);
    EXPECT_FLOAT_EQ(t.engine().time().UnscaledNow() - unscaled, 1.0f);
    EXPECT_FLOAT_EQ(t.engine().time().FrameTime(), 0.125f);
}

}  // namespace
