#include "postgres_store.h"

#include <libpq-fe.h>

#include <array>
#include <charconv>
#include <set>
#include <string_view>

#include "connection_pool.h"

namespace bolubo::leaderboard {
namespace {

constexpr const char* kSchema = R"sql(
SELECT pg_advisory_lock(826457001);
CREATE TABLE IF NOT EXISTS players (
    player_id TEXT PRIMARY KEY,
    custom_id_hash TEXT NOT NULL UNIQUE,
    display_name TEXT,
    created_at BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS sessions (
    ticket_hash TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES players(player_id),
    expires_at BIGINT NOT NULL);
CREATE INDEX IF NOT EXISTS sessions_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS statistics (
    player_id TEXT NOT NULL REFERENCES players(player_id),
    name TEXT NOT NULL,
    value BIGINT NOT NULL,
    reached_seq BIGINT NOT NULL,
    PRIMARY KEY (player_id, name));
CREATE INDEX IF NOT EXISTS statistics_board ON statistics(name, value DESC, reached_seq);
CREATE SEQUENCE IF NOT EXISTS statistic_reach_seq;
SELECT pg_advisory_unlock(826457001);
)sql";

struct Sql {
    const char* name;  // the prepared statement's name
    const char* text;
    int parameters;
};

constexpr Sql kFindPlayer{"find_player", "SELECT player_id FROM players WHERE custom_id_hash = $1", 1};
constexpr Sql kCreatePlayer{"create_player",
    "INSERT INTO players (player_id, custom_id_hash, display_name, created_at) VALUES ($1, $2, NULL, $3) "
    "ON CONFLICT DO NOTHING RETURNING player_id", 3};
constexpr Sql kAddSession{"add_session",
    "INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES ($1, $2, $3)", 3};
constexpr Sql kFindSession{"find_session", "SELECT player_id, expires_at FROM sessions WHERE ticket_hash = $1", 1};
constexpr Sql kRemoveExpired{"remove_expired", "DELETE FROM sessions WHERE expires_at <= $1", 1};
constexpr Sql kSetName{"set_name", "UPDATE players SET display_name = $2 WHERE player_id = $1", 2};
// One statement keeps the best value and answers it: the upsert's row when it rose, else the
// stored one. Concurrent updates of one player serialise on the row lock.
constexpr Sql kKeepStatistic{"keep_statistic",
    "WITH up AS ("
    " INSERT INTO statistics (player_id, name, value, reached_seq)"
    " VALUES ($1, $2, $3, nextval('statistic_reach_seq'))"
    " ON CONFLICT (player_id, name) DO UPDATE SET value = EXCLUDED.value, reached_seq = EXCLUDED.reached_seq"
    " WHERE statistics.value < EXCLUDED.value RETURNING value)"
    " SELECT value FROM up UNION ALL"
    " SELECT value FROM statistics WHERE player_id = $1 AND name = $2 AND NOT EXISTS (SELECT 1 FROM up)", 3};
constexpr Sql kStatistic{"statistic", "SELECT value FROM statistics WHERE player_id = $1 AND name = $2", 2};
constexpr Sql kBoard{"board",
    "SELECT s.player_id, COALESCE(p.display_name, ''), s.value FROM statistics s "
    "JOIN players p ON p.player_id = s.player_id WHERE s.name = $1 "
    "ORDER BY s.value DESC, s.reached_seq ASC LIMIT $2 OFFSET $3", 3};

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

int64_t ToInt(const char* text) {
    int64_t value = 0;
    const std::string_view s(text);
    if (std::from_chars(s.data(), s.data() + s.size(), value).ec != std::errc())
        throw StoreError("postgresql returned a value that is not an integer");
    return value;
}

struct Connection {
    PGconn* pg = nullptr;
    std::set<std::string_view> prepared;

    ~Connection() { PQfinish(pg); }

    // Only the primary message and the SQL state: the detail lines can quote stored values.
    [[noreturn]] void Fail(const PGresult* r) {
        std::string text = "postgresql";
        if (r) {
            if (const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE)) text += std::string(" ") + state;
            if (const char* primary = PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY)) text += std::string(": ") + primary;
        } else {
            text += ": " + std::string(PQerrorMessage(pg));
        }
        if (PQstatus(pg) != CONNECTION_OK) {  // reconnect for the next request; statements are gone
            PQreset(pg);
            prepared.clear();
            if (PQstatus(pg) == CONNECTION_OK) Configure();
        }
        throw StoreError(text);
    }

    void Configure() {
        PQsetClientEncoding(pg, "UTF8");
        Exec("SET statement_timeout = 5000; SET client_min_messages = warning");
    }

    void Exec(const char* text) {
        Result r(PQexec(pg, text), &PQclear);
        const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(r.get());
    }

    template <size_t N>
    Result Run(const Sql& sql, const std::array<std::string, N>& values) {
        static_assert(N > 0);
        if (!prepared.count(sql.name)) {
            Result p(PQprepare(pg, sql.name, sql.text, sql.parameters, nullptr), &PQclear);
            if (!p || PQresultStatus(p.get()) != PGRES_COMMAND_OK) Fail(p.get());
            prepared.insert(sql.name);
        }
        std::array<const char*, N> pointers{};
        for (size_t i = 0; i < N; ++i) pointers[i] = values[i].c_str();
        Result r(PQexecPrepared(pg, sql.name, static_cast<int>(N), pointers.data(), nullptr, nullptr, 0), &PQclear);
        const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(r.get());
        return r;
    }
};

std::unique_ptr<Connection> Connect(const std::string& url) {
    auto c = std::make_unique<Connection>();
    c->pg = PQconnectdb(url.c_str());
    if (!c->pg) throw StoreError("postgresql: out of memory");
    if (PQstatus(c->pg) != CONNECTION_OK) throw StoreError("postgresql: " + std::string(PQerrorMessage(c->pg)));
    c->Configure();
    return c;
}

class PostgresStore : public Store {
public:
    PostgresStore(const std::string& url, int connections) {
        auto first = Connect(url);
        first->Exec(kSchema);
        pool_.Add(std::move(first));
        for (int i = 1; i < connections; ++i) pool_.Add(Connect(url));
    }

    std::optional<PlayerLogin> Login(const std::string& customIdHash, bool create,
                                     const std::function<std::string()>& newPlayerId, int64_t now) override {
        auto c = pool_.Acquire();
        if (auto id = FindPlayer(*c, customIdHash)) return PlayerLogin{*id, false};
        if (!create) return std::nullopt;
        for (int attempt = 0; attempt < 8; ++attempt) {
            const std::string candidate = newPlayerId();
            Result r = c->Run(kCreatePlayer, std::array{candidate, customIdHash, std::to_string(now)});
            if (PQntuples(r.get()) == 1) return PlayerLogin{candidate, true};
            if (auto id = FindPlayer(*c, customIdHash)) return PlayerLogin{*id, false};  // another login won
        }
        throw StoreError("no free player id");
    }

    void AddSession(const std::string& ticketHash, const std::string& playerId, int64_t expiresAt) override {
        auto c = pool_.Acquire();
        c->Run(kAddSession, std::array{ticketHash, playerId, std::to_string(expiresAt)});
    }

    std::optional<SessionRecord> FindSession(const std::string& ticketHash) override {
        auto c = pool_.Acquire();
        Result r = c->Run(kFindSession, std::array{ticketHash});
        if (PQntuples(r.get()) != 1) return std::nullopt;
        return SessionRecord{PQgetvalue(r.get(), 0, 0), ToInt(PQgetvalue(r.get(), 0, 1))};
    }

    void RemoveExpiredSessions(int64_t now) override {
        auto c = pool_.Acquire();
        c->Run(kRemoveExpired, std::array{std::to_string(now)});
    }

    void SetDisplayName(const std::string& playerId, const std::string& displayName) override {
        auto c = pool_.Acquire();
        c->Run(kSetName, std::array{playerId, displayName});
    }

    std::vector<int64_t> UpdateStatistics(const std::string& playerId,
                                          const std::vector<StatisticUpdate>& updates) override {
        auto c = pool_.Acquire();
        const bool together = updates.size() > 1;
        if (together) c->Exec("BEGIN");
        try {
            std::vector<int64_t> kept;
            for (const StatisticUpdate& u : updates) {
                Result r = c->Run(kKeepStatistic, std::array{playerId, u.name, std::to_string(u.value)});
                // A row created by a concurrent first update is not in this statement's snapshot.
                if (PQntuples(r.get()) == 0) r = c->Run(kStatistic, std::array{playerId, u.name});
                if (PQntuples(r.get()) == 0) throw StoreError("postgresql: the statistic was not kept");
                kept.push_back(ToInt(PQgetvalue(r.get(), 0, 0)));
            }
            if (together) c->Exec("COMMIT");
            return kept;
        } catch (...) {
            if (together && PQstatus(c->pg) == CONNECTION_OK) {
                Result r(PQexec(c->pg, "ROLLBACK"), &PQclear);
            }
            throw;
        }
    }

    std::vector<BoardRow> FetchBoard(const std::string& statistic, int64_t start, int count) override {
        auto c = pool_.Acquire();
        Result r = c->Run(kBoard, std::array{statistic, std::to_string(count), std::to_string(start)});
        std::vector<BoardRow> rows;
        const int n = PQntuples(r.get());
        rows.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            rows.push_back({PQgetvalue(r.get(), i, 0), PQgetvalue(r.get(), i, 1), ToInt(PQgetvalue(r.get(), i, 2))});
        return rows;
    }

private:
    static std::optional<std::string> FindPlayer(Connection& c, const std::string& customIdHash) {
        Result r = c.Run(kFindPlayer, std::array{customIdHash});
        if (PQntuples(r.get()) != 1) return std::nullopt;
        return std::string(PQgetvalue(r.get(), 0, 0));
    }

    ConnectionPool<Connection> pool_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections) {
    return std::make_unique<PostgresStore>(url, connections < 1 ? 1 : connections);
}

}  // namespace bolubo::leaderboard
