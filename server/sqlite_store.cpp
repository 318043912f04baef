#include "sqlite_store.h"

#include <sqlite3.h>

#include "connection_pool.h"
#include "sqlite_connection.h"
#include "sqlite_group_commit.h"

namespace bolubo::leaderboard {
namespace {

using sqlite::Connection;
using sqlite::Connect;
using sqlite::Statement;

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
        writer_ = std::make_unique<sqlite::GroupCommit>(std::move(first));
        for (int i = 0; i < connections; ++i) readers_.Add(Connect(path));
    }

    std::optional<PlayerLogin> Login(const std::string& customIdHash, bool create,
                                     const std::function<std::string()>& newPlayerId, int64_t now) override {
        {
            auto c = readers_.Acquire();
            if (auto id = FindPlayer(*c, customIdHash)) return PlayerLogin{*id, false};
        }
        if (!create) return std::nullopt;
        std::optional<PlayerLogin> login;
        writer_->Run([&](Connection& c) {
            for (int attempt = 0; attempt < 8 && !login; ++attempt) {
                const std::string candidate = newPlayerId();
                Statement(c, kCreatePlayer).Bind(1, candidate).Bind(2, customIdHash).Bind(3, now).Run();
                if (sqlite3_changes(c.db) == 1) login = PlayerLogin{candidate, true};
                else if (auto id = FindPlayer(c, customIdHash)) login = PlayerLogin{*id, false};  // another login won
            }
            if (!login) throw StoreError("no free player id");
        });
        return login;
    }

    void AddSession(const std::string& ticketHash, const std::string& playerId, int64_t expiresAt) override {
        writer_->Run([&](Connection& c) {
            Statement(c, kAddSession).Bind(1, ticketHash).Bind(2, playerId).Bind(3, expiresAt).Run();
        });
    }

    std::optional<SessionRecord> FindSession(const std::string& ticketHash) override {
        auto c = readers_.Acquire();
        Statement s(*c, kFindSession);
        s.Bind(1, ticketHash);
        if (!s.Step()) return std::nullopt;
        return SessionRecord{s.Text(0), s.Int(1)};
    }

    void RemoveExpiredSessions(int64_t now) override {
        writer_->Run([&](Connection& c) { Statement(c, kRemoveExpired).Bind(1, now).Run(); });
    }

    void SetDisplayName(const std::string& playerId, const std::string& displayName) override {
        writer_->Run([&](Connection& c) { Statement(c, kSetName).Bind(1, playerId).Bind(2, displayName).Run(); });
    }

    std::vector<int64_t> UpdateStatistics(const std::string& playerId,
                                          const std::vector<StatisticUpdate>& updates) override {
        std::vector<int64_t> kept;
        writer_->Run([&](Connection& c) {
            kept.clear();
            for (const StatisticUpdate& u : updates) kept.push_back(Keep(c, playerId, u));
        });
        return kept;
    }

    std::vector<BoardRow> FetchBoard(const std::string& statistic, int64_t start, int count) override {
        auto c = readers_.Acquire();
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

    // The larger of the stored and the sent value; a rise takes the next reach number.
    static int64_t Keep(Connection& c, const std::string& playerId, const StatisticUpdate& u) {
        {
            Statement s(c, kStatistic);
            s.Bind(1, playerId).Bind(2, u.name);
            if (s.Step() && s.Int(0) >= u.value) return s.Int(0);
        }
        int64_t reached = 0;
        {
            Statement next(c, kNextReach);
            if (!next.Step()) throw StoreError("sqlite: the reach counter is missing");
            reached = next.Int(0);
            next.Run();
        }
        Statement(c, kKeepStatistic).Bind(1, playerId).Bind(2, u.name).Bind(3, u.value).Bind(4, reached).Run();
        return u.value;
    }

    std::unique_ptr<sqlite::GroupCommit> writer_;
    ConnectionPool<Connection> readers_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, int connections) {
    return std::make_unique<SqliteStore>(path, connections < 1 ? 1 : connections);
}

}  // namespace bolubo::leaderboard
