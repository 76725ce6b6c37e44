// The "leaderboard" screen: LeaderboardController downloads the portal's ranking of one level and
// lists it as rows made by leaderBoardBuilder, taken from a SimpleObjectPool. Level 1 shows first;
// the level buttons call CreateLeaderboard.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/core.h"
#include "platform/json.h"
#include "platform/ui.h"
#include "shared/levels.h"
#include "shared/object_pool.h"

namespace game {

class LeaderboardController;

// One row: rank, shortened name and total score of one entry.
class leaderBoardBuilder final : public engine::BehaviourOf<leaderBoardBuilder> {
public:
    static constexpr int NAME_CHARS = 13;

    engine::Ref<engine::Image> leaderboardBadge;
    engine::Ref<engine::Label> leaderboardRank;
    engine::Ref<engine::Label> leaderboardName;
    engine::Ref<engine::Label> leaderboardScore;
    engine::Ref<LeaderboardController> leaderboard;
    // Ranks 1 to 3 wear a gold, silver or bronze badge; the others none.
    std::shared_ptr<engine::Picture> rankBadges[3];

    void Setup(const engine::Json& currentScoreObj, LeaderboardController& currentLeaderboard);
    // `value` when it has at most `maxChars` characters (UTF-16 units), else its first `maxChars`
    // followed by "...".
    static std::string Truncate(std::string_view value, int maxChars);

    void VisitRefs(engine::RefVisitor& visit) override {
        visit(leaderboardBadge, leaderboardRank, leaderboardName, leaderboardScore, leaderboard);
    }
};

class LeaderboardController final : public engine::BehaviourOf<LeaderboardController> {
public:
    // More rows than this are not listed: an answer of thousands of entries must not stall a
    // frame building them, and nobody scrolls that far.
    static constexpr int MAX_ROWS = 100;

    // ---- set by the scene's builder ----
    engine::Ref<engine::SceneObject> contentPanel;
    engine::Ref<SimpleObjectPool> badgeObjectPool;
    engine::Ref<engine::Label> connectionText;
    engine::Ref<engine::Label> noScoreText;
    // Optional: one mark per level tab, in the order of the list of levels, shown under the tab
    // of the level listed.
    engine::Ref<engine::SceneObject> levelMarks[levels::kCount];

    int levelID = 0;

    // Removes the listed rows and downloads `levelnum`.
    void CreateLeaderboard(int levelnum);
    engine::Routine GetLeaderboardData(int levelnum);
    void AddBadges(const engine::Json& levelArray);

    void OnFirstFrame() override;

private:
    // The tab of `levelnum` marked, and the empty-board text naming its level.
    void ShowLevel(int levelnum);
    void VisitRefs(engine::RefVisitor& visit) override {
        visit(contentPanel, badgeObjectPool, connectionText, noScoreText, levelMarks);
    }
};

}  // namespace game
