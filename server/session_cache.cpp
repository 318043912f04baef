/*
 * Finds take the lock shared and return copies, so a later clear does not touch a record already
 * handed out; remembering takes it alone.
 */
#include "session_cache.h"

namespace bolubo::leaderboard {

std::optional<SessionRecord> SessionCache::Find(const std::string& ticketHash) const {
    std::shared_lock lock(mutex_);
    auto it = sessions_.find(ticketHash);
    if (it == sessions_.end()) return std::nullopt;
    return it->second;
}

void SessionCache::Remember(const std::string& ticketHash, const SessionRecord& session) {
    std::unique_lock lock(mutex_);
    if (sessions_.size() >= capacity_) sessions_.clear();  // the database still has them all
    sessions_[ticketHash] = session;
}

}  // namespace bolubo::leaderboard
