// The challenge panel as a level scene wires it, for the challenge's tests and its fuzz target:
// the answer controller with its button and slide pools, the answer panel with its result view,
// and the run manager of `level`.
#pragma once

namespace engine {
class World;
}
namespace game {
class AnswerController;
class AnswerPanel;
class GameManager;
}  // namespace game

namespace testing_support {

struct ChallengePanel {
    game::AnswerController* controller = nullptr;
    game::AnswerPanel* panel = nullptr;
    game::GameManager* run = nullptr;
};

// Builds the panel in `world` (an engine with its interface installed).
ChallengePanel BuildChallengePanel(engine::World& world, int level);

}  // namespace testing_support
