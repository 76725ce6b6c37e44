#include "frontend/score_texts.h"

#include "localisation/localised_label.h"

namespace game {

std::string ScoreSumText(engine::Engine& engine, int run, int coins, long long total) {
    return LocalisedFormat(engine, "score.sum",
                           {std::to_string(run), std::to_string(coins), std::to_string(total)});
}

std::string NoScoresText(engine::Engine& engine, int level) {
    return LocalisedFormat(
        engine, "leaderboard.noscores.level",
        {LocalisedValue(engine, "menu.level" + std::to_string(level) + ".name")});
}

}  // namespace game
