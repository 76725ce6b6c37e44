// Game time: frame time, the fixed physics step, the scaled and unscaled clocks, the time scale.
// The engine's loop drives it; behaviours only read it (and the pause sets the time scale).
#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

class Time {
public:
    static constexpr float kDefaultFixedStep = 0.02f;
    // A frame never counts for more than this, so a stall cannot make the game leap or spiral.
    static constexpr float kMaxFrameTime = 0.25f;

    // Length of the current frame in seconds of game time (0 while paused). Inside a physics
    // step it is the fixed step length.
    float FrameTime() const { return inPhysicsStep_ ? fixedStep_ : frameTime_; }
    float UnscaledFrameTime() const { return unscaledFrameTime_; }
    float FixedStep() const { return fixedStep_; }
    void SetFixedStep(float seconds) { fixedStep_ = seconds > 0.0f ? seconds : kDefaultFixedStep; }

    // Seconds of scaled game time since the game started. Inside a physics step it is the
    // physics clock, which advances by one fixed step per step.
    float Now() const { return static_cast<float>(inPhysicsStep_ ? physicsClock_ : clock_); }
    double NowPrecise() const { return inPhysicsStep_ ? physicsClock_ : clock_; }
    // Seconds of real time since the game started, whatever the time scale.
    float UnscaledNow() const { return static_cast<float>(unscaledClock_); }
    double UnscaledNowPrecise() const { return unscaledClock_; }

    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

    // How far the frame has come into the next physics step, 0 to 1: the time the step
    // accumulator holds over the step length. Drawing blends the last two steps by it.
    float StepFraction() const {
        return static_cast<float>(std::clamp(accumulator_ / fixedStep_, 0.0, 1.0));
    }

    std::int64_t FrameCount() const { return frameCount_; }

    // ---- the engine's loop ----
    // Starts a frame that lasted `realSeconds`; returns the number of physics steps it owes.
    int BeginFrame(float realSeconds);
    void BeginPhysicsStep() { inPhysicsStep_ = true; }
    void EndPhysicsStep() {
        physicsClock_ += fixedStep_;
        inPhysicsStep_ = false;
    }

private:
    float fixedStep_ = kDefaultFixedStep;
    float timeScale_ = 1.0f;
    float frameTime_ = 0.0f;
    float unscaledFrameTime_ = 0.0f;
    double clock_ = 0.0;
    double physicsClock_ = 0.0;
    double unscaledClock_ = 0.0;
    double accumulator_ = 0.0;
    std::int64_t frameCount_ = 0;
    bool inPhysicsStep_ = false;
};

}  // namespace engine
