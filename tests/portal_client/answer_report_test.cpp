// The questions a pupil answers in the challenges, reported to the portal through the outbox: what
// one report carries, the question ids (and their stand-ins while a file has none), one report
// per challenge, nothing for a guest, and a portal that does not know the operation.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "challenge/answer_controller.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "portal/portal_outbox.h"
#include "portal_client/test_portal.h"
#include "run/game_manager.h"
#include "support/challenge_panel.h"

namespace {

using nlohmann::json;
using portal_testing::RunUntil;
using portal_testing::TestPortal;

struct Challenge {
    testing_support::TestEngine t;
    engine::HttpClient* client = nullptr;
    testing_support::ChallengePanel built;

    Challenge(const std::string& url, int level, const char* language, const char* loginType,
              const std::filesystem::path& dataDir = {})
        : t([&] {
              auto options = portal_testing::PortalOptions(url);
              options.contentDir = TEST_FIXTURES_DIR "/answers";
              options.dataDir = dataDir;
              return options;
          }()) {
        client = &engine::HttpClient::Of(t.engine());
        t.prefs().SetString("language", language);
        t.prefs().SetString("logintype", loginType);
        t.prefs().SetString("account", "user:ana");
        t.engine().credentials().Set("sessioncookie", "sid=ana");
        t.LoadScene("level", [&](engine::Engine& e) {
            built = testing_support::BuildChallengePanel(e.world(), level);
        });
        t.Step();
    }
    engine::Button* ButtonFor(const std::string& text) const {
        for (engine::SceneObject* b : built.controller->contentPanel->owner().Children())
            if (b->Get<game::AnswerButtonBuilder>()->AnswerText->text == text)
                return b->Get<engine::Button>();
        return nullptr;
    }
    void Settle() {
        ASSERT_TRUE(RunUntil(t, [this] { return client->PendingCount() == 0; }));
        t.Step(2);
    }
};

// The answers of every report the portal received, in order.
std::vector<json> Reports(const TestPortal& portal) {
    std::vector<json> out;
    for (const auto& seen : portal.Seen()) {
        if (seen.path != "/api/users/answers") continue;
        const auto field = seen.form.find("answers");
        if (field == seen.form.end()) continue;
        for (const json& a : json::parse(field->second)) out.push_back(a);
    }
    return out;
}

TEST(AnswerReportTest, AnAnsweredQuestionIsReportedOnceWithWhatTheTeacherNeeds) {
    TestPortal portal;
    portal.Json("/api/users/answers", R"({"status":200,"stored":1})");
    Challenge c(portal.Url(), 2, "gc_DE", "user");
    ASSERT_TRUE(c.built.controller->PopulateQuestions());
    c.t.StepSeconds(1.0f);  // the slides
    c.built.controller->QuestionShown(2);
    c.t.StepSeconds(2.5f);  // thinking
    ASSERT_NE(c.ButtonFor("Große „Schiffe“"), nullptr);
    c.ButtonFor("Große „Schiffe“")->Press();
    c.ButtonFor("Der Mond")->Press();  // a second press changes the panel, not the report
    c.Settle();

    const auto reports = Reports(portal);
    ASSERT_EQ(reports.size(), 1u);
    const json& a = reports[0];
    EXPECT_EQ(a["question"], "beach_tides");
    EXPECT_EQ(a["level"], 2);
    EXPECT_EQ(a["language"], "DE");
    EXPECT_EQ(a["answer"], 2) << "the answer's place in the file, whatever the shown order";
    EXPECT_EQ(a["text"], "Große „Schiffe“");
    EXPECT_EQ(a["correct"], false);
    EXPECT_NEAR(a["seconds"].get<double>(), 2.5, 0.1);
    EXPECT_EQ(a["slides"], 2);
    EXPECT_EQ(a["run"], c.t.prefs().GetString("runId"));
    EXPECT_EQ(a["id"].get<std::string>().size(), 32u);
    EXPECT_TRUE(a["at"].is_number_integer());
    EXPECT_EQ(portal.Last("/api/users/answers").Header("Cookie"), "sid=ana");
    EXPECT_EQ(c.t.prefs().OutboxCount(), 0);
}

TEST(AnswerReportTest, AQuestionWithoutAValidIdIsReportedUnderItsPlaceInTheFile) {
    struct Case {
        int level;
        const char* press;
        const char* id;
    };
    const Case cases[] = {
        {2, "The moon", "beach_tides"},
        {3, "Right", "l3_q1"},  // the first question cannot be shown; the second has no id
        {4, "Right", "l4_q0"},  // "Home Heating!" breaks the id rules
    };
    for (const Case& k : cases) {
        TestPortal portal;
        portal.Json("/api/users/answers", R"({"status":200})");
        Challenge c(portal.Url(), k.level, "gc_EN", "user");
        ASSERT_TRUE(c.built.controller->PopulateQuestions()) << k.level;
        EXPECT_EQ(c.built.controller->currentQuestionId, k.id);
        c.ButtonFor(k.press)->Press();
        c.Settle();
        const auto reports = Reports(portal);
        ASSERT_EQ(reports.size(), 1u) << k.level;
        EXPECT_EQ(reports[0]["question"], k.id);
        EXPECT_EQ(reports[0]["correct"], true);
    }
}

TEST(AnswerReportTest, AGuestReportsNothing) {
    TestPortal portal;
    portal.Json("/api/users/answers", R"({"status":200})");
    Challenge c(portal.Url(), 2, "gc_EN", "guest");
    ASSERT_TRUE(c.built.controller->PopulateQuestions());
    c.ButtonFor("The moon")->Press();
    c.Settle();
    EXPECT_TRUE(Reports(portal).empty());
    EXPECT_EQ(c.t.prefs().OutboxCount(), 0);
}

// A portal of an older make answers 404: one log line, nothing more is sent or kept in that
// launch; what was kept goes at a later launch to a portal that knows the operation.
TEST(AnswerReportTest, APortalWithoutTheOperationStopsTheReportsForThatLaunch) {
    testing_support::TempDir folder;
    {
        TestPortal old;  // knows no /api/users/answers: 404
        old.Json("/api/users/newscore", R"({"status":200})");
        Challenge c(old.Url(), 2, "gc_EN", "user", folder.path());
        // Three challenges in one launch.
        for (int challenge = 0; challenge < 3; ++challenge) {
            c.t.LoadScene("level", [&](engine::Engine& e) {
                c.built = testing_support::BuildChallengePanel(e.world(), 2);
            });
            c.t.Step();
            ASSERT_TRUE(c.built.controller->PopulateQuestions());
            c.ButtonFor("The moon")->Press();
            c.Settle();
        }
        int tries = 0;
        for (const auto& seen : old.Seen()) tries += seen.path == "/api/users/answers";
        EXPECT_EQ(tries, 1) << "one try, then no more in this launch";
        int lines = 0;
        for (const auto& line : c.t.captured().lines())
            lines += line.text.find("does not take answered questions") != std::string::npos;
        EXPECT_EQ(lines, 1);
        EXPECT_EQ(c.t.prefs().OutboxCount(), 1) << "the answer tried is kept, later ones not";
        // Scores still go.
        engine::HttpForm form;
        form.Add("levelid", 2);
        form.Add("total_run", 5);
        form.Add("total_collectibles", 0);
        form.Add("total_score", 5);
        game::PortalOutbox::Of(c.t.engine()).Post("/api/users/newscore", form, "clientid");
        c.Settle();
        EXPECT_EQ(old.Last("/api/users/newscore").form.count("total_run"), 1u);
    }
    TestPortal updated;
    updated.Json("/api/users/answers", R"({"status":200})");
    updated.Json("/api/user/settings", R"({"status":200,"username":"ana","avatar":""})");
    Challenge later(updated.Url(), 2, "gc_EN", "user", folder.path());
    game::PortalOutbox::Of(later.t.engine()).Flush();
    later.Settle();
    EXPECT_EQ(Reports(updated).size(), 1u);
    EXPECT_EQ(later.t.prefs().OutboxCount(), 0);
}

}  // namespace
