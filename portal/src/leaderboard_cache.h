// Each school's leaderboards as last read from the store, kept for a moment and kept up to date
// by the scores posted through this server: a classroom asks for the same board many times a
// second, and a post changes at most one row of it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "store.h"

namespace portal {

struct Board {
    std::vector<RankedScore> rows;
    std::string json;                  // the leaderboard answer's body
    std::string best = std::string();  // the school-best answer's body
};

class LeaderboardCache {
public:
    using Render = std::function<std::string(const std::vector<RankedScore>&)>;

    // A board is read again from the store once it is `max_age` old (scores stored by other
    // servers sharing the database are at most that late); it holds at most `rows` rows, and
    // `render` and `render_best` make its answers' bodies after a post changed it.
    explicit LeaderboardCache(std::chrono::milliseconds max_age, int rows = 100, Render render = {},
                              Render render_best = {})
        : max_age_(max_age),
          rows_(rows),
          render_(std::move(render)),
          render_best_(std::move(render_best)) {}

    // The school's board for the level: the one kept when it was read less than max_age ago,
    // else a new one from `read`. One read at a time per board: while it runs, the others get
    // the board kept before it, or wait for it when there is none.
    std::shared_ptr<const Board> board(Id school_id, int level, const std::function<Board()>& read);
    // A score was stored: the kept board takes it in (and so does a read running meanwhile). The
    // changed board is made outside the lock, so the requests reading the board never wait for
    // it.
    void record(Id school_id, int level, const std::string& username, std::int64_t total_score);
    // The board no longer holds (a pupil renamed or removed): the next request reads the store.
    void drop(Id school_id, int level);
    // Scores went from many boards at once (old ones deleted): every board is read again.
    void drop_all();

private:
    using Steady = std::chrono::steady_clock;
    struct Post {
        std::string username;
        std::int64_t total_score;
    };
    struct Entry {
        std::shared_ptr<const Board> board;
        Steady::time_point read_at;
        bool reading = false;
        std::vector<Post> posted_while_reading;
        bool dropped_while_reading = false;
    };

    // The board with the post taken in (the same board when the post changes nothing).
    std::shared_ptr<const Board> with(const std::shared_ptr<const Board>& board,
                                      const Post& post) const;

    const std::chrono::milliseconds max_age_;
    const int rows_;
    const Render render_;
    const Render render_best_;
    std::mutex mutex_;
    std::condition_variable read_done_;
    std::map<std::pair<Id, int>, Entry> entries_;
};

}  // namespace portal
