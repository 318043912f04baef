#pragma once
// Recently seen sessions, so most requests skip the database lookup of their ticket. Tickets
// never change once issued, so a cached one is as good as the stored one until it expires.
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>

#include "store.h"

namespace bolubo::leaderboard {

class SessionCache {
public:
    explicit SessionCache(size_t capacity = 100'000) : capacity_(capacity) {}
    std::optional<SessionRecord> Find(const std::string& ticketHash) const;
    void Remember(const std::string& ticketHash, const SessionRecord& session);

private:
    const size_t capacity_;
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, SessionRecord> sessions_;
};

}  // namespace bolubo::leaderboard
