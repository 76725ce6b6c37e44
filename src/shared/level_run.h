// The run of a level scene as the behaviours around it see it: the track, the coins, the challenge
// and the panels tell the run manager what happened and ask it which level is played, without
// seeing the run folder. The run manager (run/game_manager.h) is the one that plays a run; it
// registers as the engine's instance of this when it is created.
#pragma once

namespace engine {
class Engine;
}

namespace game {

class LevelRun {
public:
    // The run of `engine`'s scene; null when the scene plays none (menus, tests of one behaviour).
    static LevelRun* Of(const engine::Engine& engine);

    // The level played (its number in shared/levels.h), as the scene builder set it.
    virtual int LevelId() const = 0;
    // A coin was picked up: the score's coins and their icon.
    virtual void GetCoin() = 0;
    // The start panel was tapped: the run starts at the next frame.
    virtual void PressStart() = 0;
    // The tutorial was closed: the hero waits, dancing, for the start.
    virtual void ReadyToPlay() = 0;

protected:
    ~LevelRun() = default;
};

}  // namespace game
