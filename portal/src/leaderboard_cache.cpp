#include "leaderboard_cache.h"

namespace portal {

std::shared_ptr<const Board> LeaderboardCache::board(Id school_id, int level,
                                                     const std::function<Board()>& read) {
    const auto key = std::make_pair(school_id, level);
    // The age counts from before the read, so a kept board never holds scores older than
    // max_age that the store had already replaced.
    const Steady::time_point now = Steady::now();
    std::uint64_t posts = 0;
    {
        const std::lock_guard lock(mutex_);
        const Entry& e = entries_[key];
        if (e.board && now - e.read_at < max_age_) return e.board;
        posts = e.posts;
    }
    auto fresh = std::make_shared<const Board>(read());
    const std::lock_guard lock(mutex_);
    Entry& e = entries_[key];
    // A score posted while this read ran may be missing from it: then it is answered once and
    // not kept.
    if (e.posts == posts && (!e.board || e.read_at < now)) {
        e.board = fresh;
        e.read_at = now;
    }
    return fresh;
}

void LeaderboardCache::drop(Id school_id, int level) {
    const std::lock_guard lock(mutex_);
    Entry& e = entries_[std::make_pair(school_id, level)];
    e.board.reset();
    ++e.posts;
}

void LeaderboardCache::drop_all() {
    const std::lock_guard lock(mutex_);
    for (auto& [key, e] : entries_) {
        e.board.reset();
        ++e.posts;
    }
}

}  // namespace portal
