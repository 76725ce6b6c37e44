// The "leaderboard" scene.
#pragma once

namespace engine {
class Engine;
}

namespace game {

void BuildLeaderboardScene(engine::Engine& engine);

}  // namespace game
