/*
 * Seeds Mersenne Twister engines from the clock or a given number and turns their output into
 * bounded integers and floats; both integer draws share one helper, so an empty range behaves
 * alike in each.
 */
#include "platform/random.h"

#include <atomic>
#include <chrono>

namespace engine {

namespace {
std::uint32_t ClockSeed() {
    // Two generators made in the same tick still differ.
    static std::atomic<std::uint32_t> counter{0};
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks) ^ (counter.fetch_add(1) * 0x9E3779B9u);
}

int UniformInt(std::mt19937& engine, int lo, int hi) {
    if (hi <= lo) return lo;
    // The distribution includes both its ends, hence hi - 1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> dist(lo, hi - 1);
    return dist(engine);
}
}  // namespace

Random::Random() : engine_(ClockSeed()) {}

void Random::Seed(std::uint64_t seed) {
    // Folds the high half into the low, so high bits count too: 0x100000000 seeds with 1.
    engine_.seed(static_cast<std::uint32_t>(seed ^ (seed >> 32)));
}

int Random::Range(int lo, int hi) {
    return UniformInt(engine_, lo, hi);
}

float Random::Range(float lo, float hi) {
    // A 24-bit draw over [0, 2^24] inclusive reaches both ends exactly.
    constexpr std::uint32_t kSteps = 1u << 24;
    std::uniform_int_distribution<std::uint32_t> dist(0, kSteps);
    const float t = static_cast<float>(dist(engine_)) / static_cast<float>(kSteps);
    return lo + (hi - lo) * t;
}

GeneralRandom::GeneralRandom() : engine_(ClockSeed()) {}

int GeneralRandom::Next(int max) {
    return UniformInt(engine_, 0, max);
}

}  // namespace engine
