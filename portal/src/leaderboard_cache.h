// Each school's leaderboards as last read from the store, kept for a moment: a classroom asks for
// the same board many times a second, and the board changes only when a score is posted.
#pragma once

#include <chrono>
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
    std::string json;  // the leaderboard answer's body
};

class LeaderboardCache {
public:
    explicit LeaderboardCache(std::chrono::milliseconds max_age) : max_age_(max_age) {}

    // The school's board for the level: the one kept when it was read less than max_age ago,
    // else a new one from `read` (kept unless a score of that board was posted meanwhile).
    std::shared_ptr<const Board> board(Id school_id, int level, const std::function<Board()>& read);
    // A score of this board was stored: the next request reads the store again.
    void drop(Id school_id, int level);
    // Scores went from many boards at once (old ones deleted): every board is read again.
    void drop_all();

private:
    using Steady = std::chrono::steady_clock;
    struct Entry {
        std::shared_ptr<const Board> board;
        Steady::time_point read_at;
        std::uint64_t posts = 0;  // scores stored for this board since the server started
    };

    const std::chrono::milliseconds max_age_;
    std::mutex mutex_;
    std::map<std::pair<Id, int>, Entry> entries_;
};

}  // namespace portal
