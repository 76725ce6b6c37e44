// The hero's figures: the size of its capsule, how it runs, jumps and slides, and how far apart the
// lanes it runs in are. This is the one home of these numbers. The motor and the trial runner start
// from them, the level scene sizes the capsule with them, the level check proves the tracks with
// them and the tests run with them, so that tuning the jump here retunes the check as well.
#pragma once

namespace game {

struct HeroFigures {
    // Between lane centres, world units. Lanes 0, 1, 2 sit at x = -2.5, 0, +2.5.
    static constexpr float LANE_DISTANCE = 2.5f;
    // Blend factor of the facing turn per step (0 to 1).
    static constexpr float TURN_SPEED = 0.05f;

    float radius = 0.4f;  // of the capsule, world units
    float height = 2.0f;  // of the capsule standing, world units
    // The gap the capsule keeps to what it stands on, world units. The ground test's ray reaches
    // 0.1 below the capsule, so after the first step of a jump (0.1 up) it must be clear of it.
    float skinWidth = 0.08f;
    float startSpeed = 7.0f;  // forward speed as a scene visit starts, units per second
    // Upward speed a jump gives; also the downward speed of a fast fall, units per second.
    float jumpForce = 5.0f;
    float gravity = 12.0f;             // while airborne, units per second squared
    float speedIncreaseTime = 2.5f;    // seconds between speed increases
    float speedIncreaseAmount = 0.1f;  // units per second added at each increase
    float slideSeconds = 1.0f;         // how long a slide keeps the capsule low
    float slideDivisor = 3.0f;         // the capsule's height and centre are divided by it
    // The speed after about ten minutes of increases (31), rounded up: the top speed the level
    // check proves every track at, units per second.
    float topSpeed = 32.0f;
};

// The figures the game runs with.
inline constexpr HeroFigures kHero{};

}  // namespace game
