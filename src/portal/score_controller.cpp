#include "portal/score_controller.h"

#include "platform/engine.h"
#include "platform/http.h"
#include "platform/json.h"
#include "portal/portal_api.h"
#include "portal/portal_outbox.h"

namespace game {

namespace {

// Server text shown in a label is kept short: a name or a number, never a whole answer.
constexpr int kShownChars = 24;

bool IsShownValue(const engine::Json& v) {
    return v.IsNumber() || v.IsString();
}

// Server text in a rich label is shown as it is, never read as markup: a name like "<size=900>"
// must not blow the label up. Its "<" becomes the look-alike "‹" and the text is kept short.
std::string Shown(const engine::Json& v) {
    const std::string text = portal::Truncate(v.AsText(), kShownChars);
    std::string out;
    for (const char c : text) {
        if (c == '<')
            out += "\u2039";
        else
            out += c;
    }
    return out;
}

// The label's text for a score query's answer: element 0's "username" + `separator` + its
// `scoreKey`; `none` when there is no score yet (the name "none" or an empty array); the
// unexpected-answer text for anything that is not an array of such objects.
std::string FirstScoreText(const std::string& body, const char* scoreKey, const char* separator,
                           const char* none) {
    const engine::JsonDocument doc = engine::JsonDocument::Parse(body);
    if (!doc.ok() || !doc.root().IsArray()) return portal::kUnexpectedAnswer;
    if (doc.root().Count() == 0) return none;
    const engine::Json first = doc.root()[0];
    if (!first.IsObject() || !first["username"].IsString()) return portal::kUnexpectedAnswer;
    if (first["username"].AsText() == "none") return none;
    if (!IsShownValue(first[scoreKey])) return portal::kUnexpectedAnswer;
    return Shown(first["username"]) + separator + Shown(first[scoreKey]);
}

void SetText(engine::Ref<engine::RichLabel>& label, const std::string& text) {
    if (label) label->text = text;
}

}  // namespace

ScoreController* ScoreController::Instance(engine::Engine& engine) {
    return engine.instance<ScoreController>();
}

void ScoreController::OnCreate() {
    engine().SetInstance(*this);
}

engine::Routine ScoreController::GetGlobalScore(engine::Ref<engine::RichLabel> label, int level) {
    engine::Engine& e = engine();
    const auto request = engine::HttpClient::Of(e).Get(portal::SchoolHighScorePath(level),
                                                       portal::SessionCookieHeader(e));
    co_await request;
    if (portal::Failed(*request)) {
        e.log().Info(request->error());
        SetText(label, "No Internet Connection!");
        co_return;
    }
    portal::PortalAnswered(e);
    SetText(label, FirstScoreText(request->text(), "total_score", " : ", "-"));
}

engine::Routine ScoreController::GetMyScore(engine::Ref<engine::RichLabel> label) {
    engine::Engine& e = engine();
    const auto request = engine::HttpClient::Of(e).Get(portal::kOwnScorePath);
    co_await request;
    if (request->isHttpError()) {
        e.log().Info(std::to_string(request->responseCode()));
        SetText(label, "Please Login Again");
        co_return;
    }
    if (request->isNetworkError()) {
        e.log().Info(std::to_string(request->responseCode()));
        SetText(label, "Server Timeout!");
        co_return;
    }
    SetText(label, FirstScoreText(request->text(), "score", ": ", "Play now!"));
}

engine::Routine ScoreController::PostNewScore(int levelID, int Score, int coinScore,
                                              engine::Ref<engine::Label> postScoreText) {
    engine::Engine& e = engine();
    engine::HttpForm form;
    form.Add("levelid", levelID);
    form.Add("total_run", Score);
    form.Add("total_collectibles", coinScore);
    form.Add("total_score", portal::TotalScore(Score, coinScore));
    // Kept on the device before the first try; the outbox sends it now or when the portal is back.
    const std::string id =
        PortalOutbox::Of(e).Post(portal::kNewScorePath, std::move(form), portal::kMessageIdField);
    if (id.empty()) co_return;
    using Delivery = PortalOutbox::Delivery;
    auto settled = [&e, id] {
        const Delivery state = PortalOutbox::Of(e).StateOf(id);
        return state != Delivery::kQueued && state != Delivery::kSending;
    };
    // A named awaiter: a temporary one in the co_await expression is destroyed twice by GCC 12.
    const engine::Until untilSettled{settled};
    co_await untilSettled;
    const Delivery state = PortalOutbox::Of(e).StateOf(id);
    if (state == Delivery::kStored) e.log().Info("Score status 200");
    // The line tells the truth: stored at the school, or kept here until the portal answers.
    engine::Ref<engine::Label>& shown = state == Delivery::kStored ? postScoreText : waitingText;
    if (state != Delivery::kStored && state != Delivery::kWaiting) co_return;
    if (shown) shown->owner().SetActive(true);
}

void ScoreController::PostScore(int levelID, int Score, int coinScore,
                                engine::Ref<engine::Label> postScoreText) {
    engine().log().Info("Score");
    StartRoutine(PostNewScore(levelID, Score, coinScore, std::move(postScoreText)));
}

}  // namespace game
