// The game against the reference teachers' portal (portal/), started with scripts/demo-portal: a
// demo pupil logs in on the login form, sees the school's best when a level is ready, has a new
// best posted at the final death and finds it on the leaderboard. On SQLite one portal-server
// answers; on PostgreSQL two portal-server processes share one database and the game's requests
// go to each in turn, as behind a district's load balancer. Then the game executable plays a
// level headless with the demo player against the portal.

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "answers.h"
#include "challenge/answer_controller.h"
#include "challenge/snap_pager.h"
#include "pages.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "portal/leaderboard_controller.h"
#include "portal/login_controller.h"
#include "portal/score_controller.h"
#include "portal_client/test_portal.h"
#include "portal_test_support.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"
#include "support/game_run.h"

namespace {

namespace fs = std::filesystem;
using portal_testing::RunUntil;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// scripts/demo-portal running in a folder of its own, stopped when this goes; `db` empty: its
// own SQLite file.
class DemoPortal {
public:
    explicit DemoPortal(const std::string& db = "") {
        const fs::path source = fs::path(TEST_FIXTURES_DIR).parent_path().parent_path();
        const fs::path build = fs::path(GAME_EXECUTABLE).parent_path();
        ready_ = dir_.path() / "ready";
        const std::string command =
            "cd '" + source.string() + "' && BUILD_DIR='" + build.string() +
            "' setsid scripts/demo-portal --no-build --port 0 --dir '" +
            (dir_.path() / "demo").string() + "' --ready-file '" + ready_.string() + "'" +
            (db.empty() ? "" : " --db '" + db + "'") + " > '" + (dir_.path() / "out.txt").string() +
            "' 2>&1 & echo $! > '" + (dir_.path() / "pid").string() + "'";
        if (std::system(command.c_str()) != 0) return;
        pid_ = std::atoi(ReadFile(dir_.path() / "pid").c_str());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!fs::exists(ready_) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        output = ReadFile(dir_.path() / "out.txt");
        std::smatch m;
        if (std::regex_search(
                output, m,
                std::regex(R"(game --portal (https://127\.0\.0\.1:\d+) --portal-ca (\S+))")))
            url = m[1], ca = m[2];
        if (std::regex_search(output, m, std::regex(R"(user name (\S+)\s+password (\S+))")))
            username = m[1], password = m[2];
    }
    ~DemoPortal() {
        if (pid_ > 0) {
            ::kill(-pid_, SIGTERM);  // the script and the portal-server it started
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (::kill(-pid_, 0) == 0 && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    bool ready() const { return !url.empty() && !username.empty(); }
    // The folder holding the portal's certificate and key.
    fs::path folder() const { return dir_.path() / "demo"; }

    std::string output, url, ca, username, password;

private:
    testing_support::TempDir dir_;
    fs::path ready_;
    int pid_ = 0;
};

// The game's web client over two portal servers: each request goes to the next one in turn
// (the first to `a`), as a load balancer in front of them would send it.
class TakingTurns : public engine::HttpClient {
public:
    TakingTurns(const engine::HttpSettings& a, const std::string& bUrl) {
        servers_[0] = engine::MakeCurlClient(a);
        engine::HttpSettings b = a;
        b.baseUrl = bUrl;
        servers_[1] = engine::MakeCurlClient(b);
    }
    std::shared_ptr<engine::HttpRequest> Get(std::string_view path,
                                             const engine::HttpHeaders& headers) override {
        return Next().Get(path, headers);
    }
    std::shared_ptr<engine::HttpRequest> Post(std::string_view path, const engine::HttpForm& form,
                                              const engine::HttpHeaders& headers) override {
        return Next().Post(path, form, headers);
    }
    void ClearCookies() override {
        for (auto& s : servers_) s->ClearCookies();
    }
    bool HasPortal() const override { return servers_[0]->HasPortal(); }
    const engine::HttpSettings& settings() const override { return servers_[0]->settings(); }
    void Poll() override {
        for (auto& s : servers_) s->Poll();
    }
    int PendingCount() const override {
        return servers_[0]->PendingCount() + servers_[1]->PendingCount();
    }
    int answeredBy[2] = {0, 0};

private:
    engine::HttpClient& Next() {
        const int i = turn_++ % 2;
        ++answeredBy[i];
        return *servers_[i];
    }
    std::unique_ptr<engine::HttpClient> servers_[2];
    int turn_ = 0;
};

using portal::test::Backend;

class ReferencePortalTest : public ::testing::TestWithParam<Backend> {};

TEST_P(ReferencePortalTest, APupilLogsInHasABestPostedAndFindsItOnTheLeaderboard) {
    const fs::path server = fs::path(GAME_EXECUTABLE).parent_path() / "portal" / "portal-server";
    if (!fs::exists(server)) GTEST_SKIP() << "the reference portal is not built";
    portal::test::TempDir dir;
    std::string skip;
    const std::optional<std::string> db = portal::test::database_address(GetParam(), dir, skip);
    if (!db) GTEST_SKIP() << skip;
    DemoPortal portal(GetParam() == Backend::SQLite ? "" : *db);
    ASSERT_TRUE(portal.ready()) << portal.output;

    testing_support::TestEngineOptions options;
    options.http.baseUrl = portal.url;
    options.http.extraCaFile = portal.ca;
    // On PostgreSQL a second portal-server on the same database and certificate.
    std::optional<portal::test::ServerProcess> second;
    TakingTurns* turns = nullptr;
    if (GetParam() == Backend::PostgreSQL) {
        const std::string ready = dir.file("second-ready");
        second.emplace(std::vector<std::string>{server.string(), "--db", *db, "--cert",
                                                (portal.folder() / "cert.pem").string(), "--key",
                                                (portal.folder() / "key.pem").string(), "--host",
                                                "127.0.0.1", "--port", "0", "--ready-file", ready},
                       ready);
        const int port = second->wait_ready(30);
        ASSERT_GT(port, 0) << ReadFile(ready + ".log");
        options.makeHttpClient = [&, port] {
            auto client = std::make_unique<TakingTurns>(
                options.http, "https://127.0.0.1:" + std::to_string(port));
            turns = client.get();
            return client;
        };
    }
    testing_support::TestEngine t(options);
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    game::RegisterScenes(t.engine().scenes());
    auto settle = [&] {
        t.Step();
        ASSERT_TRUE(RunUntil(
            t, [&] { return client.PendingCount() == 0; }, 30.0));
        t.Step(2);
    };

    // The login form, as the pupil fills it in.
    ASSERT_TRUE(t.engine().Start("login"));
    t.Step(2);
    auto* login = t.world().FindOfType<game::LoginController>();
    ASSERT_NE(login, nullptr);
    login->username->text = portal.username;
    login->password->text = portal.password;
    t.world().FindByName("LoginButton")->Get<engine::Button>()->Press();
    settle();
    ASSERT_EQ(t.engine().scenes().Current(), "menu") << login->LoginMessage->text;
    EXPECT_FALSE(t.engine().credentials().Get("sessioncookie").empty());
    settle();  // the menu's own requests, if any

    // A level: the school's best when ready, a new best posted at the final death.
    t.prefs().SetInt("tutorial2", 1);
    t.engine().scenes().Load("beach-level");
    settle();
    game::GameManager* run = game::GameManager::Instance(t.engine());
    ASSERT_NE(run, nullptr);
    EXPECT_NE(run->globalHighScoreText->text, "No Internet Connection!");
    run->score = 1234.6f;
    run->coinScore = 7.0f;
    run->AbsoluteDeath();
    settle();
    EXPECT_TRUE(run->postScoreText->owner().ActiveSelf()) << "the portal stored the score";
    // Each portal-server keeps a school's board for up to a second (leaderboard_max_age) and
    // forgets it early only for scores posted to itself: the other process may still hold the
    // board it read before the post.
    if (second) std::this_thread::sleep_for(std::chrono::milliseconds(1200));

    // The leaderboard of the beach lists the pupil with 1234 + 10 x 7.
    t.engine().scenes().Load("leaderboard");
    settle();
    auto* board = t.world().FindOfType<game::LeaderboardController>();
    ASSERT_NE(board, nullptr);
    board->CreateLeaderboard(2);
    settle();
    bool found = false;
    for (engine::SceneObject* row : board->contentPanel->Children()) {
        auto* b = row->Get<game::leaderBoardBuilder>();
        if (b->leaderboardName->text == game::leaderBoardBuilder::Truncate(portal.username, 13) &&
            b->leaderboardScore->text == "1304")
            found = true;
    }
    EXPECT_TRUE(found) << "the pupil's score is on the beach leaderboard";

    // The same level again: the school's best is now the pupil's.
    t.engine().scenes().Load("beach-level");
    settle();
    EXPECT_EQ(game::GameManager::Instance(t.engine())->globalHighScoreText->text,
              portal.username + " : 1304");
    if (turns) {
        EXPECT_GT(turns->answeredBy[0], 0);
        EXPECT_GT(turns->answeredBy[1], 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, ReferencePortalTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const ::testing::TestParamInfo<Backend>& info) {
                             return std::string(portal::test::backend_name(info.param));
                         });

// A pupil plays with the portal stopped: the final score and the question answered wait on the
// device. The portal comes back; the next menu sends them; they arrive once, and the teacher's
// page of the class shows the question the pupil got wrong, in the teacher's words.
TEST(ReferencePortalOutboxTest, WhatWaitedWhileThePortalWasDownArrivesOnceAndTheTeacherSeesIt) {
    const fs::path server = fs::path(GAME_EXECUTABLE).parent_path() / "portal" / "portal-server";
    if (!fs::exists(server)) GTEST_SKIP() << "the reference portal is not built";
    portal::test::TempDir dir;
    const std::string db = dir.file("portal.sqlite");
    const portal::test::Certificate cert = portal::test::make_certificate(dir);
    const portal::Passwords hashing(portal::HashCost::ForTestsOnly);
    portal::Id klass = 0, teacher = 0, ana = 0;
    {
        auto store = portal::open_store(db);
        const portal::Id school = store->create_school("Hillside", 0);
        klass = store->create_class(school, "5B");
        ana = store->create_user(
            {school, klass, portal::Role::Pupil, "ana", "Ana", hashing.hash("ana-pass")}, 0);
        teacher = store->create_user({school, std::nullopt, portal::Role::Teacher, "mrs.k", "Mrs K",
                                      hashing.hash("teacher-pass")},
                                     0);
    }
    const int port = portal::test::free_port();
    const auto start = [&](const char* name) {
        const std::string ready = dir.file(name);
        auto process = std::make_unique<portal::test::ServerProcess>(
            std::vector<std::string>{server.string(), "--db", db, "--cert", cert.cert, "--key",
                                     cert.key, "--port", std::to_string(port), "--ready-file",
                                     ready, "--weak-password-hashing-for-tests", "--content",
                                     GAME_SOURCE_CONTENT_DIR},
            ready);
        EXPECT_EQ(process->wait_ready(30), port) << ReadFile(ready + ".log");
        return process;
    };

    testing_support::TestEngineOptions options;
    options.http.baseUrl = "https://127.0.0.1:" + std::to_string(port);
    options.http.extraCaFile = cert.cert;
    options.http.connectTimeoutMs = 1000;
    options.http.totalTimeoutMs = 3000;
    testing_support::TestEngine t(options);
    engine::HttpClient& client = engine::HttpClient::Of(t.engine());
    game::RegisterScenes(t.engine().scenes());
    t.prefs().SetString("language", "gc_EN");
    auto settle = [&] {
        t.Step();
        ASSERT_TRUE(RunUntil(
            t, [&] { return client.PendingCount() == 0; }, 30.0));
        t.Step(2);
        ASSERT_TRUE(RunUntil(
            t, [&] { return client.PendingCount() == 0; }, 30.0));
    };

    auto portalUp = start("ready-1");
    ASSERT_TRUE(t.engine().Start("login"));
    t.Step(2);
    auto* login = t.world().FindOfType<game::LoginController>();
    ASSERT_NE(login, nullptr);
    login->username->text = "ana";
    login->password->text = "ana-pass";
    login->OnLoginButton();
    settle();
    ASSERT_EQ(t.engine().scenes().Current(), "menu") << login->LoginMessage->text;
    portalUp->stop();  // the school's portal goes down

    // A beach run: a crash, a wrong answer to the challenge, the final death with a new best.
    t.prefs().SetInt("tutorial2", 1);
    t.engine().scenes().Load("beach-level");
    settle();
    game::GameManager* run = game::GameManager::Instance(t.engine());
    ASSERT_NE(run, nullptr);
    run->score = 321.0f;
    run->OnDeath();
    t.StepSeconds(3.0f);  // the challenge panel and its slides come up
    auto* pager = t.world().FindOfType<game::ScrollSnapRect>(true);
    ASSERT_NE(pager, nullptr);
    pager->ShowQuestion();
    t.Step(2);
    auto* answers = t.world().FindOfType<game::AnswerController>(true);
    ASSERT_NE(answers, nullptr);
    const std::string question = answers->currentQuestionId;
    engine::Button* wrong = nullptr;
    for (auto* b : t.world().FindAllOfType<game::AnswerButtonBuilder>(true))
        if (b->answerIndex >= 0 && !b->answer["value"].AsTruth() && !wrong)
            wrong = b->answerButton.get();  // a button of this question, not the pool's template
    ASSERT_NE(wrong, nullptr) << "the question has a wrong answer";
    wrong->Press();
    settle();
    run->AbsoluteDeath();
    settle();
    EXPECT_FALSE(run->postScoreText->owner().ActiveSelf());
    EXPECT_TRUE(game::ScoreController::Instance(t.engine())->waitingText->owner().ActiveSelf())
        << "the final-death menu says the score waits";
    EXPECT_EQ(t.prefs().OutboxCount(), 2) << "the score and the answer wait";

    // The portal is back: the next menu sends what waited, once.
    auto portalBack = start("ready-2");
    t.engine().scenes().Load("menu");
    settle();
    EXPECT_EQ(t.prefs().OutboxCount(), 0);
    t.engine().scenes().Load("menu");
    settle();
    auto store = portal::open_store(db);
    ASSERT_EQ(store->scores_of(ana).size(), 1u);
    EXPECT_EQ(store->scores_of(ana)[0].total_run, 321);
    portal::AnswerStore stored(store->database());
    const auto kept = stored.of_pupil(ana, 10);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].answer.question_id, question);
    EXPECT_FALSE(kept[0].answer.correct);

    // The teacher's page of the class: the question the pupil missed, worded as in the game.
    portal::PortalService service(*store, hashing);
    portal::TeacherPages pages(service);
    pages.use_questions(portal::QuestionTexts::load(GAME_SOURCE_CONTENT_DIR));
    const std::string token = service.open_session(teacher, 3600, "form-token");
    portal::PageRequest request;
    request.method = "GET";
    request.path = "/class/" + std::to_string(klass) + "/questions/2";
    request.cookie = std::string(portal::TEACHER_COOKIE) + "=" + token;
    request.language = "";
    request.accept_language = "en";
    const portal::Reply page = pages.handle(request);
    EXPECT_EQ(page.http_status, 200);
    const auto wording =
        portal::QuestionTexts::load(GAME_SOURCE_CONTENT_DIR).question(question, "EN");
    ASSERT_TRUE(wording.has_value()) << question;
    EXPECT_NE(page.body.find(portal::escape_html(*wording)), std::string::npos) << page.body;
    EXPECT_NE(page.body.find("0 of 1 (0%)"), std::string::npos) << page.body;
}

TEST(ReferencePortalHeadlessTest, TheGamePlaysALevelHeadlessAgainstThePortal) {
    const fs::path server = fs::path(GAME_EXECUTABLE).parent_path() / "portal" / "portal-server";
    if (!fs::exists(server)) GTEST_SKIP() << "the reference portal is not built";
    DemoPortal portal;
    ASSERT_TRUE(portal.ready()) << portal.output;
    testing_support::TempDir data;
    const testing_support::GameRun r = testing_support::RunGame(
        "--headless --fixed-dt 0.02 --seed 5 --autoplay --scene beach-level --frames 600 "
        "--data-dir " +
        data.path().string() + " --portal " + portal.url + " --portal-ca " + portal.ca);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Portal: " + portal.url), std::string::npos) << r.output;
}

}  // namespace
