#pragma once
// Where players, sessions and statistics live. One interface, two backends (SQLite, PostgreSQL);
// every method is safe to call from many threads at once and commits before it returns.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace bolubo::leaderboard {

// Storage could not do its work (unreachable, busy past its timeout, disk full). The request may
// be retried; nothing was half done.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PlayerLogin {
    std::string playerId;
    bool created = false;
};

struct SessionRecord {
    std::string playerId;
    int64_t expiresAt = 0;  // wall seconds
};

struct StatisticUpdate {
    std::string name;
    int64_t value = 0;
};

struct BoardRow {
    std::string playerId;
    std::string displayName;  // empty when never set
    int64_t value = 0;
};

class Store {
public:
    virtual ~Store() = default;

    // The player whose custom id has this digest. When there is none and create is set, a new
    // player is made with an id from newPlayerId (asked again if that id is taken); otherwise
    // nothing. Two logins racing to create the same account get one account: one is "created".
    virtual std::optional<PlayerLogin> Login(const std::string& customIdHash, bool create,
                                             const std::function<std::string()>& newPlayerId,
                                             int64_t now) = 0;

    virtual void AddSession(const std::string& ticketHash, const std::string& playerId, int64_t expiresAt) = 0;
    virtual std::optional<SessionRecord> FindSession(const std::string& ticketHash) = 0;
    virtual void RemoveExpiredSessions(int64_t now) = 0;

    virtual void SetDisplayName(const std::string& playerId, const std::string& displayName) = 0;

    // Keeps, per statistic, the larger of the stored and the given value; a value that rises
    // records when it was reached, which orders ties. Returns the kept values, in order.
    virtual std::vector<int64_t> UpdateStatistics(const std::string& playerId,
                                                  const std::vector<StatisticUpdate>& updates) = 0;

    // Rows of a statistic from a 0-based position: higher value first, then who reached it first.
    virtual std::vector<BoardRow> FetchBoard(const std::string& statistic, int64_t start, int count) = 0;
};

// "postgresql://…" or "postgres://…" opens PostgreSQL; anything else is a SQLite file path.
// Throws StoreError when the database cannot be opened or prepared.
std::unique_ptr<Store> OpenStore(const std::string& spec, int connections);
bool IsPostgresSpec(const std::string& spec);

}  // namespace bolubo::leaderboard
