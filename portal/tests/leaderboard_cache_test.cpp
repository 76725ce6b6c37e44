// The leaderboards kept in the server: how long a board is kept, that a post goes into it, and
// that one read of the store serves everyone waiting for the same board.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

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

TEST(LeaderboardCacheTest, KeepsABoardUntilItIsDropped) {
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

std::string names_and_ranks(const std::vector<RankedScore>& rows) {
    std::string out;
    for (const RankedScore& r : rows) {
        out +=
            std::to_string(r.rank) + ":" + r.username + "=" + std::to_string(r.total_score) + " ";
    }
    return out;
}

Board board_of(std::vector<RankedScore> rows) {
    Board b{std::move(rows), ""};
    b.json = names_and_ranks(b.rows);
    return b;
}

TEST(LeaderboardCacheTest, APostGoesIntoTheKeptBoard) {
    struct Case {
        const char* what;
        std::string username;
        std::int64_t score;
        std::string board;  // after the post
    };
    const std::vector<Case> cases = {
        {"a better score moves its pupil up", "cy", 95, "1:cy=95 2:ana=90 3:ben=80 "},
        {"a lower score changes nothing", "ana", 10, "1:ana=90 2:ben=80 3:cy=70 "},
        {"an equal score is ranked with its tie, by name", "cy", 80, "1:ana=90 2:ben=80 2:cy=80 "},
        {"a new pupil high enough pushes the last off", "dan", 85, "1:ana=90 2:dan=85 3:ben=80 "},
        {"a new pupil too low is not shown", "eve", 60, "1:ana=90 2:ben=80 3:cy=70 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LeaderboardCache cache(milliseconds(3'600'000), 3, names_and_ranks);
        int reads = 0;
        const auto read = [&] {
            ++reads;
            return board_of({{1, "ana", 90}, {2, "ben", 80}, {3, "cy", 70}});
        };
        cache.board(1, 1, read);
        cache.record(1, 1, c.username, c.score);
        cache.record(2, 1, "zed", 1000);  // another school's post
        const auto after = cache.board(1, 1, read);
        EXPECT_EQ(names_and_ranks(after->rows), c.board);
        EXPECT_EQ(after->json, c.board);
        EXPECT_EQ(reads, 1);
    }
}

TEST(LeaderboardCacheTest, AScorePostedDuringAReadIsInTheBoardKept) {
    LeaderboardCache cache(milliseconds(3'600'000), 10, names_and_ranks);
    int reads = 0;
    const auto read_then_post = [&] {
        ++reads;
        Board b = board_of({{1, "ana", 50}});
        cache.record(1, 1, "ben", 70);  // stored after the read saw the store
        return b;
    };
    EXPECT_EQ(names_and_ranks(cache.board(1, 1, read_then_post)->rows), "1:ben=70 2:ana=50 ");
    EXPECT_EQ(names_and_ranks(cache.board(1, 1, read_then_post)->rows), "1:ben=70 2:ana=50 ");
    EXPECT_EQ(reads, 1);
}

// Posts change the board outside the cache's lock: posts at the same moment each make their
// own changed board, and none may be lost to another's; the answer bodies follow the rows.
TEST(LeaderboardCacheTest, PostsAtTheSameMomentAllGoIntoTheBoard) {
    const auto best_of = [](const std::vector<RankedScore>& rows) {
        return rows.empty() ? std::string() : rows.front().username;
    };
    LeaderboardCache cache(milliseconds(3'600'000), 100, names_and_ranks, best_of);
    cache.board(1, 1, [] { return board_of({}); });
    constexpr int POSTERS = 8;
    constexpr int POSTS = 50;
    std::vector<std::thread> posters;
    for (int p = 0; p < POSTERS; ++p) {
        posters.emplace_back([&, p] {
            for (int i = 0; i < POSTS; ++i) {
                cache.record(1, 1, "p" + std::to_string(p) + "-" + std::to_string(i),
                             p * POSTS + i);
            }
        });
    }
    for (std::thread& t : posters) t.join();
    const auto board = cache.board(1, 1, [] { return board_of({}); });
    ASSERT_EQ(board->rows.size(), 100u);
    EXPECT_EQ(board->rows.front().total_score, POSTERS * POSTS - 1);
    EXPECT_EQ(board->rows.back().total_score, POSTERS * POSTS - 100);
    EXPECT_EQ(board->json, names_and_ranks(board->rows));
    EXPECT_EQ(board->best, "p7-49");
}

TEST(LeaderboardCacheTest, OneReadServesEveryoneWaitingForTheSameBoard) {
    LeaderboardCache cache(milliseconds(3'600'000));
    std::atomic<int> reads = 0;
    const auto slow_read = [&] {
        ++reads;
        std::this_thread::sleep_for(milliseconds(100));
        return Board{{RankedScore{1, "read", reads.load()}}, "{}"};
    };
    std::vector<std::thread> askers;
    std::atomic<int> answered = 0;
    for (int i = 0; i < 16; ++i) {
        askers.emplace_back([&] {
            if (read_number(cache.board(1, 1, slow_read)) == 1) ++answered;
        });
    }
    for (std::thread& t : askers) t.join();
    EXPECT_EQ(reads.load(), 1);
    EXPECT_EQ(answered.load(), 16);

    // A read that fails leaves the next asker to read again.
    const auto failing = []() -> Board { throw std::runtime_error("the store is away"); };
    EXPECT_THROW(cache.board(2, 1, failing), std::runtime_error);
    EXPECT_EQ(read_number(cache.board(2, 1, slow_read)), 2);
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
