// The wordings around scores that more than one screen shows, from the language table: the one
// figure explained ("Run 260 + coins 18 x 10 = 440") and a level's empty leaderboard.
#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace game {

// "Run 260 + coins 18 x 10 = 440" in the player's language; `total` is the portal's count.
std::string ScoreSumText(engine::Engine& engine, int run, int coins, long long total);
// "No scores yet for Beach" for level 1..4 in the player's language.
std::string NoScoresText(engine::Engine& engine, int level);

}  // namespace game
