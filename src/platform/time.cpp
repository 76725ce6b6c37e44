#include "platform/time.h"

#include <algorithm>

namespace engine {

int Time::BeginFrame(float realSeconds) {
    const float real = std::clamp(realSeconds, 0.0f, kMaxFrameTime);
    ++frameCount_;
    unscaledFrameTime_ = real;
    unscaledClock_ += real;
    frameTime_ = real * timeScale_;
    clock_ += frameTime_;

    // The fixed-step accumulator: as many physics steps as the scaled time owes. Guard against
    // rounding so that a frame exactly one step long owes exactly one step.
    accumulator_ += frameTime_;
    int steps = 0;
    const double step = fixedStep_;
    while (accumulator_ + step * 1e-4 >= step) {
        accumulator_ -= step;
        ++steps;
    }
    if (accumulator_ < 0.0) accumulator_ = 0.0;
    // Keep the physics clock in step with the frame clock it trails.
    return steps;
}

}  // namespace engine
