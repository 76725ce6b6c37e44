#include "session_cache.h"

namespace portal {

std::optional<std::pair<User, Session>> SessionCache::find(const std::string& token_hash,
                                                           Seconds now) {
    std::shared_ptr<const std::pair<User, Session>> found;
    {
        const std::lock_guard lock(mutex_);
        const auto it = entries_.find(token_hash);
        if (it == entries_.end()) return std::nullopt;
        if (Steady::now() - it->second.kept_at >= max_age_ || it->second.expires_at <= now) {
            entries_.erase(it);
            return std::nullopt;
        }
        found = it->second.found;
    }
    return *found;
}

std::uint64_t SessionCache::mark() {
    const std::lock_guard lock(mutex_);
    return forgotten_;
}

void SessionCache::keep(const std::string& token_hash, const User& user, const Session& session,
                        Seconds expires_at, std::uint64_t mark) {
    const std::lock_guard lock(mutex_);
    if (!listening_ || mark != forgotten_) return;
    if (entries_.size() >= max_sessions_) {
        const Steady::time_point now = Steady::now();
        std::erase_if(entries_, [&](const auto& e) { return now - e.second.kept_at >= max_age_; });
        if (entries_.size() >= max_sessions_) return;
    }
    entries_.insert_or_assign(token_hash,
                              Entry{std::make_shared<const std::pair<User, Session>>(user, session),
                                    expires_at, Steady::now()});
}

void SessionCache::forget(const std::string& token_hash) {
    const std::lock_guard lock(mutex_);
    ++forgotten_;
    entries_.erase(token_hash);
}

void SessionCache::forget_user(Id user_id) {
    const std::lock_guard lock(mutex_);
    ++forgotten_;
    std::erase_if(entries_, [&](const auto& e) { return e.second.found->first.id == user_id; });
}

void SessionCache::follow(std::uint64_t epoch) {
    const std::lock_guard lock(mutex_);
    if (epoch <= epoch_) return;
    epoch_ = epoch;
    ++forgotten_;
    entries_.clear();
}

void SessionCache::set_listening(bool listening) {
    const std::lock_guard lock(mutex_);
    listening_ = listening;
    ++forgotten_;
    entries_.clear();
}

}  // namespace portal
