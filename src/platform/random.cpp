#include "platform/random.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace engine {

namespace {
std::uint32_t ClockSeed() {
    // Two generators made in the same tick still differ.
    static std::atomic<std::uint32_t> counter{0};
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks) ^ (counter.fetch_add(1) * 0x9E3779B9u);
}

// A whole number in [0, range), range >= 1, from 32-bit draws. The standard library's
// distributions are each library's own: the desktop's and the browser's turn the same draws into
// different numbers, so a seeded run would lay other coins in the browser. This is the
// multiply-and-reject mapping (Lemire, 2019) that the desktop's library uses, written out so both
// builds give the numbers seeded runs were pinned with.
std::uint32_t Below(std::mt19937& engine, std::uint32_t range) {
    std::uint64_t product = std::uint64_t{static_cast<std::uint32_t>(engine())} * range;
    auto low = static_cast<std::uint32_t>(product);
    if (low < range) {
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = std::uint64_t{static_cast<std::uint32_t>(engine())} * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

int UniformInt(std::mt19937& engine, int lo, int hi) {
    if (hi <= lo) return lo;
    const std::uint32_t range =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) - lo);  // hi - lo <= 2^32 - 1
    return static_cast<int>(static_cast<std::int64_t>(lo) + Below(engine, range));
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
    const float t = static_cast<float>(Below(engine_, kSteps + 1)) / static_cast<float>(kSteps);
    return lo + (hi - lo) * t;
}

GeneralRandom::GeneralRandom() : engine_(ClockSeed()) {}

int GeneralRandom::Next(int max) {
    return UniformInt(engine_, 0, max);
}

}  // namespace engine
