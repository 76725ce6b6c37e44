#include "portal/leaderboard_controller.h"

#include "frontend/score_texts.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "portal/portal_api.h"
#include "portal/portal_outbox.h"

namespace game {

namespace {

// Rank and score are numbers; anything longer than this is not a rank or a score.
constexpr int kNumberChars = 12;

void Show(engine::Ref<engine::Label>& label, bool shown) {
    if (label) label->owner().SetActive(shown);
}

}  // namespace

std::string leaderBoardBuilder::Truncate(std::string_view value, int maxChars) {
    return portal::Truncate(value, maxChars);
}

void leaderBoardBuilder::Setup(const engine::Json& entry,
                               LeaderboardController& currentLeaderboard) {
    if (leaderboardRank) leaderboardRank->text = Truncate(entry["rank"].ToJsonText(), kNumberChars);
    if (leaderboardName) leaderboardName->text = Truncate(entry["username"].AsText(), NAME_CHARS);
    if (leaderboardScore)
        leaderboardScore->text = Truncate(entry["total_score"].ToJsonText(), kNumberChars);
    if (leaderboardBadge) {
        const int rank = entry["rank"].AsInt();
        const bool podium = rank >= 1 && rank <= 3 && rankBadges[rank - 1];
        if (podium) leaderboardBadge->picture = rankBadges[rank - 1];
        leaderboardBadge->owner().SetActive(podium);
    }
    leaderboard = &currentLeaderboard;
}

void LeaderboardController::OnFirstFrame() {
    levelID = 1;
    ShowLevel(1);
    StartRoutine(GetLeaderboardData(1));
}

void LeaderboardController::ShowLevel(int levelnum) {
    for (int i = 0; i < levels::kCount; ++i)
        if (levelMarks[i]) levelMarks[i]->SetActive(i + 1 == levelnum);
    if (noScoreText && levels::Numbered(levelnum))
        noScoreText->text = NoScoresText(engine(), levelnum);
}

void LeaderboardController::CreateLeaderboard(int levelnum) {
    if (contentPanel) {
        const std::vector<engine::SceneObject*> rows = contentPanel->Children();
        for (engine::SceneObject* row : rows) world().Destroy(*row);
    }
    ShowLevel(levelnum);
    StartRoutine(GetLeaderboardData(levelnum));
}

engine::Routine LeaderboardController::GetLeaderboardData(int levelnum) {
    engine::Engine& e = engine();
    Show(connectionText, true);
    Show(noScoreText, false);
    const auto request = engine::HttpClient::Of(e).Get(portal::LeaderboardPath(levelnum),
                                                       portal::SessionCookieHeader(e));
    co_await request;
    if (portal::Failed(*request)) {
        e.log().Info(request->error());
        if (connectionText) connectionText->text = "No Internet Connection!";
        co_return;
    }
    portal::PortalAnswered(e);
    const engine::JsonDocument doc = engine::JsonDocument::Parse(request->text());
    const engine::Json result = doc.root()["result"];
    if (!doc.ok() || !doc.root().IsObject() ||
        !(result.IsArray() || result.IsNull() || result.IsMissing())) {
        e.log().Info("Leaderboard answer is not a ranking");
        if (connectionText) connectionText->text = portal::kUnexpectedAnswer;
        co_return;
    }
    if (result.Count() == 0) {
        e.log().Info("No leaderboard data");
        Show(noScoreText, true);
        Show(connectionText, false);
        co_return;
    }
    AddBadges(result);
    Show(connectionText, false);
}

void LeaderboardController::AddBadges(const engine::Json& levelArray) {
    if (!badgeObjectPool) return;
    // With 250 entries, indices 0 to 99 are listed. A pool that hands out no object ends the
    // listing early and the rows already added stay.
    for (size_t i = 0; i < levelArray.Count() && i < static_cast<size_t>(MAX_ROWS); ++i) {
        engine::SceneObject* row = badgeObjectPool->GetObject();
        if (!row) return;
        row->SetParent(contentPanel.get(), false);
        if (leaderBoardBuilder* builder = row->Get<leaderBoardBuilder>())
            builder->Setup(levelArray[i], *this);
    }
}

}  // namespace game
