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

class DeviceRecords;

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

struct SessionGrant {
    std::string ticketHash;
    int64_t expiresAt = 0;
};

// A player's place on a board: higher value first, then whoever reached it first.
struct BoardKey {
    int64_t value = 0;
    int64_t reachedSeq = 0;
};

struct BoardRow {
    std::string playerId;
    std::string displayName;  // empty when never set
    int64_t value = 0;
    int64_t reachedSeq = 0;  // orders players of equal value: the earlier reach comes first
};

class Store {
public:
    virtual ~Store() = default;

    // The player whose custom id has this digest, with the session added for them. When there is
    // none and create is set, a new player is made with an id from newPlayerId (asked again if
    // that id is taken); otherwise nothing. The account and its session are kept together or not
    // at all. Two logins racing to create the same account get one account: one is "created".
    virtual std::optional<PlayerLogin> Login(const std::string& customIdHash, bool create,
                                             const std::function<std::string()>& newPlayerId, int64_t now,
                                             const SessionGrant& session) = 0;

    virtual void AddSession(const std::string& ticketHash, const std::string& playerId, int64_t expiresAt) = 0;
    virtual std::optional<SessionRecord> FindSession(const std::string& ticketHash) = 0;
    // Deletes at most `limit` sessions that expired by `now`, in one short transaction; returns
    // how many went. Callers repeat while it returns `limit`.
    virtual int RemoveExpiredSessions(int64_t now, int limit = 1000) = 0;

    // False, and nothing changed, when another player holds a name with the same look-alike
    // skeleton.
    virtual bool SetDisplayName(const std::string& playerId, const std::string& displayName,
                                const std::string& skeleton) = 0;

    // Keeps, per statistic, the larger of the stored and the given value; a value that rises
    // records when it was reached, which orders ties. Returns the kept values, in order.
    virtual std::vector<int64_t> UpdateStatistics(const std::string& playerId,
                                                  const std::vector<StatisticUpdate>& updates) = 0;

    // The same, for updates that come with the replay that reached them: the replay's digest is
    // recorded with them in one transaction, and nothing is kept (nullopt) when any player's
    // update has used that replay already.
    virtual std::optional<std::vector<int64_t>> UpdateVerifiedStatistics(const std::string& playerId,
                                                                         const std::vector<StatisticUpdate>& updates,
                                                                         const std::string& replayDigest) = 0;

    // Rows of a statistic from a 0-based position: higher value first, then who reached it first.
    // Any depth costs about the same: deep positions are found from a rank index.
    virtual std::vector<BoardRow> FetchBoard(const std::string& statistic, int64_t start, int count) = 0;
    // The player's row of a board as stored now; nothing when the player has no value there.
    virtual std::optional<BoardRow> FindBoardRow(const std::string& statistic, const std::string& playerId) = 0;
    // The player's place on a board as this process knows it from memory, without asking the
    // database (it may lag other processes' updates); nothing when not known.
    virtual std::optional<BoardKey> KnownKey(const std::string& statistic, const std::string& playerId);

    // Save transfers and purchases, in the same database (device_records.h). A store that keeps
    // none throws StoreError.
    virtual DeviceRecords& Devices();
};

struct DatabaseOptions {
    // PostgreSQL's password; when empty libpq takes PGPASSWORD or its password file.
    std::string password;
    double connectSeconds = 5;
    double statementSeconds = 5;  // a database call that takes longer fails (503) and is cancelled
    // Why connections were lost and when they came back; never holds the password.
    std::function<void(const std::string&)> log;
};

// "postgresql://…" or "postgres://…" opens PostgreSQL; anything else is a SQLite file path.
// Throws StoreError when the database cannot be opened or prepared.
std::unique_ptr<Store> OpenStore(const std::string& spec, int connections, const DatabaseOptions& options = {});
bool IsPostgresSpec(const std::string& spec);
// Whether a PostgreSQL address carries a password (which would show in the process list).
bool PostgresSpecHasPassword(const std::string& spec);

}  // namespace bolubo::leaderboard
