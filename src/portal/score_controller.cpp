#include "portal/score_controller.h"

#include "platform/engine.h"
#include "platform/http.h"
#include "platform/json.h"
#include "portal/portal_api.h"

namespace game {

namespace {

// Server text shown in a label is kept short: a name or a number, never a whole answer.
constexpr int kShownChars = 24;

// Element 0 of a score query's answer, when the answer is a non-empty array of objects.
enum class FirstScore { kRow, kEmpty, kUnexpected };
FirstScore ReadFirst(const engine::JsonDocument& doc, engine::Json& first) {
    if (!doc.ok() || !doc.root().IsArray()) return FirstScore::kUnexpected;
    if (doc.root().Count() == 0) return FirstScore::kEmpty;
    first = doc.root()[0];
    if (!first.IsObject() || !first["username"].IsString()) return FirstScore::kUnexpected;
    return FirstScore::kRow;
}

bool IsShownValue(const engine::Json& v) {
    return v.IsNumber() || v.IsString();
}

}  // namespace

engine::Routine ScoreController::GetGlobalScore(engine::Ref<engine::RichLabel> label, int level) {
    engine::Engine& e = engine();
    const auto request = engine::HttpClient::Of(e).Get(portal::SchoolHighScorePath(level),
                                                       portal::SessionCookieHeader(e));
    co_await request;
    auto show = [&label](const std::string& text) {
        if (label) label->text = text;
    };
    if (portal::Failed(*request)) {
        e.log().Info(request->error());
        show("No Internet Connection!");
        co_return;
    }
    const engine::JsonDocument doc = engine::JsonDocument::Parse(request->text());
    engine::Json first;
    switch (ReadFirst(doc, first)) {
        case FirstScore::kEmpty:
            show("-");
            co_return;
        case FirstScore::kUnexpected:
            show(portal::kUnexpectedAnswer);
            co_return;
        case FirstScore::kRow:
            break;
    }
    if (first["username"].AsText() == "none") {
        show("-");
    } else if (!IsShownValue(first["total_score"])) {
        show(portal::kUnexpectedAnswer);
    } else {
        show(portal::Truncate(first["username"].AsText(), kShownChars) + " : " +
             portal::Truncate(first["total_score"].AsText(), kShownChars));
    }
}

engine::Routine ScoreController::GetMyScore(engine::Ref<engine::RichLabel> label) {
    engine::Engine& e = engine();
    const auto request = engine::HttpClient::Of(e).Get(portal::kOwnScorePath);
    co_await request;
    auto show = [&label](const std::string& text) {
        if (label) label->text = text;
    };
    if (request->isHttpError()) {
        e.log().Info(std::to_string(request->responseCode()));
        show("Please Login Again");
        co_return;
    }
    if (request->isNetworkError()) {
        e.log().Info(std::to_string(request->responseCode()));
        show("Server Timeout!");
        co_return;
    }
    const engine::JsonDocument doc = engine::JsonDocument::Parse(request->text());
    engine::Json first;
    switch (ReadFirst(doc, first)) {
        case FirstScore::kEmpty:
            show("Play now!");
            co_return;
        case FirstScore::kUnexpected:
            show(portal::kUnexpectedAnswer);
            co_return;
        case FirstScore::kRow:
            break;
    }
    if (first["username"].AsText() == "none") {
        show("Play now!");
    } else if (!IsShownValue(first["score"])) {
        show(portal::kUnexpectedAnswer);
    } else {
        show(portal::Truncate(first["username"].AsText(), kShownChars) + ": " +
             portal::Truncate(first["score"].AsText(), kShownChars));
    }
}

engine::Routine ScoreController::PostNewScore(int levelID, int Score, int coinScore,
                                              engine::Ref<engine::Label> postScoreText) {
    engine::Engine& e = engine();
    engine::HttpForm form;
    form.Add("levelid", levelID);
    form.Add("total_run", Score);
    form.Add("total_collectibles", coinScore);
    form.Add("total_score", portal::TotalScore(Score, coinScore));
    const auto request =
        engine::HttpClient::Of(e).Post(portal::kNewScorePath, form, portal::SessionCookieHeader(e));
    co_await request;
    if (portal::Failed(*request)) {
        e.log().Info("Failed");
        e.log().Info(request->error());
        co_return;
    }
    const engine::JsonDocument doc = engine::JsonDocument::Parse(request->text());
    if (!doc.ok() || !doc.root().IsObject()) {
        e.log().Info("Score answer is not a JSON object");
        co_return;
    }
    const engine::Json status = doc.root()["status"];
    e.log().Info("Score status " + portal::Truncate(status.ToJsonText(), kShownChars));
    if (IsShownValue(status) && status.AsInt() == 200 && postScoreText)
        postScoreText->owner().SetActive(true);
}

void ScoreController::PostScore(int levelID, int Score, int coinScore,
                                engine::Ref<engine::Label> postScoreText) {
    engine().log().Info("Score");
    StartRoutine(PostNewScore(levelID, Score, coinScore, std::move(postScoreText)));
}

}  // namespace game
