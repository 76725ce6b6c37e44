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

void SessionCache::keep(const std::string& token_hash, const User& user, const Session& session,
                        Seconds expires_at) {
    const std::lock_guard lock(mutex_);
    if (!listening_) return;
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
    entries_.erase(token_hash);
}

void SessionCache::forget_user(Id user_id) {
    const std::lock_guard lock(mutex_);
    std::erase_if(entries_, [&](const auto& e) { return e.second.found->first.id == user_id; });
}

void SessionCache::set_listening(bool listening) {
    const std::lock_guard lock(mutex_);
    listening_ = listening;
    entries_.clear();
}

}  // namespace portal
