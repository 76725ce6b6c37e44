// The leaderboards kept in the server: how long a board is kept, and that a post drops it.
#include <gtest/gtest.h>

#include <thread>

#include "leaderboard_cache.h"

namespace portal {
namespace {

using std::chrono::milliseconds;

// A board whose only row tells which read of the store made it.
struct CountingStore {
    int reads = 0;
    std::function<Board()> reader() {
        return [this] {
            ++reads;
            return Board{{RankedScore{1, "read", reads}}, "{}"};
        };
    }
};

std::int64_t read_number(const std::shared_ptr<const Board>& board) {
    return board->rows.at(0).total_score;
}

TEST(LeaderboardCacheTest, KeepsABoardUntilAPostOfItsSchoolAndLevel) {
    LeaderboardCache cache(milliseconds(3'600'000));
    CountingStore store;
    EXPECT_EQ(read_number(cache.board(1, 1, store.reader())), 1);
    EXPECT_EQ(read_number(cache.board(1, 1, store.reader())), 1);
    EXPECT_EQ(read_number(cache.board(1, 2, store.reader())), 2);  // another level
    EXPECT_EQ(read_number(cache.board(2, 1, store.reader())), 3);  // another school

    cache.drop(1, 1);
    EXPECT_EQ(read_number(cache.board(1, 1, store.reader())), 4);
    EXPECT_EQ(read_number(cache.board(1, 2, store.reader())), 2);
    EXPECT_EQ(read_number(cache.board(2, 1, store.reader())), 3);
}

TEST(LeaderboardCacheTest, ABoardReadWhileAScoreWasPostedIsNotKept) {
    LeaderboardCache cache(milliseconds(3'600'000));
    CountingStore store;
    const auto read_then_post = [&] {
        Board b = store.reader()();
        cache.drop(1, 1);  // the post lands after the read saw the store
        return b;
    };
    EXPECT_EQ(read_number(cache.board(1, 1, read_then_post)), 1);
    EXPECT_EQ(read_number(cache.board(1, 1, store.reader())), 2);
    EXPECT_EQ(read_number(cache.board(1, 1, store.reader())), 2);
}

TEST(LeaderboardCacheTest, KeepsABoardNoLongerThanItsAge) {
    CountingStore store;
    LeaderboardCache never(milliseconds(0));
    EXPECT_EQ(read_number(never.board(1, 1, store.reader())), 1);
    EXPECT_EQ(read_number(never.board(1, 1, store.reader())), 2);

    LeaderboardCache brief(milliseconds(20));
    EXPECT_EQ(read_number(brief.board(1, 1, store.reader())), 3);
    std::this_thread::sleep_for(milliseconds(40));
    EXPECT_EQ(read_number(brief.board(1, 1, store.reader())), 4);
}

}  // namespace
}  // namespace portal
