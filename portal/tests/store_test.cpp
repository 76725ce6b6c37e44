// The store, on both back ends: the schema's versions, accounts, level permissions, sessions,
// failed logins and the score queries behind the game's answers.
#include <gtest/gtest.h>

#include "portal_test_support.h"
#include "store.h"

namespace portal {
namespace {

using test::Backend;

class StoreTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        std::string skip;
        address_ = test::database_address(GetParam(), dir_, skip);
        if (!address_) GTEST_SKIP() << skip;
        store_ = open_store(*address_);
        school_ = store_->create_school("Hillside", 1000);
        class_ = store_->create_class(school_, "5B");
    }

    Id pupil(const std::string& name, std::optional<Id> school = std::nullopt) {
        return store_->create_user(
            NewUser{school.value_or(school_), class_, Role::Pupil, name, name, "hash"}, 1000);
    }

    test::TempDir dir_;
    std::optional<std::string> address_;
    std::unique_ptr<Store> store_;
    Id school_ = 0;
    Id class_ = 0;
};

TEST_P(StoreTest, SchemaIsVersionedAndMigratingAgainChangesNothing) {
    EXPECT_EQ(schema_version(store_->database()), newest_schema_version());
    pupil("ana");
    auto again = open_store(*address_);
    EXPECT_EQ(migrate(again->database()), newest_schema_version());
    EXPECT_TRUE(again->find_user("ana"));
}

TEST_P(StoreTest, AnOlderSchemaIsBroughtUpToDateWithItsData) {
    test::TempDir other;
    std::string skip;
    const auto address = test::database_address(GetParam(), other, skip);
    ASSERT_TRUE(address);
    auto db = open_database(*address);
    ASSERT_EQ(migrate(*db, 1), 1);
    db->with_connection([](Connection& c) {
        c.query("INSERT INTO schools (name, created_at) VALUES ('Old', 1)");
        c.query(
            "INSERT INTO users (school_id, role, username, display_name, password_hash, "
            "created_at) VALUES (1, 'pupil', 'ana', 'Ana', 'h', 1)");
        c.query(
            "INSERT INTO sessions (token_hash, user_id, created_at, expires_at) "
            "VALUES ('t', 1, 1, 99)");
    });
    EXPECT_EQ(migrate(*db), newest_schema_version());
    Store store(std::move(db));
    const auto session = store.session("t", 50);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->csrf, "");
    EXPECT_EQ(store.find_user("ana")->display_name, "Ana");
}

TEST_P(StoreTest, UserNamesAreUniqueWithoutRegardToCase) {
    const Id ana = pupil("Ana");
    EXPECT_THROW(pupil("ana"), ConflictError);
    const auto found = store_->find_user("Ana");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->id, ana);
    EXPECT_EQ(found->class_id, class_);
    EXPECT_EQ(found->role, Role::Pupil);
    EXPECT_FALSE(store_->find_user("ana' OR '1'='1"));
    EXPECT_THROW(store_->create_school("Hillside", 1), ConflictError);
}

TEST_P(StoreTest, LevelsDefaultToTheFourGameLevelsAndFollowThePupilOrClass) {
    const Id ana = pupil("ana");
    const Id ben = pupil("ben");
    const auto fresh = store_->levels(ana);
    for (int level = 1; level <= 8; ++level) EXPECT_EQ(fresh[level - 1], level <= 4) << level;

    store_->set_level(ana, 3, false);
    store_->set_level(ana, 6, true);
    EXPECT_FALSE(store_->levels(ana)[2]);
    EXPECT_TRUE(store_->levels(ana)[5]);
    EXPECT_TRUE(store_->levels(ben)[2]);

    EXPECT_EQ(store_->set_level_for_class(class_, 2, false), 2);
    EXPECT_FALSE(store_->levels(ana)[1]);
    EXPECT_FALSE(store_->levels(ben)[1]);
    EXPECT_EQ(store_->set_level_for_class(class_, 3, true), 2);
    EXPECT_TRUE(store_->levels(ana)[2]);
}

TEST_P(StoreTest, SessionsExpireAndEndWithAPasswordChange) {
    const Id ana = pupil("ana");
    store_->create_session("h1", ana, 100, 200);
    store_->create_session("h2", ana, 100, 300);
    EXPECT_EQ(store_->session_user("h1", 199), ana);
    EXPECT_FALSE(store_->session_user("h1", 200));
    EXPECT_FALSE(store_->session_user("nope", 150));

    store_->end_session("h2");
    EXPECT_FALSE(store_->session_user("h2", 150));

    store_->create_session("h3", ana, 100, 300);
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
        store_->add_score(Score{user, level, run, coins, run + 10 * coins}, 2000);
    };
    post(ana, 1, 100, 0);
    post(ana, 1, 300, 2);  // 320, her best
    post(ben, 1, 320, 0);  // 320 too: shares the rank
    post(cat, 1, 50, 0);
    post(cat, 2, 999, 0);
    post(dan, 1, 9999, 0);  // another school

    const auto board = store_->leaderboard(school_, 1, 100);
    ASSERT_EQ(board.size(), 3u);
    EXPECT_EQ(board[0].username, "ana");
    EXPECT_EQ(board[0].rank, 1);
    EXPECT_EQ(board[0].total_score, 320);
    EXPECT_EQ(board[1].username, "ben");
    EXPECT_EQ(board[1].rank, 1);
    EXPECT_EQ(board[2].username, "cat");
    EXPECT_EQ(board[2].rank, 3);
    EXPECT_EQ(store_->leaderboard(school_, 1, 2).size(), 2u);
    EXPECT_TRUE(store_->leaderboard(school_, 3, 100).empty());

    EXPECT_EQ(store_->school_best(school_, 2)->username, "cat");
    EXPECT_FALSE(store_->school_best(school_, 4));
    EXPECT_EQ(store_->school_best(other_school, 1)->total_score, 9999);

    const auto bests = store_->bests_of(cat);
    ASSERT_EQ(bests.size(), 2u);
    EXPECT_EQ(bests[0].level, 2);
    EXPECT_EQ(bests[0].total_score, 999);
    EXPECT_EQ(bests[1].level, 1);

    const auto exported = store_->export_scores(school_);
    ASSERT_EQ(exported.size(), 5u);
    EXPECT_EQ(exported[1].username, "ana");
    EXPECT_EQ(exported[1].class_name, "5B");
    EXPECT_EQ(exported[1].score.total_score, 320);
    EXPECT_EQ(exported[1].created_at, 2000);
}

TEST_P(StoreTest, TheSchemaItselfRefusesAnImpossibleScore) {
    const Id ana = pupil("ana");
    EXPECT_THROW(store_->add_score(Score{ana, 5, 1, 0, 1}, 1), StoreError);
    EXPECT_THROW(store_->add_score(Score{ana, 1, 1, 1, 12}, 1), StoreError);
    EXPECT_THROW(store_->add_score(Score{ana, 1, -1, 0, -1}, 1), StoreError);
    EXPECT_TRUE(store_->scores_of(ana).empty());
}

TEST(SqliteStoreTest, CommitsReachTheDiskBeforeTheyReturn) {
    test::TempDir dir;
    const auto store = open_store(dir.file("portal.sqlite"));
    store->database().with_connection([](Connection& c) {
        EXPECT_EQ(c.query("PRAGMA journal_mode").at(0).text(0), "wal");
        EXPECT_EQ(c.query("PRAGMA synchronous").at(0).integer(0), 2);  // FULL
    });
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto& info) { return test::backend_name(info.param); });

}  // namespace
}  // namespace portal
