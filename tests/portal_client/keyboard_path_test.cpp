// A pupil with a keyboard alone, from the first launch to the leaderboard: language, login, the
// menu, the tutorial, a run, the lesson, the question, the final menu and the board. On every
// panel the first choice has the focus when it opens, so Enter alone goes on: no Tab is pressed
// anywhere but between the two login fields.

#include <gtest/gtest.h>

#include <regex>

#include "challenge/answer_controller.h"
#include "challenge/snap_pager.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "portal/leaderboard_controller.h"
#include "portal_client/test_portal.h"
#include "run/game_manager.h"
#include "scenes/scenes.h"

namespace {

using engine::Key;
using engine::SceneObject;
using portal_testing::RunUntil;
using portal_testing::TestPortal;

class KeyboardPath : public ::testing::Test {
protected:
    void SetUp() override {
        portal.On("/app/login", [](const httplib::Request&, httplib::Response& res) {
            res.set_header("Set-Cookie", "sid=pupil7; Path=/; HttpOnly");
            res.set_content(R"({"status":200,"username":"ana"})", "application/json");
        });
        portal.Json("/api/user/settings",
                    R"({"status":200,"id":7,"username":"ana","name":"Ana","avatar":"1",)"
                    R"("level1":true,"level2":true,"level3":true,"level4":true})");
        portal.Json("/api/users/leaderboards/levels/1",
                    R"({"result":[{"rank":1,"username":"ana","total_score":440}]})");
        game::RegisterScenes(t.engine().scenes());
        t.engine().input().SetScreenSize({1280, 720});
    }
    void Settle(int frames = 30) {
        for (int i = 0; i < frames; ++i) t.Step(1, 1.0f / 60.0f);
    }
    void Press(Key k) {
        t.engine().input().InjectKeyDown(k);
        Settle(1);
        t.engine().input().InjectKeyUp(k);
        Settle(20);
    }
    void Type(const std::string& text) {
        t.engine().input().InjectText(text);
        Settle(2);
    }
    SceneObject* Find(const std::string& name) { return t.world().FindByName(name); }
    engine::Interface& ui() { return *t.engine().module<engine::Interface>(); }
    std::string Focused() {
        engine::Selectable* s = ui().NavigationFocus();
        return s ? s->owner().name : std::string("(none)");
    }
    void WaitForPortal() {
        ASSERT_TRUE(
            RunUntil(t, [this] { return engine::HttpClient::Of(t.engine()).PendingCount() == 0; }));
        Settle(5);
    }
    std::string Scene() { return t.engine().scenes().Current(); }

    TestPortal portal;
    testing_support::TestEngine t{portal_testing::PortalOptions(portal.Url())};
};

TEST_F(KeyboardPath, FromTheFirstLaunchToTheLeaderboardWithEnterOnEveryFirstChoice) {
    ASSERT_TRUE(t.engine().Start("languageSelect"));
    Settle();
    Press(Key::kEnter);  // English, the first language
    ASSERT_EQ(Scene(), "login");

    // The typing is in the user name at once; Tab goes on to the password; Enter logs in.
    Settle(2);
    Type("ana");
    Press(Key::kTab);
    Type("pw");
    Press(Key::kEnter);
    WaitForPortal();
    ASSERT_EQ(Scene(), "menu");
    WaitForPortal();

    Press(Key::kEnter);  // the arctic's "New run"
    ASSERT_EQ(Scene(), "arctic-level");
    Settle(60);
    // The tutorial: the arrow keys turn its pages and leave the focus on "Go".
    auto* tutorial = t.world().FindOfType<game::TutorialSnapRect>();
    ASSERT_NE(tutorial, nullptr);
    Press(Key::kRight);
    EXPECT_EQ(tutorial->_currentPage, 1);
    Press(Key::kPageDown);
    EXPECT_EQ(tutorial->_currentPage, 2);
    Press(Key::kLeft);
    EXPECT_EQ(tutorial->_currentPage, 1);
    Press(Key::kEnter);
    game::GameManager* run = game::GameManager::Instance(t.engine());
    ASSERT_NE(run, nullptr);
    ASSERT_TRUE(RunUntil(t, [&] { return run->isGameStarted; }));

    // Nobody steers: the hero runs into an obstacle, and the lesson comes.
    for (int i = 0; i < 60 * 40 && !run->IsDead; ++i) Settle(1);
    ASSERT_TRUE(run->IsDead);
    Settle(150);
    auto* lesson = t.world().FindOfType<game::ScrollSnapRect>();
    ASSERT_NE(lesson, nullptr);
    ASSERT_TRUE(lesson->owner().ActiveInHierarchy());
    EXPECT_EQ(Find("Prev"), nullptr) << "no way back from the first slide";
    const int slides = lesson->_pageCount;
    for (int page = 1; page < slides; ++page) {
        Press(page % 2 ? Key::kRight : Key::kPageDown);
        EXPECT_EQ(lesson->_currentPage, page);
    }
    EXPECT_EQ(Find("Next"), nullptr) << "no dead arrow on the last slide";
    EXPECT_EQ(lesson->pageIndicator->text, std::to_string(slides) + " / " + std::to_string(slides));
    Settle(30);
    Press(Key::kEnter);  // the question button, the first choice once the slides are read
    ASSERT_NE(Find("Answers"), nullptr);
    ASSERT_TRUE(Find("Answers")->ActiveInHierarchy());

    // The first answer has the focus; Down walks to a wrong one.
    const std::vector<SceneObject*> answers = Find("Answers")->Children();
    SceneObject* firstShown = nullptr;
    for (SceneObject* a : answers)
        if (a->ActiveInHierarchy() && !firstShown) firstShown = a;
    Press(Key::kDown);
    Press(Key::kUp);
    ASSERT_NE(ui().NavigationFocus(), nullptr);
    EXPECT_EQ(&ui().NavigationFocus()->owner(), firstShown);
    for (int i = 0; i < 4; ++i) {
        auto* b = ui().NavigationFocus()->owner().Get<game::AnswerButtonBuilder>();
        ASSERT_NE(b, nullptr) << Focused();
        if (!b->answer["value"].AsTruth()) break;
        Press(Key::kDown);
    }
    Press(Key::kEnter);
    ASSERT_NE(Find("CalcScoreButton"), nullptr);
    Press(Key::kEnter);  // "See my score", the result's one choice
    Settle(60);
    ASSERT_NE(Find("DeathMenu"), nullptr);
    ASSERT_TRUE(run->deadSumText);
    const std::string sum = run->deadSumText->text;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(sum, m, std::regex(R"(Run (\d+) \+ coins (\d+) x 10 = (\d+))")))
        << sum;
    EXPECT_EQ(std::stoi(m[1]), static_cast<int>(run->score));
    EXPECT_EQ(std::stoi(m[3]), std::stoi(m[1]) + 10 * std::stoi(m[2]));
    EXPECT_EQ(Focused(), "Again") << "the final menu's first choice";
    Press(Key::kRight);
    EXPECT_EQ(Focused(), "Menu");
    Press(Key::kEnter);
    ASSERT_EQ(Scene(), "menu");
    WaitForPortal();

    // Up from the level cards reaches the top row; the leaderboard is its first button.
    for (int i = 0; i < 6 && Focused() != "LeaderboardButton"; ++i)
        Press(Focused() == "SettingsButton" ? Key::kLeft : Key::kUp);
    ASSERT_EQ(Focused(), "LeaderboardButton");
    Press(Key::kEnter);
    ASSERT_EQ(Scene(), "leaderboard");
    WaitForPortal();
    auto* board = t.world().FindOfType<game::LeaderboardController>();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->levelMarks[0]->ActiveSelf());
    ASSERT_EQ(board->contentPanel->ChildCount(), 1);
}

}  // namespace
