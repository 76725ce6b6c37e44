// The "leaderboard" scene against an HTTPS portal: rows in the server's order, the row's texts,
// the empty and failed states, level switches, and answers that are no ranking at all.

#include <gtest/gtest.h>

#include <functional>

#include "platform/engine.h"
#include "platform/http.h"
#include "platform/ui.h"
#include "portal/leaderboard_controller.h"
#include "portal/portal_api.h"
#include "portal_client/test_portal.h"
#include "scenes/scenes.h"

namespace {

using portal_testing::RunUntil;
using portal_testing::TestPortal;

// Copies of the three label texts, so a result stays usable after a level switch has replaced the
// row objects.
struct Row {
    std::string rank, name, score;
};

struct LeaderboardScreen {
    testing_support::TestEngine t;
    engine::HttpClient* client = nullptr;

    explicit LeaderboardScreen(const std::string& url) : t(portal_testing::PortalOptions(url)) {
        client = &engine::HttpClient::Of(t.engine());
        t.prefs().SetString("language", "gc_EN");
        t.engine().credentials().Set("sessioncookie", "sid=pupil42");
        game::RegisterScenes(t.engine().scenes());
        t.engine().Start("leaderboard");
        Settle();
    }
    void Settle() {
        t.Step();
        EXPECT_TRUE(RunUntil(t, [this] { return client->PendingCount() == 0; }));
        t.Step(2);
    }
    game::LeaderboardController& board() {
        return *t.world().FindOfType<game::LeaderboardController>();
    }
    std::vector<Row> rows() {
        std::vector<Row> out;
        for (engine::SceneObject* row : board().contentPanel->Children()) {
            auto* b = row->Get<game::leaderBoardBuilder>();
            out.push_back(
                {b->leaderboardRank->text, b->leaderboardName->text, b->leaderboardScore->text});
        }
        return out;
    }
    bool connectionShown() { return board().connectionText->owner().ActiveSelf(); }
    bool noScoresShown() { return board().noScoreText->owner().ActiveSelf(); }
    void PressLevel(int level) {
        t.world()
            .FindByName("Level" + std::to_string(level) + "Button")
            ->Get<engine::Button>()
            ->Press();
        Settle();
    }
};

TEST(LeaderboardTest, RowsAreListedInTheServersOrderWithTheirTexts) {
    TestPortal portal;
    // The rows cover a name one character over the limit, one exactly at it with its numbers sent
    // as strings, a name of two-byte letters, and an entry that lacks most of its fields.
    portal.Json("/api/users/leaderboards/levels/1", R"({"result":[
        {"rank":1,"username":"abcdefghijklmn","total_score":980},
        {"rank":"2","username":"abcdefghijklm","total_score":"870"},
        {"rank":3,"username":"žćčšđžćčšđžćčšđ","total_score":12},
        {"username":42}]})");
    LeaderboardScreen screen(portal.Url());
    EXPECT_EQ(screen.board().levelID, 1);
    EXPECT_EQ(portal.Last("/api/users/leaderboards/levels/1").Header("Cookie"), "sid=pupil42");
    const auto rows = screen.rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].rank, "1");
    EXPECT_EQ(rows[0].name, "abcdefghijklm...") << "14 characters: cut to 13";
    EXPECT_EQ(rows[0].score, "980");
    EXPECT_EQ(rows[1].rank, "\"2\"") << "a rank sent as a string shows its quotation marks";
    EXPECT_EQ(rows[1].name, "abcdefghijklm") << "13 characters: whole";
    EXPECT_EQ(rows[1].score, "\"870\"");
    // The name has 15 letters of two bytes each and keeps 13 of them, which is 26 bytes. Cutting
    // after 13 bytes would have split the seventh letter.
    EXPECT_EQ(rows[2].name, "žćčšđžćčšđžćč...") << "characters are counted, not bytes";
    // An entry without a rank or a score is still listed, and a user name sent as a number is
    // shown as its digits.
    EXPECT_EQ(rows[3].rank, "");
    EXPECT_EQ(rows[3].name, "42");
    EXPECT_FALSE(screen.connectionShown());
    EXPECT_FALSE(screen.noScoresShown());
    for (engine::SceneObject* row : screen.board().contentPanel->Children()) {
        EXPECT_TRUE(row->ActiveSelf());
        // Each row must point back to the board that built it.
        EXPECT_EQ(row->Get<game::leaderBoardBuilder>()->leaderboard.get(), &screen.board());
    }
}

TEST(LeaderboardTest, EveryAnswerWithoutRowsShowsAClearState) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool noScores;  // the no-scores label, else the connection label with `text`
        const char* text;
    };
    const char* kOffline = "No Internet Connection!";
    const char* kOdd = game::portal::kUnexpectedAnswer;
    // A missing, null or empty result means there are no scores yet. An HTTP error shows the
    // connection message, and a 200 whose body cannot be read as a ranking shows the
    // unexpected-answer text. The 600 brackets are balanced, so that row is well-formed JSON
    // refused only for its depth.
    const Case cases[] = {
        {"empty result", 200, R"({"result":[]})", true, nullptr},
        {"null result", 200, R"({"result":null})", true, nullptr},
        {"no result", 200, R"({"status":200})", true, nullptr},
        {"expired session", 401, "{}", false, kOffline},
        {"server error", 500, "{}", false, kOffline},
        {"not JSON", 200, "<h1>Portal down for maintenance</h1>", false, kOdd},
        {"an array", 200, R"([{"rank":1}])", false, kOdd},
        {"result a string", 200, R"({"result":"none"})", false, kOdd},
        {"result an object", 200, R"({"result":{"rank":1}})", false, kOdd},
        {"nested too deep", 200,
         "{\"result\":" + std::string(600, '[') + std::string(600, ']') + "}", false, kOdd},
        {"not UTF-8", 200, "{\"result\":[{\"username\":\"\xed\xa0\x80\"}]}", false, kOdd},
    };
    for (const Case& c : cases) {
        // A new portal and engine for each row, so a label or log line left by an earlier row
        // cannot make a later one pass.
        TestPortal portal;
        portal.Json("/api/users/leaderboards/levels/1", c.body, c.status);
        LeaderboardScreen screen(portal.Url());
        EXPECT_TRUE(screen.rows().empty()) << c.name;
        EXPECT_EQ(screen.noScoresShown(), c.noScores) << c.name;
        // Exactly one of the two labels may show.
        EXPECT_EQ(screen.connectionShown(), !c.noScores) << c.name;
        if (c.noScores) {
            EXPECT_TRUE(screen.t.captured().Contains("No leaderboard data")) << c.name;
        } else {
            EXPECT_EQ(screen.board().connectionText->text, c.text) << c.name;
        }
    }
}

TEST(LeaderboardTest, SwitchingLevelsReplacesTheRowsAndAFailedSwitchLeavesTheListEmpty) {
    TestPortal portal;
    portal.Json("/api/users/leaderboards/levels/1",
                R"({"result":[{"rank":1,"username":"a","total_score":5}]})");
    portal.Json(
        "/api/users/leaderboards/levels/2",
        R"({"result":[{"rank":1,"username":"b","total_score":9},{"rank":2,"username":"c","total_score":8}]})");
    portal.Json("/api/users/leaderboards/levels/3", "{}", 503);
    portal.Json("/api/users/leaderboards/levels/4", R"({"result":[]})");
    LeaderboardScreen screen(portal.Url());
    ASSERT_EQ(screen.rows().size(), 1u);
    screen.PressLevel(2);
    ASSERT_EQ(screen.rows().size(), 2u);
    EXPECT_EQ(screen.rows()[0].name, "b");
    EXPECT_EQ(screen.board().levelID, 1) << "the level buttons do not change levelID";
    // Level 3 answers 503. The two rows of level 2 must go, or they would stand under the error as
    // if they belonged to level 3.
    screen.PressLevel(3);
    EXPECT_TRUE(screen.rows().empty());
    EXPECT_EQ(screen.board().connectionText->text, "No Internet Connection!");
    // A good answer after a failed one must also hide the connection message again.
    screen.PressLevel(4);
    EXPECT_TRUE(screen.rows().empty());
    EXPECT_TRUE(screen.noScoresShown());
    EXPECT_FALSE(screen.connectionShown());
}

// The no-scores label of an empty level goes as soon as another level is asked for, and stays
// gone when that level has rows.
TEST(LeaderboardTest, SwitchingFromAnEmptyLevelTakesTheNoScoresLabelAway) {
    TestPortal portal;
    portal.Json("/api/users/leaderboards/levels/1", R"({"result":[]})");
    portal.Json("/api/users/leaderboards/levels/2",
                R"({"result":[{"rank":1,"username":"b","total_score":9}]})");
    portal.Json("/api/users/leaderboards/levels/3", "{}", 503);
    LeaderboardScreen screen(portal.Url());
    ASSERT_TRUE(screen.noScoresShown());
    screen.PressLevel(2);
    EXPECT_EQ(screen.rows().size(), 1u);
    EXPECT_FALSE(screen.noScoresShown()) << "the label would lie over the rows";
    EXPECT_FALSE(screen.connectionShown());
    screen.PressLevel(1);
    ASSERT_TRUE(screen.noScoresShown());
    screen.PressLevel(3);
    EXPECT_FALSE(screen.noScoresShown()) << "a failure is not an empty level";
    EXPECT_TRUE(screen.connectionShown());
}

// A name of three-byte characters on a row is cut between characters.
TEST(LeaderboardTest, ARowCutsANameOfThreeByteCharactersBetweenCharacters) {
    std::string name;
    for (int i = 0; i < 14; ++i) name += "\xE6\x97\xA5";  // 14 characters, 42 bytes
    TestPortal portal;
    portal.Json("/api/users/leaderboards/levels/1",
                R"({"result":[{"rank":1,"username":")" + name + R"(","total_score":3}]})");
    LeaderboardScreen screen(portal.Url());
    ASSERT_EQ(screen.rows().size(), 1u);
    EXPECT_EQ(screen.rows()[0].name, name.substr(0, 13 * 3) + "...");
}

TEST(LeaderboardTest, AHugeRankingListsItsFirstRowsOnly) {
    std::string body = R"({"result":[)";
    // Builds about 240 KB of JSON, which stays below the web client's body limit of 1 MiB. The
    // list is therefore cut by the row limit and not by a failed download.
    for (int i = 1; i <= 5000; ++i) {
        if (i > 1) body += ',';
        body += R"({"rank":)" + std::to_string(i) + R"(,"username":"pupil","total_score":1})";
    }
    body += "]}";
    TestPortal portal;
    portal.Json("/api/users/leaderboards/levels/1", body);
    LeaderboardScreen screen(portal.Url());
    const auto rows = screen.rows();
    // This proves something only while MAX_ROWS is below the 5000 entries sent.
    ASSERT_EQ(rows.size(), static_cast<size_t>(game::LeaderboardController::MAX_ROWS));
    // Ranks were sent counting up from 1, so a last rank equal to the limit shows that the first
    // entries were kept and none was skipped.
    EXPECT_EQ(rows.back().rank, std::to_string(game::LeaderboardController::MAX_ROWS));
}

TEST(LeaderboardTest, TruncateCountsUtf16UnitsAndNeverSplitsACharacter) {
    struct Case {
        const char* value;
        int maxChars;
        const char* result;
    };
    const Case cases[] = {
        {"", 13, ""},
        {"abc", 3, "abc"},
        {"abcd", 3, "abc..."},
        {"äöü", 2, "äö..."},
        {"ab\xF0\x9F\x98\x80", 4, "ab\xF0\x9F\x98\x80"},  // an emoji is two units
        {"ab\xF0\x9F\x98\x80", 3, "ab..."},               // and is not split
        {"abc", 0, "..."},
        // Three-byte characters (the euro sign, CJK) are one unit each and are never split.
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 4,
         "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"},
        {"\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC", 3,
         "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC..."},
        {"a\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", 2, "a\xE6\x97\xA5..."},
        {"\xE6\x97\xA5"
         "a\xF0\x9F\x98\x80"
         "b",
         3,
         "\xE6\x97\xA5"
         "a..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::leaderBoardBuilder::Truncate(c.value, c.maxChars), c.result)
            << c.value << " " << c.maxChars;
}

TEST(LeaderboardTest, TheBackButtonEscapeAndAControllersBackButtonsLeadToTheMenu) {
    TestPortal portal;
    portal.Json("/api/users/leaderboards/levels/1", R"({"result":[]})");
    struct Case {
        const char* name;
        std::function<void(testing_support::TestEngine&)> press;
    };
    // Builds the press function for one controller button. The inner lambda copies `b`, since it
    // runs long after this call has returned. The controller is connected one step ahead of the
    // press, and the button stays down for a full step so that a frame can see it.
    auto pad = [](engine::PadButton b) {
        return [b](testing_support::TestEngine& t) {
            t.engine().input().InjectPadConnected(true);
            t.Step();
            t.engine().input().InjectPadButtonDown(b);
            t.Step();
            t.engine().input().InjectPadButtonUp(b);
        };
    };
    const Case cases[] = {
        {"back button",
         [](testing_support::TestEngine& t) {
             t.world().FindByName("BackButton")->Get<engine::Button>()->Press();
         }},
        {"Escape",
         [](testing_support::TestEngine& t) {
             // The key is released only after a step, so that a frame runs while it is down.
             t.engine().input().InjectKeyDown(engine::Key::kEscape);
             t.Step();
             t.engine().input().InjectKeyUp(engine::Key::kEscape);
         }},
        {"controller B", pad(engine::PadButton::kB)},
        {"controller Start", pad(engine::PadButton::kStart)},
    };
    for (const Case& c : cases) {
        LeaderboardScreen screen(portal.Url());
        c.press(screen.t);
        // A scene change asked for by a handler takes effect only after the handler has returned,
        // so one more step is needed before looking at the current scene.
        screen.t.Step();
        EXPECT_EQ(screen.t.engine().scenes().Current(), "menu") << c.name;
    }
}

}  // namespace

namespace {

TEST(LeaderboardTest, TheListedLevelsTabIsMarkedItsEmptyTextNamesItAndThePodiumStandsOut) {
    TestPortal portal;
    portal.Json(
        "/api/users/leaderboards/levels/1",
        R"({"result":[{"rank":1,"username":"a","total_score":9},{"rank":2,"username":"b","total_score":8},{"rank":3,"username":"c","total_score":7},{"rank":4,"username":"d","total_score":6}]})");
    portal.Json("/api/users/leaderboards/levels/2", R"({"result":[]})");
    LeaderboardScreen screen(portal.Url());
    auto marked = [&] {
        std::vector<int> on;
        for (int level = 1; level <= 4; ++level)
            if (screen.board().levelMarks[level - 1]->ActiveSelf()) on.push_back(level);
        return on;
    };
    EXPECT_EQ(marked(), std::vector<int>{1});
    // Gold, silver and bronze for the first three, each different; no badge further down.
    std::vector<std::shared_ptr<engine::Picture>> badges;
    for (engine::SceneObject* row : screen.board().contentPanel->Children()) {
        auto* b = row->Get<game::leaderBoardBuilder>();
        badges.push_back(b->leaderboardBadge->owner().ActiveSelf() ? b->leaderboardBadge->picture
                                                                   : nullptr);
    }
    ASSERT_EQ(badges.size(), 4u);
    EXPECT_NE(badges[0], nullptr);
    EXPECT_NE(badges[0], badges[1]);
    EXPECT_NE(badges[1], badges[2]);
    EXPECT_NE(badges[0], badges[2]);
    EXPECT_EQ(badges[3], nullptr);

    screen.PressLevel(2);
    EXPECT_EQ(marked(), std::vector<int>{2});
    EXPECT_TRUE(screen.noScoresShown());
    EXPECT_NE(screen.board().noScoreText->text.find("Beach"), std::string::npos)
        << screen.board().noScoreText->text;
}

}  // namespace
