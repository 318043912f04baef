#include "postgres_store.h"

#include <libpq-fe.h>
#include <poll.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>
#include <thread>

#include "commit_queue.h"
#include "device_records.h"
#include "rank_index.h"

namespace bolubo::leaderboard {
namespace {

constexpr const char* kSchema = R"sql(
SELECT pg_advisory_lock(826457001);
CREATE TABLE IF NOT EXISTS players (
    player_id TEXT PRIMARY KEY,
    custom_id_hash TEXT NOT NULL UNIQUE,
    display_name TEXT,
    created_at BIGINT NOT NULL);
ALTER TABLE players ADD COLUMN IF NOT EXISTS name_skeleton TEXT;
CREATE UNIQUE INDEX IF NOT EXISTS players_name_skeleton ON players(name_skeleton);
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
CREATE INDEX IF NOT EXISTS statistics_reach ON statistics(name, reached_seq);
CREATE SEQUENCE IF NOT EXISTS statistic_reach_seq;
CREATE TABLE IF NOT EXISTS replays (
    digest TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES players(player_id));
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
constexpr Sql kRemoveExpired{"remove_expired",
    "DELETE FROM sessions WHERE ticket_hash IN "
    "(SELECT ticket_hash FROM sessions WHERE expires_at <= $1 LIMIT $2)", 2};
// The unique skeleton index makes the check and the change one step: a look-alike held by
// another player stops the update, and this returns no row.
constexpr Sql kSetName{"set_name",
    "UPDATE players SET display_name = $2, name_skeleton = $3 WHERE player_id = $1 AND NOT EXISTS "
    "(SELECT 1 FROM players o WHERE o.name_skeleton = $3 AND o.player_id <> $1) RETURNING 1", 3};
constexpr Sql kClaimReplay{"claim_replay",
    "INSERT INTO replays (digest, player_id) VALUES ($1, $2) ON CONFLICT DO NOTHING RETURNING 1", 2};
// One statement keeps the best value and answers it: the upsert's row when it rose, else the
// stored one. Concurrent updates of one player serialise on the row lock.
constexpr Sql kKeepStatistic{"keep_statistic",
    "WITH up AS ("
    " INSERT INTO statistics (player_id, name, value, reached_seq)"
    " VALUES ($1, $2, $3, nextval('statistic_reach_seq'))"
    " ON CONFLICT (player_id, name) DO UPDATE SET value = EXCLUDED.value, reached_seq = EXCLUDED.reached_seq"
    " WHERE statistics.value < EXCLUDED.value RETURNING value, reached_seq)"
    " SELECT value, reached_seq FROM up UNION ALL"
    " SELECT value, 0 FROM statistics WHERE player_id = $1 AND name = $2 AND NOT EXISTS (SELECT 1 FROM up)", 3};
// The same for many rows at once (no player and statistic twice), given as a JSON array of
// {n, p, s, v}: row number, player, statistic, value; answered by row number. The rows come as
// one JSON text rather than arrays so that the planner's estimate does not depend on the batch
// and the plan is made once, not for every batch. A kept value not raised is read by the
// subquery only for the rows that did not rise.
constexpr Sql kKeepStatistics{"keep_statistics",
    "WITH input AS (SELECT * FROM json_to_recordset($1::json) AS i(n INT, p TEXT, s TEXT, v BIGINT)),"
    " up AS ("
    " INSERT INTO statistics (player_id, name, value, reached_seq)"
    " SELECT p, s, v, nextval('statistic_reach_seq') FROM input"
    " ON CONFLICT (player_id, name) DO UPDATE SET value = EXCLUDED.value, reached_seq = EXCLUDED.reached_seq"
    " WHERE statistics.value < EXCLUDED.value RETURNING player_id, name, value, reached_seq)"
    " SELECT i.n, COALESCE(up.value, (SELECT t.value FROM statistics t WHERE t.player_id = i.p AND t.name = i.s)),"
    " COALESCE(up.reached_seq, 0) FROM input i LEFT JOIN up ON up.player_id = i.p AND up.name = i.s", 1};
constexpr Sql kStatistic{"statistic", "SELECT value, 0 FROM statistics WHERE player_id = $1 AND name = $2", 2};
constexpr Sql kBoard{"board",
    "SELECT s.player_id, COALESCE(p.display_name, ''), s.value, s.reached_seq FROM statistics s "
    "JOIN players p ON p.player_id = s.player_id WHERE s.name = $1 "
    "ORDER BY s.value DESC, s.reached_seq ASC LIMIT $2 OFFSET $3", 3};
constexpr Sql kBoardTies{"board_ties",
    "SELECT s.player_id, COALESCE(p.display_name, ''), s.value, s.reached_seq FROM statistics s "
    "JOIN players p ON p.player_id = s.player_id WHERE s.name = $1 AND s.value = $2 AND s.reached_seq >= $3 "
    "ORDER BY s.reached_seq ASC LIMIT $4", 4};
constexpr Sql kBoardBelow{"board_below",
    "SELECT s.player_id, COALESCE(p.display_name, ''), s.value, s.reached_seq FROM statistics s "
    "JOIN players p ON p.player_id = s.player_id WHERE s.name = $1 AND s.value < $2 "
    "ORDER BY s.value DESC, s.reached_seq ASC LIMIT $3", 3};
constexpr Sql kBoardRow{"board_row",
    "SELECT s.player_id, COALESCE(p.display_name, ''), s.value, s.reached_seq FROM statistics s "
    "JOIN players p ON p.player_id = s.player_id WHERE s.name = $1 AND s.player_id = $2", 2};
constexpr Sql kChangedSince{"changed_since",
    "SELECT player_id, value, reached_seq FROM statistics WHERE name = $1 AND reached_seq > $2 "
    "ORDER BY reached_seq LIMIT $3", 3};
constexpr Sql kStatisticNames{"statistic_names", "SELECT DISTINCT name FROM statistics", 0};

constexpr int64_t kOffsetDepth = 1000;
// Sequence numbers handed out this far below the highest seen may still be committing.
constexpr int64_t kReachMargin = 10'000;

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;
using SteadyClock = std::chrono::steady_clock;

int64_t ToInt(const char* text) {
    int64_t value = 0;
    const std::string_view s(text);
    if (std::from_chars(s.data(), s.data() + s.size(), value).ec != std::errc())
        throw StoreError("postgresql returned a value that is not an integer");
    return value;
}

// A board row from columns player id, name, value, reach number.
BoardRow Row(const Result& r, int i) {
    return {PQgetvalue(r.get(), i, 0), PQgetvalue(r.get(), i, 1), ToInt(PQgetvalue(r.get(), i, 2)),
            ToInt(PQgetvalue(r.get(), i, 3))};
}

std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// One connection, driven without blocking so that every call has a deadline on this side too:
// a database that stops answering costs a request its timeout, not a worker forever.
struct Connection {
    PGconn* pg = nullptr;
    std::set<std::string_view> prepared;
    bool broken = false;
    std::chrono::milliseconds timeout{5000};

    ~Connection() { PQfinish(pg); }

    [[noreturn]] void Fail(const PGresult* r, const std::string& what = {}) {
        std::string text = "postgresql";
        if (!what.empty()) text += ": " + what;
        const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
        const char* primary = r ? PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
        // Only the primary message and the SQL state: the detail lines can quote stored values.
        if (state) text += std::string(" ") + state;
        if (primary) text += std::string(": ") + primary;
        else if (what.empty()) text += ": " + OneLine(PQerrorMessage(pg));
        if (PQstatus(pg) != CONNECTION_OK) broken = true;
        throw StoreError(OneLine(text));
    }

    // Waits for the whole answer until the deadline; the last result is returned.
    Result Await() {
        const auto deadline = SteadyClock::now() + timeout;
        Result last(nullptr, &PQclear);
        while (true) {
            while (PQisBusy(pg)) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
                if (left.count() <= 0) {
                    broken = true;  // the answer may still come; this connection cannot be trusted with another
                    throw StoreError("postgresql: no answer within " + std::to_string(timeout.count()) + " ms");
                }
                pollfd p{PQsocket(pg), POLLIN, 0};
                if (poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) Fail(nullptr);
                if (!PQconsumeInput(pg)) Fail(nullptr);
            }
            PGresult* r = PQgetResult(pg);
            if (!r) break;
            last.reset(r);
        }
        return last;
    }

    Result Check(Result r) {
        const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) Fail(r.get());
        return r;
    }

    void Exec(const char* text) {
        if (!PQsendQuery(pg, text)) Fail(nullptr);
        Check(Await());
    }

    template <size_t N>
    Result Run(const Sql& sql, const std::array<std::string, N>& values) {
        if (!prepared.count(sql.name)) {
            if (!PQsendPrepare(pg, sql.name, sql.text, sql.parameters, nullptr)) Fail(nullptr);
            Check(Await());
            prepared.insert(sql.name);
        }
        std::array<const char*, N> pointers{};
        for (size_t i = 0; i < N; ++i) pointers[i] = values[i].c_str();
        if (!PQsendQueryPrepared(pg, sql.name, static_cast<int>(N), N ? pointers.data() : nullptr, nullptr, nullptr, 0))
            Fail(nullptr);
        return Check(Await());
    }
};

std::unique_ptr<Connection> Connect(const std::string& url, const DatabaseOptions& options) {
    const std::string connectTimeout = std::to_string(std::max(1, static_cast<int>(options.connectSeconds + 0.5)));
    std::vector<const char*> keys{"dbname", "connect_timeout", "keepalives_idle", "keepalives_interval",
                                  "keepalives_count"};
    std::vector<const char*> values{url.c_str(), connectTimeout.c_str(), "30", "10", "3"};
    if (!options.password.empty()) {
        keys.push_back("password");
        values.push_back(options.password.c_str());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    auto c = std::make_unique<Connection>();
    c->pg = PQconnectdbParams(keys.data(), values.data(), 1);
    if (!c->pg) throw StoreError("postgresql: out of memory");
    if (PQstatus(c->pg) != CONNECTION_OK) throw StoreError("postgresql: " + OneLine(PQerrorMessage(c->pg)));
    if (PQsetnonblocking(c->pg, 0) != 0) throw StoreError("postgresql: cannot set up the connection");
    c->timeout = std::chrono::milliseconds(static_cast<int64_t>(options.statementSeconds * 1000));
    PQsetClientEncoding(c->pg, "UTF8");
    // The server gives up on a statement a little before this side does.
    const std::string setup = "SET statement_timeout = " + std::to_string(std::max<int64_t>(1, c->timeout.count() - 100)) +
                              "; SET client_min_messages = warning";
    c->Exec(setup.c_str());
    return c;
}

// The connections, and a thread that replaces lost ones: a request never waits for a reconnect;
// while none is healthy, requests fail at once as storage unavailable.
class Pool {
public:
    Pool(std::string url, DatabaseOptions options, int size)
        : url_(std::move(url)), options_(std::move(options)), size_(size) {}
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        if (mender_.joinable()) mender_.join();
    }

    void Fill(std::unique_ptr<Connection> first) {
        free_.push_back(std::move(first));
        for (int i = 1; i < size_; ++i) free_.push_back(Connect(url_, options_));
        mender_ = std::thread([this] { Mend(); });
    }

    class Lease {
    public:
        Lease(Pool& pool, std::unique_ptr<Connection> c) : pool_(&pool), c_(std::move(c)) {}
        Lease(Lease&& o) noexcept = default;
        ~Lease() {
            if (c_) pool_->Return(std::move(c_));
        }
        Connection& operator*() const { return *c_; }
        Connection* operator->() const { return c_.get(); }

    private:
        Pool* pool_;
        std::unique_ptr<Connection> c_;
    };

    Lease Acquire() {
        std::unique_lock lock(mutex_);
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(static_cast<int64_t>(options_.statementSeconds * 1000));
        while (free_.empty()) {
            if (broken_ == size_) throw StoreError("postgresql is unreachable: " + lastFailure_);
            if (changed_.wait_until(lock, deadline) == std::cv_status::timeout && free_.empty())
                throw StoreError("no free database connection");
        }
        auto c = std::move(free_.back());
        free_.pop_back();
        return Lease(*this, std::move(c));
    }

private:
    void Return(std::unique_ptr<Connection> c) {
        {
            std::lock_guard lock(mutex_);
            if (c->broken || PQstatus(c->pg) != CONNECTION_OK) {
                const std::string reason = OneLine(PQerrorMessage(c->pg));
                lastFailure_ = reason.empty() ? "no answer in time" : reason;
                if (broken_++ == 0 && options_.log)
                    options_.log("postgresql connection lost (" + lastFailure_ + "); reconnecting in the background");
            } else {
                free_.push_back(std::move(c));
            }
        }
        changed_.notify_all();
    }

    void Mend() {
        std::unique_lock lock(mutex_);
        auto pause = std::chrono::milliseconds(200);
        while (!stopping_) {
            if (broken_ == 0) {
                changed_.wait(lock, [&] { return stopping_ || broken_ > 0; });
                pause = std::chrono::milliseconds(200);
                continue;
            }
            lock.unlock();
            std::unique_ptr<Connection> fresh;
            std::string failure;
            try {
                fresh = Connect(url_, options_);
            } catch (const StoreError& e) {
                failure = e.what();
            }
            lock.lock();
            if (fresh) {
                free_.push_back(std::move(fresh));
                if (--broken_ == 0 && options_.log) options_.log("postgresql connections are back");
                changed_.notify_all();
                continue;
            }
            lastFailure_ = failure;
            changed_.wait_for(lock, pause, [&] { return stopping_; });
            pause = std::min(pause * 2, std::chrono::milliseconds(5000));
        }
    }

    const std::string url_;
    const DatabaseOptions options_;
    const int size_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<Connection>> free_;
    int broken_ = 0;
    std::string lastFailure_;
    bool stopping_ = false;
    std::thread mender_;
};

// A plain score update as data, so that a batch of them can be written by one statement.
struct PlainUpdate {
    const std::string& playerId;
    const std::vector<StatisticUpdate>& updates;
    std::vector<std::pair<int64_t, int64_t>>& kept;  // (kept value, reach number or 0), filled in
};

// What a writer is handed: the work to run inside a transaction, and for a plain score update
// the same as data.
struct Write {
    std::function<void(Connection&)> work;
    const PlainUpdate* plain = nullptr;
};

// Updates from many request threads committed together: whoever finds the writer free takes every
// update waiting at that moment. The plain score updates among them (each player and statistic
// at most once) are written by one statement, its own transaction: one round trip and one WAL
// flush for all of them. The rest, or all of them when that statement is refused, go into one
// transaction a statement at a time; a refused update undoes only its own request: that batch
// then runs again with each update in its own savepoint. Each caller returns only after the
// commit that holds its work; a failed commit fails them all.
class GroupCommit {
public:
    GroupCommit(Pool& pool, std::chrono::milliseconds queueWait)
        : pool_(pool), queue_([this](const Queue::Batch& batch) { Execute(batch); }, kMaxBatch, queueWait,
                              "postgresql: the writer is stalled (a commit takes too long)") {}

    // Rethrows what the work threw, or the commit's failure; either way none of the work's
    // changes remain. Throws StoreError, having run nothing, when the writer did not take the
    // work within the queue wait.
    void Run(const Write& write) { queue_.Run(write); }

private:
    using Queue = CommitQueue<Write>;
    using Job = Queue::Job;

    static void FailAll(const std::vector<Job*>& batch, const std::exception_ptr& failure) {
        for (Job* j : batch)
            if (!j->error) j->error = failure;
    }

    static bool Usable(Connection& c) { return !c.broken && PQstatus(c.pg) == CONNECTION_OK; }

    void Execute(const std::vector<Job*>& batch) {
        std::vector<Job*> together, apart;
        std::set<std::pair<std::string_view, std::string_view>> keys;
        for (Job* j : batch) {
            const PlainUpdate* u = j->work->plain;
            std::vector<std::pair<std::string_view, std::string_view>> added;
            bool distinct = u != nullptr;
            for (size_t i = 0; distinct && i < u->updates.size(); ++i) {
                const std::pair<std::string_view, std::string_view> key{u->playerId, u->updates[i].name};
                distinct = keys.insert(key).second;
                if (distinct) added.push_back(key);
            }
            if (!distinct)
                for (const auto& key : added) keys.erase(key);
            (distinct ? together : apart).push_back(j);
        }
        std::vector<Job*>* pending = &together;
        try {
            auto c = pool_.Acquire();
            if (!together.empty() && !InOneStatement(*c, together)) apart.insert(apart.end(), together.begin(), together.end());
            pending = &apart;
            if (apart.empty()) return;
            try {
                if (!RunTogether(*c, apart)) RunApart(*c, apart);
            } catch (...) {
                if (Usable(*c)) {
                    try {
                        c->Exec("ROLLBACK");
                    } catch (...) {
                        c->broken = true;
                    }
                }
                throw;
            }
        } catch (...) {
            FailAll(*pending, std::current_exception());
            if (pending == &together) FailAll(apart, std::current_exception());
        }
    }

    // Plain updates written by one statement, which commits on its own. False, with nothing
    // kept, when the database refused it while the connection stayed up: the jobs then run the
    // slower way, which tells the refused one from the rest.
    static bool InOneStatement(Connection& c, const std::vector<Job*>& jobs) {
        nlohmann::json rows = nlohmann::json::array();
        for (Job* j : jobs) {
            const PlainUpdate& u = *j->work->plain;
            for (const StatisticUpdate& s : u.updates)
                rows.push_back({{"n", rows.size() + 1}, {"p", u.playerId}, {"s", s.name}, {"v", s.value}});
        }
        Result r(nullptr, &PQclear);
        try {
            r = c.Run(kKeepStatistics, std::array{rows.dump()});
        } catch (...) {
            if (Usable(c)) return false;
            FailAll(jobs, std::current_exception());  // committed or not, nobody can tell
            return true;
        }
        // By the number of the row sent: the kept value (none when the row is not in the
        // statement's snapshot) and the reach number (0 when the value did not rise).
        std::vector<std::pair<std::optional<int64_t>, int64_t>> answers(rows.size());
        for (int i = 0; i < PQntuples(r.get()); ++i) {
            const auto n = static_cast<size_t>(ToInt(PQgetvalue(r.get(), i, 0)));
            if (n >= 1 && n <= answers.size() && !PQgetisnull(r.get(), i, 1))
                answers[n - 1] = {ToInt(PQgetvalue(r.get(), i, 1)), ToInt(PQgetvalue(r.get(), i, 2))};
        }
        size_t first = 0;
        for (Job* j : jobs) {
            const PlainUpdate& u = *j->work->plain;
            u.kept.clear();
            try {
                for (size_t i = 0; i < u.updates.size(); ++i) {
                    auto [value, reach] = answers[first + i];
                    // Made by another transaction after this statement began: read it now.
                    if (!value) value = StoredValue(c, u.playerId, u.updates[i].name);
                    u.kept.emplace_back(*value, reach);
                }
            } catch (...) {
                j->error = std::current_exception();
            }
            first += u.updates.size();
        }
        return true;
    }

    static int64_t StoredValue(Connection& c, const std::string& playerId, const std::string& name) {
        Result r = c.Run(kStatistic, std::array{playerId, name});
        if (PQntuples(r.get()) == 0) throw StoreError("postgresql: the statistic was not kept");
        return ToInt(PQgetvalue(r.get(), 0, 0));
    }

    // Every job one after another in one transaction: a round trip per job.
    // False, with nothing kept, when a job was refused: the batch then runs again apart.
    static bool RunTogether(Connection& c, const std::vector<Job*>& batch) {
        c.Exec("BEGIN");
        for (Job* j : batch) {
            try {
                j->work->work(c);
            } catch (...) {
                if (batch.size() > 1 && Usable(c)) {
                    c.Exec("ROLLBACK");
                    return false;
                }
                j->error = std::current_exception();
                throw;  // alone in its batch, or the connection (and the transaction) is gone
            }
        }
        c.Exec("COMMIT");
        return true;
    }

    // Each job in its own savepoint, so a refused one undoes only itself.
    static void RunApart(Connection& c, const std::vector<Job*>& batch) {
        // Releasing one savepoint and making the next share a round trip.
        bool first = true;
        for (Job* j : batch) {
            c.Exec(first ? "BEGIN; SAVEPOINT job" : "RELEASE job; SAVEPOINT job");
            first = false;
            try {
                j->work->work(c);
            } catch (...) {
                j->error = std::current_exception();
                // Without the connection the transaction is gone, every job with it.
                if (!Usable(c)) throw;
                c.Exec("ROLLBACK TO job");
            }
        }
        c.Exec("RELEASE job; COMMIT");
    }

    static constexpr size_t kMaxBatch = 256;

    Pool& pool_;
    Queue queue_;
};

// SqlRunner on the pool: ?N parameters become $N, values go as text.
class PoolRunner : public SqlRunner {
public:
    explicit PoolRunner(Pool& pool, const DatabaseOptions& options) : pool_(pool), options_(options) {}

    void CreateTables(const char* schema) override {
        auto c = pool_.Acquire();
        c->timeout = std::chrono::milliseconds(60'000);
        c->Exec(("SELECT pg_advisory_lock(826457002);" + std::string(schema) + "SELECT pg_advisory_unlock(826457002);").c_str());
        c->timeout = std::chrono::milliseconds(static_cast<int64_t>(options_.statementSeconds * 1000));
    }
    SqlRows Read(const SqlText& sql, const std::vector<SqlValue>& values) override {
        auto c = pool_.Acquire();
        return RunOn(*c, sql, values);
    }
    void Write(const std::function<void(SqlSession&)>& work) override {
        auto c = pool_.Acquire();
        c->Exec("BEGIN");
        struct Session : SqlSession {
            Connection& c;
            explicit Session(Connection& connection) : c(connection) {}
            SqlRows Run(const SqlText& sql, const std::vector<SqlValue>& values) override { return RunOn(c, sql, values); }
        } session(*c);
        try {
            work(session);
            c->Exec("COMMIT");
        } catch (...) {
            if (!c->broken && PQstatus(c->pg) == CONNECTION_OK) {
                try {
                    c->Exec("ROLLBACK");
                } catch (...) {
                    c->broken = true;
                }
            }
            throw;
        }
    }

private:
    static SqlRows RunOn(Connection& c, const SqlText& sql, const std::vector<SqlValue>& values) {
        if (!c.prepared.count(sql.name)) {
            std::string text;
            for (const char* p = sql.text; *p; ++p) text.push_back(*p == '?' ? '$' : *p);
            if (!PQsendPrepare(c.pg, sql.name, text.c_str(), static_cast<int>(values.size()), nullptr)) c.Fail(nullptr);
            c.Check(c.Await());
            c.prepared.insert(sql.name);
        }
        std::vector<std::string> texts;
        for (const SqlValue& v : values)
            texts.push_back(std::holds_alternative<int64_t>(v) ? std::to_string(std::get<int64_t>(v)) : std::get<std::string>(v));
        std::vector<const char*> pointers;
        for (const std::string& t : texts) pointers.push_back(t.c_str());
        if (!PQsendQueryPrepared(c.pg, sql.name, static_cast<int>(pointers.size()), pointers.data(), nullptr, nullptr, 0))
            c.Fail(nullptr);
        Result r = c.Check(c.Await());
        SqlRows rows(static_cast<size_t>(PQntuples(r.get())));
        for (size_t i = 0; i < rows.size(); ++i)
            for (int column = 0; column < sql.columns; ++column)
                rows[i].emplace_back(PQgetvalue(r.get(), static_cast<int>(i), column));
        return rows;
    }

    Pool& pool_;
    const DatabaseOptions options_;
};

class PostgresStore : public Store {
public:
    PostgresStore(const std::string& url, int connections, const DatabaseOptions& options)
        : pool_(url, options, connections) {
        auto first = Connect(url, options);
        // Making the tables can wait on another process doing the same; it gets more time.
        first->timeout = std::chrono::milliseconds(60'000);
        first->Exec(kSchema);
        first->timeout = std::chrono::milliseconds(static_cast<int64_t>(options.statementSeconds * 1000));
        pool_.Fill(std::move(first));
        follower_ = std::make_unique<RankFollower>(
            ranks_, [this] { return StatisticNames(); },
            [this](const std::string& s, int64_t after, int limit) { return ChangedSince(s, after, limit); }, 1.0,
            kReachMargin);
        follower_->Load();
        follower_->StartFollowing();
        // One writer: a batch of plain updates costs one statement and one flush however large it
        // is, so the batches grow with the load. (Measured on two cores: four writers made
        // batches of about three and spent twice the database's time per update.)
        writer_ = std::make_unique<GroupCommit>(
            pool_, std::chrono::milliseconds(static_cast<int64_t>(options.statementSeconds * 1000)));
        runner_ = std::make_unique<PoolRunner>(pool_, options);
        devices_ = MakeDeviceRecords(*runner_);
    }

    ~PostgresStore() override { follower_.reset(); }

    DeviceRecords& Devices() override { return *devices_; }

    std::optional<PlayerLogin> Login(const std::string& customIdHash, bool create,
                                     const std::function<std::string()>& newPlayerId, int64_t now,
                                     const SessionGrant& session) override {
        auto c = pool_.Acquire();
        std::optional<PlayerLogin> login;
        if (auto id = FindPlayer(*c, customIdHash)) login = PlayerLogin{*id, false};
        if (!login && !create) return std::nullopt;
        Transaction t(*c);
        for (int attempt = 0; attempt < 8 && !login; ++attempt) {
            const std::string candidate = newPlayerId();
            Result r = c->Run(kCreatePlayer, std::array{candidate, customIdHash, std::to_string(now)});
            if (PQntuples(r.get()) == 1) login = PlayerLogin{candidate, true};
            else if (auto id = FindPlayer(*c, customIdHash)) login = PlayerLogin{*id, false};  // another login won
        }
        if (!login) throw StoreError("no free player id");
        c->Run(kAddSession, std::array{session.ticketHash, login->playerId, std::to_string(session.expiresAt)});
        t.Commit();
        return login;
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

    int RemoveExpiredSessions(int64_t now, int limit) override {
        auto c = pool_.Acquire();
        Result r = c->Run(kRemoveExpired, std::array{std::to_string(now), std::to_string(limit)});
        return ToInt(PQcmdTuples(r.get()));
    }

    bool SetDisplayName(const std::string& playerId, const std::string& displayName,
                        const std::string& skeleton) override {
        auto c = pool_.Acquire();
        try {
            Result r = c->Run(kSetName, std::array{playerId, displayName, skeleton});
            return PQntuples(r.get()) == 1;
        } catch (const StoreError& e) {
            // Two players taking look-alike names at the same moment: the index lets one through.
            if (std::string_view(e.what()).find(" 23505") != std::string_view::npos) return false;
            throw;
        }
    }

    std::vector<int64_t> UpdateStatistics(const std::string& playerId,
                                          const std::vector<StatisticUpdate>& updates) override {
        return *Update(playerId, updates, nullptr);
    }

    std::optional<std::vector<int64_t>> UpdateVerifiedStatistics(const std::string& playerId,
                                                                 const std::vector<StatisticUpdate>& updates,
                                                                 const std::string& replayDigest) override {
        return Update(playerId, updates, &replayDigest);
    }

    // With a replay digest the digest is claimed in the same transaction; nullopt when taken.
    std::optional<std::vector<int64_t>> Update(const std::string& playerId, const std::vector<StatisticUpdate>& updates,
                                               const std::string* replayDigest) {
        std::vector<std::pair<int64_t, int64_t>> kept;
        bool claimed = true;
        // Without a replay the update is also given as data, for the batch's one statement.
        Write write;
        write.work = [&](Connection& c) {
            kept.clear();
            if (replayDigest) {
                Result claim = c.Run(kClaimReplay, std::array{*replayDigest, playerId});
                claimed = PQntuples(claim.get()) == 1;
                if (!claimed) return;  // nothing was written
            }
            for (const StatisticUpdate& u : updates) {
                Result r = c.Run(kKeepStatistic, std::array{playerId, u.name, std::to_string(u.value)});
                // A row created by a concurrent first update is not in this statement's snapshot.
                if (PQntuples(r.get()) == 0) r = c.Run(kStatistic, std::array{playerId, u.name});
                if (PQntuples(r.get()) == 0) throw StoreError("postgresql: the statistic was not kept");
                kept.emplace_back(ToInt(PQgetvalue(r.get(), 0, 0)), ToInt(PQgetvalue(r.get(), 0, 1)));
            }
        };
        const PlainUpdate plain{playerId, updates, kept};
        if (!replayDigest) write.plain = &plain;
        writer_->Run(write);
        if (!claimed) return std::nullopt;
        std::vector<int64_t> values;
        for (size_t i = 0; i < kept.size(); ++i) {
            if (kept[i].second > 0) ranks_.Board(updates[i].name).Apply(playerId, {kept[i].first, kept[i].second});
            values.push_back(kept[i].first);
        }
        return values;
    }

    std::vector<BoardRow> FetchBoard(const std::string& statistic, int64_t start, int count) override {
        auto c = pool_.Acquire();
        std::vector<BoardRow> rows;
        auto read = [&](const Result& r) {
            const int n = PQntuples(r.get());
            for (int i = 0; i < n; ++i)
                rows.push_back(Row(r, i));
        };
        if (start < kOffsetDepth) {
            read(c->Run(kBoard, std::array{statistic, std::to_string(count), std::to_string(start)}));
            return rows;
        }
        const std::optional<BoardKey> from = ranks_.Board(statistic).At(start);
        if (!from) return rows;
        read(c->Run(kBoardTies, std::array{statistic, std::to_string(from->value), std::to_string(from->reachedSeq),
                                          std::to_string(count)}));
        if (static_cast<int>(rows.size()) < count)
            read(c->Run(kBoardBelow, std::array{statistic, std::to_string(from->value),
                                               std::to_string(count - static_cast<int>(rows.size()))}));
        return rows;
    }

    std::optional<BoardKey> KnownKey(const std::string& statistic, const std::string& playerId) override {
        return ranks_.Board(statistic).KeyOf(playerId);
    }

    std::optional<BoardRow> FindBoardRow(const std::string& statistic, const std::string& playerId) override {
        auto c = pool_.Acquire();
        const Result r = c->Run(kBoardRow, std::array{statistic, playerId});
        if (PQntuples(r.get()) == 0) return std::nullopt;
        return Row(r, 0);
    }

private:
    // BEGIN now, ROLLBACK unless committed; a broken connection is simply dropped by the pool.
    class Transaction {
    public:
        explicit Transaction(Connection& c) : c_(c) { c_.Exec("BEGIN"); }
        ~Transaction() {
            if (done_ || c_.broken || PQstatus(c_.pg) != CONNECTION_OK) return;
            try {
                c_.Exec("ROLLBACK");
            } catch (...) {
                c_.broken = true;
            }
        }
        void Commit() {
            c_.Exec("COMMIT");
            done_ = true;
        }

    private:
        Connection& c_;
        bool done_ = false;
    };

    static std::optional<std::string> FindPlayer(Connection& c, const std::string& customIdHash) {
        Result r = c.Run(kFindPlayer, std::array{customIdHash});
        if (PQntuples(r.get()) != 1) return std::nullopt;
        return std::string(PQgetvalue(r.get(), 0, 0));
    }

    std::vector<std::string> StatisticNames() {
        auto c = pool_.Acquire();
        Result r = c->Run(kStatisticNames, std::array<std::string, 0>{});
        std::vector<std::string> names;
        for (int i = 0; i < PQntuples(r.get()); ++i) names.emplace_back(PQgetvalue(r.get(), i, 0));
        return names;
    }

    std::vector<RankedRow> ChangedSince(const std::string& statistic, int64_t after, int limit) {
        auto c = pool_.Acquire();
        Result r = c->Run(kChangedSince, std::array{statistic, std::to_string(after), std::to_string(limit)});
        std::vector<RankedRow> rows;
        const int n = PQntuples(r.get());
        rows.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            rows.push_back({PQgetvalue(r.get(), i, 0), {ToInt(PQgetvalue(r.get(), i, 1)), ToInt(PQgetvalue(r.get(), i, 2))}});
        return rows;
    }

    Pool pool_;
    RankIndex ranks_;
    std::unique_ptr<RankFollower> follower_;
    std::unique_ptr<GroupCommit> writer_;
    std::unique_ptr<PoolRunner> runner_;
    std::unique_ptr<DeviceRecords> devices_;
};

}  // namespace

std::unique_ptr<Store> OpenPostgresStore(const std::string& url, int connections, const DatabaseOptions& options) {
    return std::make_unique<PostgresStore>(url, connections < 1 ? 1 : connections, options);
}

bool PostgresSpecHasPassword(const std::string& spec) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(spec.c_str(), &error);
    PQfreemem(error);
    if (!options) return false;
    bool has = false;
    for (PQconninfoOption* o = options; o->keyword; ++o)
        if (std::string_view(o->keyword) == "password" && o->val && *o->val) has = true;
    PQconninfoFree(options);
    return has;
}

}  // namespace bolubo::leaderboard
