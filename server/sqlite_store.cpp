#include "sqlite_store.h"

#include <sqlite3.h>

#include <string_view>
#include <unordered_map>

#include "connection_pool.h"

namespace bolubo::leaderboard {
namespace {

constexpr int kBusyTimeoutMs = 5000;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
    player_id TEXT PRIMARY KEY,
    custom_id_hash TEXT NOT NULL UNIQUE,
    display_name TEXT,
    created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
    ticket_hash TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES players(player_id),
    expires_at INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS statistics (
    player_id TEXT NOT NULL REFERENCES players(player_id),
    name TEXT NOT NULL,
    value INTEGER NOT NULL,
    reached_seq INTEGER NOT NULL,
    PRIMARY KEY (player_id, name));
CREATE INDEX IF NOT EXISTS statistics_board ON statistics(name, value DESC, reached_seq);
CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT OR IGNORE INTO counters(name, value) VALUES ('reach', 0);
)sql";

constexpr const char* kFindPlayer = "SELECT player_id FROM players WHERE custom_id_hash = ?1";
constexpr const char* kCreatePlayer =
    "INSERT INTO players (player_id, custom_id_hash, display_name, created_at) VALUES (?1, ?2, NULL, ?3) "
    "ON CONFLICT DO NOTHING";
constexpr const char* kAddSession = "INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES (?1, ?2, ?3)";
constexpr const char* kFindSession = "SELECT player_id, expires_at FROM sessions WHERE ticket_hash = ?1";
constexpr const char* kRemoveExpired = "DELETE FROM sessions WHERE expires_at <= ?1";
constexpr const char* kSetName = "UPDATE players SET display_name = ?2 WHERE player_id = ?1";
constexpr const char* kStatistic = "SELECT value FROM statistics WHERE player_id = ?1 AND name = ?2";
constexpr const char* kNextReach = "UPDATE counters SET value = value + 1 WHERE name = 'reach' RETURNING value";
constexpr const char* kKeepStatistic =
    "INSERT INTO statistics (player_id, name, value, reached_seq) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, reached_seq = excluded.reached_seq";
constexpr const char* kBoard =
    "SELECT s.player_id, COALESCE(p.display_name, ''), s.value FROM statistics s "
    "JOIN players p ON p.player_id = s.player_id WHERE s.name = ?1 "
    "ORDER BY s.value DESC, s.reached_seq ASC LIMIT ?2 OFFSET ?3";

[[noreturn]] void Fail(sqlite3* db, std::string_view what) {
    throw StoreError("sqlite " + std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

struct Connection {
    sqlite3* db = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements;  // keyed by the SQL constants above

    ~Connection() {
        for (auto& [sql, statement] : statements) sqlite3_finalize(statement);
        sqlite3_close_v2(db);
    }

    void Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const std::string text = message ? message : sqlite3_errmsg(db);
            sqlite3_free(message);
            throw StoreError("sqlite: " + text);
        }
    }
};

// One run of a cached statement; resets it (and clears its bindings) when done.
class Statement {
public:
    Statement(Connection& c, const char* sql) : db_(c.db) {
        auto& slot = c.statements[sql];
        if (!slot && sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &slot, nullptr) != SQLITE_OK)
            Fail(db_, "prepare");
        s_ = slot;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }

    Statement& Bind(int index, std::string_view text) {
        Check(sqlite3_bind_text(s_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& Bind(int index, int64_t value) {
        Check(sqlite3_bind_int64(s_, index, value));
        return *this;
    }
    // True while there is a row to read.
    bool Step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        Fail(db_, "step");
    }
    void Run() {
        while (Step()) {}
    }
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s_, column));
        return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(s_, column))) : std::string();
    }
    int64_t Int(int column) const { return sqlite3_column_int64(s_, column); }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) Fail(db_, "bind");
    }
    sqlite3* db_;
    sqlite3_stmt* s_ = nullptr;
};

// BEGIN IMMEDIATE takes the write lock up front, so a transaction never fails half-way on a
// lock upgrade; without Commit() it rolls back.
class WriteTransaction {
public:
    explicit WriteTransaction(Connection& c) : c_(c) { c_.Exec("BEGIN IMMEDIATE"); }
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    ~WriteTransaction() {
        if (!done_) sqlite3_exec(c_.db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void Commit() {
        c_.Exec("COMMIT");
        done_ = true;
    }

private:
    Connection& c_;
    bool done_ = false;
};

std::unique_ptr<Connection> Connect(const std::string& path) {
    auto c = std::make_unique<Connection>();
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr) != SQLITE_OK) Fail(c->db, "open");
    sqlite3_extended_result_codes(c->db, 1);
    sqlite3_busy_timeout(c->db, kBusyTimeoutMs);
    // FULL: a commit is on disk before the answer goes out, even if the machine loses power.
    c->Exec("PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
    return c;
}

class SqliteStore : public Store {
public:
    SqliteStore(const std::string& path, int connections) {
        auto first = Connect(path);
        std::string mode;
        char* message = nullptr;
        sqlite3_exec(first->db, "PRAGMA journal_mode = WAL", [](void* out, int, char** values, char**) {
            if (values[0]) *static_cast<std::string*>(out) = values[0];
            return 0;
        }, &mode, &message);
        sqlite3_free(message);
        if (mode != "wal") throw StoreError("sqlite: the database cannot use WAL mode");
        first->Exec(kSchema);
        pool_.Add(std::move(first));
        for (int i = 1; i < connections; ++i) pool_.Add(Connect(path));
    }

    std::optional<PlayerLogin> Login(const std::string& customIdHash, bool create,
                                     const std::function<std::string()>& newPlayerId, int64_t now) override {
        auto c = pool_.Acquire();
        if (auto id = FindPlayer(*c, customIdHash)) return PlayerLogin{*id, false};
        if (!create) return std::nullopt;
        WriteTransaction tx(*c);
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::string candidate = newPlayerId();
            {
                Statement insert(*c, kCreatePlayer);
                insert.Bind(1, candidate).Bind(2, customIdHash).Bind(3, now).Run();
            }
            if (sqlite3_changes(c->db) == 1) {
                tx.Commit();
                return PlayerLogin{candidate, true};
            }
            if (auto id = FindPlayer(*c, customIdHash)) return PlayerLogin{*id, false};  // another login won
        }
        throw StoreError("no free player id");
    }

    void AddSession(const std::string& ticketHash, const std::string& playerId, int64_t expiresAt) override {
        auto c = pool_.Acquire();
        Statement(*c, kAddSession).Bind(1, ticketHash).Bind(2, playerId).Bind(3, expiresAt).Run();
    }

    std::optional<SessionRecord> FindSession(const std::string& ticketHash) override {
        auto c = pool_.Acquire();
        Statement s(*c, kFindSession);
        s.Bind(1, ticketHash);
        if (!s.Step()) return std::nullopt;
        return SessionRecord{s.Text(0), s.Int(1)};
    }

    void RemoveExpiredSessions(int64_t now) override {
        auto c = pool_.Acquire();
        Statement(*c, kRemoveExpired).Bind(1, now).Run();
    }

    void SetDisplayName(const std::string& playerId, const std::string& displayName) override {
        auto c = pool_.Acquire();
        Statement(*c, kSetName).Bind(1, playerId).Bind(2, displayName).Run();
    }

    std::vector<int64_t> UpdateStatistics(const std::string& playerId,
                                          const std::vector<StatisticUpdate>& updates) override {
        auto c = pool_.Acquire();
        std::vector<int64_t> kept;
        WriteTransaction tx(*c);
        for (const StatisticUpdate& u : updates) {
            std::optional<int64_t> stored;
            {
                Statement s(*c, kStatistic);
                s.Bind(1, playerId).Bind(2, u.name);
                if (s.Step()) stored = s.Int(0);
            }
            if (stored && *stored >= u.value) {
                kept.push_back(*stored);
                continue;
            }
            int64_t reached = 0;
            {
                Statement next(*c, kNextReach);
                if (!next.Step()) throw StoreError("sqlite: the reach counter is missing");
                reached = next.Int(0);
                next.Run();
            }
            Statement(*c, kKeepStatistic).Bind(1, playerId).Bind(2, u.name).Bind(3, u.value).Bind(4, reached).Run();
            kept.push_back(u.value);
        }
        tx.Commit();
        return kept;
    }

    std::vector<BoardRow> FetchBoard(const std::string& statistic, int64_t start, int count) override {
        auto c = pool_.Acquire();
        Statement s(*c, kBoard);
        s.Bind(1, statistic).Bind(2, static_cast<int64_t>(count)).Bind(3, start);
        std::vector<BoardRow> rows;
        while (s.Step()) rows.push_back({s.Text(0), s.Text(1), s.Int(2)});
        return rows;
    }

private:
    static std::optional<std::string> FindPlayer(Connection& c, const std::string& customIdHash) {
        Statement s(c, kFindPlayer);
        s.Bind(1, customIdHash);
        if (!s.Step()) return std::nullopt;
        return s.Text(0);
    }

    ConnectionPool<Connection> pool_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, int connections) {
    return std::make_unique<SqliteStore>(path, connections < 1 ? 1 : connections);
}

}  // namespace bolubo::leaderboard
