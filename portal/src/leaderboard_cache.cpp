#include "leaderboard_cache.h"

#include <algorithm>

namespace portal {

std::shared_ptr<const Board> LeaderboardCache::board(Id school_id, int level,
                                                     const std::function<Board()>& read) {
    const auto key = std::make_pair(school_id, level);
    std::unique_lock lock(mutex_);
    for (;;) {
        Entry& e = entries_[key];
        const Steady::time_point now = Steady::now();
        if (e.board && now - e.read_at < max_age_) return e.board;
        if (!e.reading) break;
        if (e.board) return e.board;  // being read again: the kept one meanwhile
        read_done_.wait(lock);
    }
    // The age counts from before the read, so a kept board never holds scores older than
    // max_age that the store had already replaced.
    const Steady::time_point started = Steady::now();
    entries_[key].reading = true;
    lock.unlock();
    std::shared_ptr<const Board> fresh;
    try {
        fresh = std::make_shared<const Board>(read());
    } catch (...) {
        lock.lock();
        Entry& e = entries_[key];
        e.reading = false;
        e.posted_while_reading.clear();
        e.dropped_while_reading = false;
        read_done_.notify_all();
        throw;
    }
    lock.lock();
    Entry& e = entries_[key];
    // A score posted while the read ran may be missing from it: taking it in again is harmless
    // when the read saw it (a pupil's best only grows).
    for (const Post& post : e.posted_while_reading) fresh = with(fresh, post);
    e.posted_while_reading.clear();
    e.reading = false;
    if (e.dropped_while_reading) {
        e.dropped_while_reading = false;
        e.board.reset();
    } else {
        e.board = fresh;
        e.read_at = started;
    }
    read_done_.notify_all();
    return fresh;
}

std::shared_ptr<const Board> LeaderboardCache::with(const std::shared_ptr<const Board>& board,
                                                    const Post& post) const {
    std::vector<RankedScore> rows = board->rows;
    const auto mine = std::find_if(rows.begin(), rows.end(), [&](const RankedScore& r) {
        return r.username == post.username;
    });
    if (mine != rows.end()) {
        if (mine->total_score >= post.total_score) return board;
        rows.erase(mine);
    }
    // Best first; equal scores by name, as the store orders them.
    const auto before = [](const RankedScore& a, const RankedScore& b) {
        return a.total_score != b.total_score ? a.total_score > b.total_score
                                              : a.username < b.username;
    };
    const RankedScore row{0, post.username, post.total_score};
    rows.insert(std::upper_bound(rows.begin(), rows.end(), row, before), row);
    if (static_cast<int>(rows.size()) > rows_) {
        if (rows.back().username == post.username) return board;  // not high enough to show
        rows.resize(static_cast<std::size_t>(rows_));
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const bool tie = i > 0 && rows[i - 1].total_score == rows[i].total_score;
        rows[i].rank = tie ? rows[i - 1].rank : static_cast<std::int64_t>(i) + 1;
    }
    auto changed = std::make_shared<Board>();
    changed->json = render_ ? render_(rows) : std::string();
    changed->best = render_best_ ? render_best_(rows) : std::string();
    changed->rows = std::move(rows);
    return changed;
}

void LeaderboardCache::record(Id school_id, int level, const std::string& username,
                              std::int64_t total_score) {
    const Post post{username, total_score};
    std::unique_lock lock(mutex_);
    // Entries are never erased, so the reference holds across the unlocked part.
    Entry& e = entries_[std::make_pair(school_id, level)];
    if (e.reading) e.posted_while_reading.push_back(post);
    for (;;) {
        const std::shared_ptr<const Board> kept = e.board;
        if (!kept) return;
        lock.unlock();
        std::shared_ptr<const Board> changed = with(kept, post);
        lock.lock();
        // Another post or a read replaced the board meanwhile: the post goes into that one
        // (taking it in twice is harmless, a pupil's best only grows).
        if (e.board == kept) {
            e.board = std::move(changed);
            return;
        }
    }
}

void LeaderboardCache::drop(Id school_id, int level) {
    const std::lock_guard lock(mutex_);
    Entry& e = entries_[std::make_pair(school_id, level)];
    e.board.reset();
    if (e.reading) e.dropped_while_reading = true;
}

void LeaderboardCache::drop_all() {
    const std::lock_guard lock(mutex_);
    for (auto& [key, e] : entries_) {
        e.board.reset();
        if (e.reading) e.dropped_while_reading = true;
    }
}

}  // namespace portal
