// Random numbers. The shared generator serves the game's draws (track pieces, coins, the question
// pick) and can be seeded for tests and with --seed; GeneralRandom is a fresh clock-seeded
// generator for one-off uses such as shuffling answers.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    Random();
    void Seed(std::uint64_t seed);

    // Integer in [lo, hi): the top is excluded. Returns lo when the range is empty.
    int Range(int lo, int hi);
    // Float in [lo, hi]: both ends included.
    float Range(float lo, float hi);
    // Float in [0, 1], both ends included.
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937 engine_;
};

// A general-purpose generator seeded from the clock when it is made.
class GeneralRandom {
public:
    GeneralRandom();
    explicit GeneralRandom(std::uint64_t seed) : engine_(static_cast<std::uint32_t>(seed)) {}
    // Integer in [0, max): returns 0 when max is 0 or less.
    int Next(int max);

private:
    std::mt19937 engine_;
};

}  // namespace engine
