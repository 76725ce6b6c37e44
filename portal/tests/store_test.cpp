// The store, on both back ends: the schema's versions, accounts, level permissions, sessions,
// failed logins and the score queries behind the game's answers.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include "answers.h"
#include "portal_test_support.h"
#include "store.h"

namespace portal {
namespace {

using test::Backend;

// Runs each test against a database of its own on the back end given as the parameter, with one
// school and one class already made.
class StoreTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::string skip;
        address_ = test::database_address(GetParam(), dir_, skip);
        // GTEST_SKIP returns from SetUp and the test body is then not run, so the bodies may use
        // store_ without checking it.
        if (!address_) GTEST_SKIP() << skip;
        store_ = open_store(*address_);
        school_ = store_->create_school("Hillside", 1000);
        class_ = store_->create_class(school_, "5B");
    }

    // The name serves as both user name and display name. The pupil goes into class_ even when
    // another school is given.
    Id pupil(const std::string& name, std::optional<Id> school = std::nullopt) {
        return store_->create_user(
            NewUser{school.value_or(school_), class_, Role::Pupil, name, name, "hash"}, 1000);
    }

    // Members are destroyed in reverse order, so the store closes before its folder is removed.
    // Keep dir_ declared ahead of store_.
    test::TempDir dir_;
    std::optional<std::string> address_;
    std::unique_ptr<Store> store_;
    Id school_ = 0;
    Id class_ = 0;
};

TEST_P(StoreTest, SchemaIsVersionedAndMigratingAgainChangesNothing) {
    EXPECT_EQ(schema_version(store_->database()), newest_schema_version());
    pupil("ana");
    // A second store is opened while the first is still open, so this also covers two at once on
    // one address.
    auto again = open_store(*address_);
    EXPECT_EQ(migrate(again->database()), newest_schema_version());
    EXPECT_TRUE(again->find_user("ana"));
}

TEST_P(StoreTest, AnOlderSchemaIsBroughtUpToDateWithItsData) {
    test::TempDir other;
    std::string skip;
    const auto address = test::database_address(GetParam(), other, skip);
    // A missing back end has already skipped the test in SetUp, so having no address here is a
    // failure.
    ASSERT_TRUE(address);
    auto db = open_database(*address);
    // Stops at version 1, so that the rows below go in under the oldest tables and the later steps
    // have data to carry over.
    ASSERT_EQ(migrate(*db, 1), 1);
    db->with_connection([](Connection& c) {
        c.query("INSERT INTO schools (name, created_at) VALUES ('Old', 1)");
        // The school_id of 1 relies on the new database giving its first school that id; the
        // session below relies on the same for the user.
        c.query(
            "INSERT INTO users (school_id, role, username, display_name, password_hash, "
            "created_at) VALUES (1, 'pupil', 'ana', 'Ana', 'h', 1)");
        c.query(
            "INSERT INTO sessions (token_hash, user_id, created_at, expires_at) "
            "VALUES ('t', 1, 1, 99)");
    });
    EXPECT_EQ(migrate(*db), newest_schema_version());
    // The store takes over the database, so db is null from here on.
    Store store(std::move(db));
    const auto session = store.session("t", 50);
    ASSERT_TRUE(session);
    // The row was inserted without a csrf value and reads back as empty after the migration.
    EXPECT_EQ(session->csrf, "");
    EXPECT_EQ(store.find_user("ana")->display_name, "Ana");
}

TEST_P(StoreTest, UserNamesAreUniqueWithoutRegardToCase) {
    const Id ana = pupil("Ana");
    // The same letters in another case conflict with Ana, and the school name below conflicts in
    // the same way.
    EXPECT_THROW(pupil("ana"), ConflictError);
    const auto found = store_->find_user("Ana");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, ana);
    EXPECT_EQ(found->class_id, class_);
    EXPECT_EQ(found->role, Role::Pupil);
    // The quote is matched as part of the name and does not end the SQL text, so nobody is found.
    EXPECT_FALSE(store_->find_user("ana' OR '1'='1"));
    EXPECT_THROW(store_->create_school("Hillside", 1), ConflictError);
}

TEST_P(StoreTest, LevelsDefaultToTheFourGameLevelsAndFollowThePupilOrClass) {
    const Id ana = pupil("ana");
    const Id ben = pupil("ben");
    const auto fresh = store_->levels(ana);
    // Levels count from 1 and the array from 0. Levels 1 to 4 start open and 5 to 8 closed.
    for (int level = 1; level <= 8; ++level) EXPECT_EQ(fresh[level - 1], level <= 4) << level;

    store_->set_level(ana, 3, false);
    store_->set_level(ana, 6, true);
    EXPECT_FALSE(store_->levels(ana)[2]);
    EXPECT_TRUE(store_->levels(ana)[5]);
    EXPECT_TRUE(store_->levels(ben)[2]);

    // Returns the number of pupils reached, here ana and ben.
    EXPECT_EQ(store_->set_level_for_class(class_, 2, false), 2);
    EXPECT_FALSE(store_->levels(ana)[1]);
    EXPECT_FALSE(store_->levels(ben)[1]);
    // Setting the class overrides the choice made for ana alone above. The count is still 2
    // although level 3 was already open for ben.
    EXPECT_EQ(store_->set_level_for_class(class_, 3, true), 2);
    EXPECT_TRUE(store_->levels(ana)[2]);
}

TEST_P(StoreTest, SessionsExpireAndEndWithAPasswordChange) {
    const Id ana = pupil("ana");
    store_->create_session("h1", ana, 100, 200);
    store_->create_session("h2", ana, 100, 300);
    // The expiry time itself is outside the session: with 200 as the end, 199 is accepted and 200
    // is not.
    EXPECT_EQ(store_->session_user("h1", 199), ana);
    EXPECT_FALSE(store_->session_user("h1", 200));
    EXPECT_FALSE(store_->session_user("nope", 150));

    store_->end_session("h2");
    EXPECT_FALSE(store_->session_user("h2", 150));

    store_->create_session("h3", ana, 100, 300);
    // The session h3 would have lasted until 300, so at 150 only the password change can have
    // ended it.
    store_->set_password(ana, "new hash");
    EXPECT_FALSE(store_->session_user("h3", 150));
    EXPECT_EQ(store_->user(ana)->password_hash, "new hash");
}

TEST_P(StoreTest, FailedLoginsHoldASubjectBackForAGrowingTimeAndAreForgotten) {
    const Store::HoldPolicy policy{3, 60, 300, 100'000};
    const std::string ana = "pupil:account:ana";
    // Two free failures; the third starts a minute's hold, counted from when it was made.
    EXPECT_EQ(store_->reserve_attempt(ana, 1000, policy), 0);
    EXPECT_EQ(store_->reserve_attempt(ana, 1000, policy), 0);
    EXPECT_FALSE(store_->held_until(ana, 1000));
    EXPECT_EQ(store_->reserve_attempt(ana, 1000, policy), 0);
    EXPECT_EQ(store_->held_until(ana, 1000), 1060);
    EXPECT_EQ(store_->reserve_attempt(ana, 1010, policy), 50);
    // After the hold, one more try; failing it holds twice as long, then up to the longest.
    EXPECT_EQ(store_->reserve_attempt(ana, 1060, policy), 0);
    EXPECT_EQ(store_->reserve_attempt(ana, 1061, policy), 119);
    EXPECT_EQ(store_->reserve_attempt(ana, 1180, policy), 0);
    EXPECT_EQ(store_->reserve_attempt(ana, 1181, policy), 239);
    EXPECT_EQ(store_->reserve_attempt(ana, 1420, policy), 0);
    EXPECT_EQ(store_->reserve_attempt(ana, 1421, policy), 299);
    // Other subjects are not touched.
    EXPECT_EQ(store_->reserve_attempt("teacher:account:ana", 1421, policy), 0);
    // A success gives its reservation back; a clear forgets them all.
    const std::string address = "pupil:address:10.0.0.1";
    EXPECT_EQ(store_->reserve_attempt(address, 2000, policy), 0);
    EXPECT_EQ(store_->reserve_attempt(address, 2000, policy), 0);
    store_->release_attempt(address, false);
    EXPECT_EQ(store_->reserve_attempt(address, 2000, policy), 0);
    EXPECT_FALSE(store_->held_until(address, 2000));
    store_->clear_hold(ana);
    EXPECT_FALSE(store_->held_until(ana, 1421));
    EXPECT_EQ(store_->reserve_attempt(ana, 1421, policy), 0);
    // With one failure forgotten per 100 seconds, 200 quiet seconds take two of three away.
    const Store::HoldPolicy forgetting{3, 60, 300, 100};
    EXPECT_EQ(store_->reserve_attempt(address, 2000, forgetting), 0);  // the third: held
    EXPECT_TRUE(store_->held_until(address, 2000));
    EXPECT_EQ(store_->reserve_attempt(address, 2260, forgetting), 0);
    EXPECT_FALSE(store_->held_until(address, 2260));
}

TEST_P(StoreTest, LeaderboardRanksEachPupilsBestWithinTheSchool) {
    const Id ana = pupil("ana");
    const Id ben = pupil("ben");
    const Id cat = pupil("cat");
    const Id other_school = store_->create_school("Riverside", 1);
    const Id dan = pupil("dan", other_school);
    const auto post = [&](Id user, int level, std::int64_t run, std::int64_t coins) {
        // The total is worked out from the parts because the schema refuses a row where they
        // disagree.
        store_->add_score(Score{user, level, run, coins, run + 10 * coins}, 2000);
    };
    post(ana, 1, 100, 0);
    post(ana, 1, 300, 2);  // 320, her best
    post(ben, 1, 320, 0);  // 320 too: shares the rank
    post(cat, 1, 50, 0);
    post(cat, 2, 999, 0);
    post(dan, 1, 9999, 0);  // another school

    // The bests are 320, 320 and 50. The tie shares rank 1 and the next pupil gets 3, not 2. Ana
    // has two scores on the level but takes one row.
    const auto board = store_->leaderboard(school_, 1, 100);
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].username, "ana");
    EXPECT_EQ(board[0].rank, 1);
    EXPECT_EQ(board[0].total_score, 320);
    EXPECT_EQ(board[1].username, "ben");
    EXPECT_EQ(board[1].rank, 1);
    EXPECT_EQ(board[2].username, "cat");
    EXPECT_EQ(board[2].rank, 3);
    // The last argument limits the rows, even where more pupils have a score.
    EXPECT_EQ(store_->leaderboard(school_, 1, 2).size(), 2u);
    EXPECT_TRUE(store_->leaderboard(school_, 3, 100).empty());

    EXPECT_EQ(store_->school_best(school_, 2)->username, "cat");
    EXPECT_FALSE(store_->school_best(school_, 4));
    EXPECT_EQ(store_->school_best(other_school, 1)->total_score, 9999);

    const auto bests = store_->bests_of(cat);
    ASSERT_EQ(bests.size(), 2u);
    // The bests are ordered by score and not by level: 999 on level 2 comes before 50 on level 1.
    EXPECT_EQ(bests[0].level, 2);
    EXPECT_EQ(bests[0].total_score, 999);
    EXPECT_EQ(bests[1].level, 1);

    const auto exported = store_->export_scores(school_);
    // The export holds the school's posts and not just the bests: five of the six, without dan's.
    ASSERT_EQ(exported.size(), 5u);
    EXPECT_EQ(exported[1].username, "ana");
    EXPECT_EQ(exported[1].class_name, "5B");
    EXPECT_EQ(exported[1].score.total_score, 320);
    EXPECT_EQ(exported[1].created_at, 2000);
}

TEST_P(StoreTest, EachPupilsBestIsMadeFromTheScoresAnOlderStoreHeld) {
    test::TempDir other;
    std::string skip;
    const auto address = test::database_address(GetParam(), other, skip);
    ASSERT_TRUE(address);
    auto db = open_database(*address);
    ASSERT_EQ(migrate(*db, 3), 3);
    db->with_connection([](Connection& c) {
        c.query("INSERT INTO schools (name, created_at) VALUES ('Old', 1), ('Other', 1)");
        for (const char* name : {"ana", "ben"}) {
            c.query(
                "INSERT INTO users (school_id, role, username, display_name, password_hash, "
                "created_at) VALUES (1, 'pupil', $1, $1, 'h', 1)",
                {std::string(name)});
        }
        c.query(
            "INSERT INTO users (school_id, role, username, display_name, password_hash, "
            "created_at) VALUES (2, 'pupil', 'cy', 'cy', 'h', 1)");
        c.query(
            "INSERT INTO scores (user_id, level, total_run, total_collectibles, total_score, "
            "created_at) VALUES (1, 1, 10, 0, 10, 1), (1, 1, 40, 1, 50, 1), (2, 1, 30, 0, 30, 1), "
            "(2, 3, 7, 0, 7, 1), (3, 1, 99, 0, 99, 1)");
    });
    ASSERT_EQ(migrate(*db), newest_schema_version());
    Store store(std::move(db));
    const auto board = store.leaderboard(1, 1, 100);
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].username, "ana");
    EXPECT_EQ(board[0].total_score, 50);
    EXPECT_EQ(board[1].total_score, 30);
    EXPECT_EQ(store.school_best(1, 3)->username, "ben");
    EXPECT_EQ(store.school_best(2, 1)->total_score, 99);
    // A lower score after the migration leaves the best; a higher one replaces it.
    store.add_score(Score{1, 1, 20, 0, 20}, 5);
    EXPECT_EQ(store.leaderboard(1, 1, 1)[0].total_score, 50);
    store.add_score(Score{2, 1, 60, 0, 60}, 5);
    EXPECT_EQ(store.school_best(1, 1)->username, "ben");
    EXPECT_EQ(store.bests_of(2).at(0).total_score, 60);
}

// Two servers on one database: a session that one of them ends is gone from the other's kept
// sessions at once, however it was ended.
TEST_P(StoreTest, AnEndedSessionIsForgottenByEveryServer) {
    if (GetParam() != Backend::PostgreSQL) GTEST_SKIP() << "one server alone on SQLite";
    auto other = open_store(*address_);
    const Id ana = pupil("ana");
    const Id ben = pupil("ben");
    const auto gone_from_other = [&](const std::string& token) {
        for (int i = 0; i < 100; ++i) {
            if (!other->session_and_user(token, 2000)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    // The other server's listener may still be connecting: wait until it keeps sessions.
    store_->create_session("probe", ben, 1000, 9000);
    bool keeps = false;
    for (int i = 0; i < 200 && !keeps; ++i) {
        other->session_and_user("probe", 2000);
        const std::string name = "name " + std::to_string(i);
        store_->database().with_connection([&](Connection& c) {
            c.query("UPDATE users SET display_name = $1 WHERE id = $2", {name, ben});
        });
        keeps = other->session_and_user("probe", 2000)->first.display_name != name;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(keeps) << "the other server keeps no sessions";

    const struct {
        const char* how;
        std::function<void(const std::string&)> end;
    } cases[] = {
        {"a logout", [&](const std::string& token) { store_->end_session(token); }},
        {"a new password", [&](const std::string&) { store_->set_password(ana, "new hash"); }},
        {"every session of the pupil", [&](const std::string&) { store_->end_sessions_of(ana); }},
        {"a removed pupil's sessions going with it",
         [&](const std::string& token) {
             store_->database().with_connection([&](Connection& c) {
                 c.query("DELETE FROM sessions WHERE token_hash = $1", {token});
             });
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        const std::string token = "token" + std::to_string(++n);
        store_->create_session(token, ana, 1000, 9000);
        ASSERT_TRUE(other->session_and_user(token, 2000));
        ASSERT_TRUE(other->session_and_user(token, 2000));   // now kept by the other
        EXPECT_FALSE(other->session_and_user(token, 9000));  // expired, kept or not
        c.end(token);
        EXPECT_FALSE(store_->session_and_user(token, 2000));
        EXPECT_TRUE(gone_from_other(token));
    }
}

// Posts from many threads at once (SQLite commits the waiting ones together): each is stored
// once with its own id, and a post the schema refuses fails alone.
TEST_P(StoreTest, PostsAtOnceAreEachStoredAndAFaultyOneFailsAlone) {
    std::vector<Id> pupils;
    for (int i = 0; i < 8; ++i) pupils.push_back(pupil("p" + std::to_string(i)));
    std::vector<std::thread> posters;
    std::vector<std::vector<Id>> ids(pupils.size());
    std::atomic<int> refused = 0;
    for (std::size_t i = 0; i < pupils.size(); ++i) {
        posters.emplace_back([&, i] {
            for (int n = 1; n <= 25; ++n) {
                ids[i].push_back(store_->add_score(Score{pupils[i], 1, n, 0, n}, 2000));
                try {
                    store_->add_score(Score{pupils[i], 1, n, 0, n + 1}, 2000);  // does not add up
                } catch (const StoreError&) {
                    ++refused;
                }
            }
        });
    }
    for (std::thread& t : posters) t.join();
    EXPECT_EQ(refused.load(), 200);
    std::set<Id> distinct;
    for (std::size_t i = 0; i < pupils.size(); ++i) {
        distinct.insert(ids[i].begin(), ids[i].end());
        EXPECT_EQ(store_->scores_of(pupils[i]).size(), 25u);
        EXPECT_EQ(store_->bests_of(pupils[i]).at(0).total_score, 25);
    }
    EXPECT_EQ(distinct.size(), 200u);
}

// Old scores that the school's retention deletes take their pupil's best with them: the board
// shows the best of what is left, and a pupil with nothing left is not on it.
TEST_P(StoreTest, AgedOutScoresTakeTheirBestWithThem) {
    const Id ana = pupil("ana");
    const Id ben = pupil("ben");
    const Seconds day = 24 * 3600;
    store_->add_score(Score{ana, 1, 900, 0, 900}, 1000);              // old, her best
    store_->add_score(Score{ana, 1, 300, 0, 300}, 1000 + 400 * day);  // recent
    store_->add_score(Score{ben, 1, 500, 0, 500}, 1000);              // old, his only one
    ASSERT_EQ(store_->leaderboard(school_, 1, 10).size(), 2u);
    EXPECT_EQ(store_->purge_expired(1000 + 500 * day), 2);
    const auto board = store_->leaderboard(school_, 1, 10);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].username, "ana");
    EXPECT_EQ(board[0].total_score, 300);
    EXPECT_TRUE(store_->bests_of(ben).empty());
}

TEST(SqliteStoreTest, ASchoolsBoardIsReadThroughItsOwnIndex) {
    test::TempDir dir;
    auto store = open_store(dir.file("portal.sqlite"));
    std::string plan;
    store->database().with_connection([&](Connection& c) {
        for (const Row& row : c.query("EXPLAIN QUERY PLAN SELECT u.username, b.best FROM "
                                      "best_scores b JOIN users u ON u.id = b.user_id WHERE "
                                      "b.school_id = 1 AND b.level = 1 ORDER BY b.best DESC")) {
            plan += row.text(row.columns.size() - 1) + "\n";
        }
    });
    EXPECT_NE(plan.find("best_scores_board (school_id=? AND level=?)"), std::string::npos) << plan;
}

// These rows go straight to the store, past the form rules, so the refusal comes from the
// database. In order: level 5 does not exist, 12 is not 1 + 10 * 1, and a run is never negative.
TEST_P(StoreTest, TheSchemaItselfRefusesAnImpossibleScore) {
    const Id ana = pupil("ana");
    EXPECT_THROW(store_->add_score(Score{ana, 5, 1, 0, 1}, 1), StoreError);
    EXPECT_THROW(store_->add_score(Score{ana, 1, 1, 1, 12}, 1), StoreError);
    EXPECT_THROW(store_->add_score(Score{ana, 1, -1, 0, -1}, 1), StoreError);
    EXPECT_TRUE(store_->scores_of(ana).empty());
}

// A class's view of its answers on one level: each question's wrong count (the order), the
// pupils right at their first answer, the wrong answer chosen most, the median time; the pupils
// who missed it; another class and another level stay out. Answers go with their pupil and by
// date.
TEST_P(StoreTest, AClassesAnswersGiveItsHardestQuestionsAndGoWithThePupil) {
    const Id ana = pupil("ana");
    const Id ben = pupil("ben");
    const Id cat = pupil("cat");
    const Id other_class = store_->create_class(school_, "6C");
    const Id dan =
        store_->create_user(NewUser{school_, other_class, Role::Pupil, "dan", "dan", "hash"}, 1000);
    AnswerStore answers(store_->database());
    int n = 0;
    const auto answer = [&](Id user, const std::string& q, int level, int place, bool right,
                            std::int64_t ms, Seconds at) {
        Answer a;
        a.client_id = "answer-" + std::to_string(++n) + "-of-test";
        a.run_id = "run-" + std::to_string(user) + "-of-test";
        a.question_id = q;
        a.level = level;
        a.language = "EN";
        a.answer = place;
        a.answer_text = "text " + std::to_string(place);
        a.correct = right;
        a.millis = ms;
        a.at = at;
        int stored = 0;
        ASSERT_EQ(answers.add(*store_->user(user), {a}, at, stored), AnswerStore::Added::Stored);
        ASSERT_EQ(stored, 1);
    };
    answer(ana, "ice", 1, 1, false, 4000, 100);
    answer(ana, "ice", 1, 0, true, 2000, 200);
    answer(ben, "ice", 1, 0, true, 9000, 300);
    answer(cat, "ice", 1, 2, false, 1000, 400);
    answer(cat, "ice", 1, 2, false, 3000, 500);
    answer(ana, "bears", 1, 0, true, 5000, 600);
    answer(ben, "bears", 1, 1, false, 7000, 700);
    answer(ana, "city", 3, 1, false, 1000, 800);  // another level
    answer(dan, "ice", 1, 1, false, 1000, 900);   // another class

    const auto stats = answers.class_questions(class_, 1);
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].question_id, "ice");
    EXPECT_EQ(stats[0].answers, 5);
    EXPECT_EQ(stats[0].wrong, 3);
    EXPECT_EQ(stats[0].pupils, 3);
    EXPECT_EQ(stats[0].right_first_time, 1);  // ben
    EXPECT_EQ(stats[0].common_wrong, 2);      // cat's twice over ana's once
    EXPECT_EQ(stats[0].common_wrong_count, 2);
    EXPECT_EQ(answers.answer_seen(class_, 1, "ice", 2), "text 2");
    EXPECT_EQ(stats[0].median_millis, 3000);  // 1, 2, 3, 4, 9 seconds
    EXPECT_EQ(stats[1].question_id, "bears");
    EXPECT_EQ(stats[1].wrong, 1);
    EXPECT_EQ(stats[1].right_first_time, 1);
    EXPECT_EQ(stats[1].median_millis, 5000);  // the lower middle of two
    EXPECT_TRUE(answers.class_questions(class_, 2).empty());

    const auto missed = answers.missed_by(class_, 1, "ice");
    ASSERT_EQ(missed.size(), 2u);
    EXPECT_EQ(missed[0].username, "cat");
    EXPECT_EQ(missed[0].wrong, 2);
    EXPECT_EQ(missed[1].username, "ana");

    const auto own = answers.of_pupil(ana, 10);
    ASSERT_EQ(own.size(), 4u);
    EXPECT_EQ(own[0].answered_at, 800);  // newest first
    EXPECT_EQ(answers.export_answers(school_, class_).size(), 8u);
    EXPECT_EQ(answers.export_answers(school_).size(), 9u);

    // The same run under another pupil is refused; nothing of the batch is stored.
    Answer stolen = Answer{};
    stolen.client_id = "stolen-answer-1";
    stolen.run_id = "run-" + std::to_string(ana) + "-of-test";
    stolen.question_id = "ice";
    stolen.level = 1;
    stolen.language = "EN";
    int stored = 0;
    EXPECT_EQ(answers.add(*store_->user(ben), {stolen}, 1000, stored),
              AnswerStore::Added::RunOfAnotherPupil);
    EXPECT_EQ(stored, 0);

    // Deleting the pupil deletes their answers; a retention period deletes by date.
    store_->database().with_connection(
        [&](Connection& c) { c.query("DELETE FROM users WHERE id = $1", {cat}); });
    std::int64_t left = 0;
    for (const QuestionStats& q : answers.class_questions(class_, 1)) left += q.answers;
    EXPECT_EQ(left, 5);
    // The school's retention period goes by when the portal stored them (here, when answered).
    store_->database().with_connection([&](Connection& c) {
        c.query("UPDATE schools SET retention_days = 1 WHERE id = $1", {school_});
    });
    store_->purge_expired(86400 + 150);  // everything stored before 150 goes: ana's first
    EXPECT_EQ(answers.of_pupil(ana, 10).size(), 3u);
    EXPECT_EQ(answers.delete_before(650, school_), 3);  // ana's two left before 650, ben's first
    EXPECT_EQ(answers.delete_of_pupil(ana), 1);
    EXPECT_EQ(answers.export_answers(school_).size(), 2u);  // ben's bears and dan's
}

TEST(SqliteStoreTest, CommitsReachTheDiskBeforeTheyReturn) {
    test::TempDir dir;
    const auto store = open_store(dir.file("portal.sqlite"));
    store->database().with_connection([](Connection& c) {
        // In WAL mode a weaker synchronous setting can lose the newest commits when the power
        // fails; FULL syncs the log at each commit.
        EXPECT_EQ(c.query("PRAGMA journal_mode").at(0).text(0), "wal");
        EXPECT_EQ(c.query("PRAGMA synchronous").at(0).integer(0), 2);  // FULL
    });
}

TEST_P(StoreTest, AccommodationsArePerPupilAndMarkTheScoresMadeWithThem) {
    const Id ana = pupil("ana");
    const Id ben = pupil("ben");
    EXPECT_FALSE(store_->accommodations(ana).any()) << "none set: all standard";
    store_->add_score(Score{ana, 1, 100, 0, 100}, 2000);
    store_->set_accommodations(ana, Accommodations{2, true, false});
    const Accommodations got = store_->accommodations(ana);
    EXPECT_EQ(got.game_speed, 2);
    EXPECT_TRUE(got.extra_heart);
    EXPECT_FALSE(got.read_aloud);
    EXPECT_FALSE(store_->accommodations(ben).any()) << "a classmate keeps the standard game";
    store_->add_score(Score{ana, 1, 200, 1, 210}, 2001);
    store_->add_score(Score{ben, 1, 300, 0, 300}, 2002);
    // Lifted again: later scores are plain.
    store_->set_accommodations(ana, Accommodations{});
    store_->add_score(Score{ana, 2, 50, 0, 50}, 2003);
    store_->set_accommodations(ana, Accommodations{9, false, true});
    EXPECT_EQ(store_->accommodations(ana).game_speed, Accommodations::SPEED_STEPS - 1);

    std::vector<bool> marks;
    for (const ExportedScore& e : store_->export_scores(school_))
        marks.push_back(e.score.accommodated);
    EXPECT_EQ(marks, (std::vector<bool>{false, true, false, false}));
    for (const PupilSummary& p : store_->class_summary(class_)) {
        if (p.user.id == ana) {
            EXPECT_EQ(p.best[0], 210);
            EXPECT_TRUE(p.best_accommodated[0]) << "the best of level 1 was eased";
            EXPECT_FALSE(p.best_accommodated[1]);
            EXPECT_TRUE(p.accommodations.read_aloud);
        } else {
            EXPECT_FALSE(p.best_accommodated[0]);
        }
    }
    // The pupils' board is the plain ranking, marks or not.
    const auto board = store_->leaderboard(school_, 1, 10);
    ASSERT_EQ(board.size(), 2u);
    EXPECT_EQ(board[0].username, "ben");
    EXPECT_EQ(board[1].total_score, 210);
}

// The back end's name becomes the end of the test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return test::backend_name(info.param); });

}  // namespace
}  // namespace portal
