/*
 * Keeps players, sessions, statistics and claimed replays in one SQLite database. Writes go
 * through a single writer connection, which commits waiting jobs together; reads borrow a
 * connection from a pool. A rank index in memory stands beside the statistics table: it is loaded
 * at the start, updated after a commit that raised a value, and served by a follower that can ask
 * for changes after a given reach number. That number comes from one counter and grows with each
 * rise, so it also settles ties. Device records use the same writer and readers through the SQL
 * runner.
 */
#include "sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "connection_pool.h"
#include "device_records.h"
#include "rank_index.h"
#include "sqlite_connection.h"
#include "sqlite_group_commit.h"
#include "sqlite_sql_runner.h"

namespace bolubo::leaderboard {
namespace {

using sqlite::Connection;
using sqlite::Connect;
using sqlite::Statement;

// Run at every start, so each statement must do nothing when its work is done already; OR IGNORE
// keeps the counter at its value instead of setting it back to 0.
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
CREATE INDEX IF NOT EXISTS statistics_reach ON statistics(name, reached_seq);
CREATE TABLE IF NOT EXISTS counters (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT OR IGNORE INTO counters(name, value) VALUES ('reach', 0);
CREATE TABLE IF NOT EXISTS replays (
    digest TEXT PRIMARY KEY,
    player_id TEXT NOT NULL REFERENCES players(player_id));
)sql";
// Databases made before names had look-alike skeletons gain the column; their old names have
// none until they are set again.
constexpr const char* kHasSkeleton = "SELECT 1 FROM pragma_table_info('players') WHERE name = 'name_skeleton'";
constexpr const char* kAddSkeleton = "ALTER TABLE players ADD COLUMN name_skeleton TEXT";
// SQLite counts NULLs as different in a unique index, so players without a skeleton do not
// collide.
constexpr const char* kSkeletonIndex =
    "CREATE UNIQUE INDEX IF NOT EXISTS players_name_skeleton ON players(name_skeleton)";

constexpr const char* kFindPlayer = "SELECT player_id FROM players WHERE custom_id_hash = ?1";
constexpr const char* kCreatePlayer =
    "INSERT INTO players (player_id, custom_id_hash, display_name, created_at) VALUES (?1, ?2, NULL, ?3) "
    "ON CONFLICT DO NOTHING";
constexpr const char* kAddSession = "INSERT INTO sessions (ticket_hash, player_id, expires_at) VALUES (?1, ?2, ?3)";
constexpr const char* kFindSession = "SELECT player_id, expires_at FROM sessions WHERE ticket_hash = ?1";
// The inner SELECT holds the LIMIT, as SQLite takes one on DELETE itself only when built for it.
constexpr const char* kRemoveExpired =
    "DELETE FROM sessions WHERE rowid IN (SELECT rowid FROM sessions WHERE expires_at <= ?1 LIMIT ?2)";
constexpr const char* kSetName = "UPDATE players SET display_name = ?2, name_skeleton = ?3 WHERE player_id = ?1";
constexpr const char* kSkeletonHolder = "SELECT player_id FROM players WHERE name_skeleton = ?1";
constexpr const char* kStatistic = "SELECT value FROM statistics WHERE player_id = ?1 AND name = ?2";
constexpr const char* kNextReach = "UPDATE counters SET value = value + 1 WHERE name = 'reach' RETURNING value";
constexpr const char* kKeepStatistic =
    "INSERT INTO statistics (player_id, name, value, reached_seq) VALUES (?1, ?2, ?3, ?4) "
    "ON CONFLICT (player_id, name) DO UPDATE SET value = excluded.value, reached_seq = excluded.reached_seq";
constexpr const char* kClaimReplay =
    "INSERT INTO replays (digest, player_id) VALUES (?1, ?2) ON CONFLICT DO NOTHING RETURNING 1";
constexpr const char* kBoard =
    "SELECT s.player_id, COALESCE(p.display_name, ''), s.value, s.reached_seq FROM statistics s "
    "JOIN players p ON p.player_id = s.player_id WHERE s.name = ?1 "
    "ORDER BY s.value DESC, s.reached_seq ASC LIMIT ?2 OFFSET ?3";
// A deep page, from the key at its first position: the rest of that value's ties, then lower values.
constexpr const char* kBoardTies =
    "SELECT s.player_id, COALESCE(p.display_name, ''), s.value, s.reached_seq FROM statistics s "
    "JOIN players p ON p.player_id = s.player_id WHERE s.name = ?1 AND s.value = ?2 AND s.reached_seq >= ?3 "
    "ORDER BY s.reached_seq ASC LIMIT ?4";
constexpr const char* kBoardBelow =
    "SELECT s.player_id, COALESCE(p.display_name, ''), s.value, s.reached_seq FROM statistics s "
    "JOIN players p ON p.player_id = s.player_id WHERE s.name = ?1 AND s.value < ?2 "
    "ORDER BY s.value DESC, s.reached_seq ASC LIMIT ?3";
constexpr const char* kBoardRow =
    "SELECT s.player_id, COALESCE(p.display_name, ''), s.value, s.reached_seq FROM statistics s "
    "JOIN players p ON p.player_id = s.player_id WHERE s.name = ?1 AND s.player_id = ?2";
// Ascending order lets a caller stop at the limit and ask again from the last number it got.
constexpr const char* kChangedSince =
    "SELECT player_id, value, reached_seq FROM statistics WHERE name = ?1 AND reached_seq > ?2 "
    "ORDER BY reached_seq LIMIT ?3";
constexpr const char* kStatisticNames = "SELECT DISTINCT name FROM statistics";

// Pages above this position are read by offset, which is exact and cheap this near the top.
constexpr int64_t kOffsetDepth = 1000;

// SQLite gives the journal files the database file's permissions, so making the file first,
// readable by its owner only, keeps all three private.
void CreatePrivately(const std::string& path) {
    if (path == ":memory:" || path.empty()) return;
    // O_EXCL leaves an existing file and its permissions as they are. Failure is passed over here,
    // since Connect opens the path next and reports what is wrong.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

class SqliteStore : public Store {
public:
    // The order matters: the first connection sets WAL mode and brings the tables up to date
    // before it becomes the writer, the readers open after that, and the rank index is loaded
    // through the readers before following starts.
    SqliteStore(const std::string& path, int connections) {
        CreatePrivately(path);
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
        {
            // ALTER TABLE has no IF NOT EXISTS for a column, so the column is looked for first.
            // The block ends the query before the index on that column is made.
            Statement has(*first, kHasSkeleton);
            const bool present = has.Step();
            if (!present) first->Exec(kAddSkeleton);
        }
        first->Exec(kSkeletonIndex);
        writer_ = std::make_unique<sqlite::GroupCommit>(std::move(first));
        for (int i = 0; i < connections; ++i) readers_.Add(Connect(path));
        runner_ = sqlite::MakeRunner(*writer_, readers_);
        devices_ = MakeDeviceRecords(*runner_);
        follower_ = std::make_unique<RankFollower>(
            ranks_, [this] { return StatisticNames(); },
            [this](const std::string& s, int64_t after, int limit) { return ChangedSince(s, after, limit); });
        follower_->Load();
        follower_->StartFollowing();
    }

    // The follower's callbacks use this object, so it goes before the other members. Left to the
    // declaration order, runner_ and devices_ would be gone first.
    ~SqliteStore() override { follower_.reset(); }

    DeviceRecords& Devices() override { return *devices_; }

    // Looks the player up through a reader first, so an unknown id that may not be created costs
    // no write. A new player and the session are written in one job: if adding the session fails,
    // the player is undone too. newPlayerId can be called several times.
    std::optional<PlayerLogin> Login(const std::string& customIdHash, bool create,
                                     const std::function<std::string()>& newPlayerId, int64_t now,
                                     const SessionGrant& session) override {
        std::optional<std::string> known;
        {
            auto c = readers_.Acquire();
            known = FindPlayer(*c, customIdHash);
        }
        if (!known && !create) return std::nullopt;
        std::optional<PlayerLogin> login;
        writer_->Run([&](Connection& c) {
            login.reset();
            if (known) {
                login = PlayerLogin{*known, false};
            } else {
                // An insert that changed nothing has two possible causes. If the hash is now
                // found, another login made the player after the first lookup, and its id is used;
                // if not, the candidate id was taken and the next round tries another.
                for (int attempt = 0; attempt < 8 && !login; ++attempt) {
                    const std::string candidate = newPlayerId();
                    Statement(c, kCreatePlayer).Bind(1, candidate).Bind(2, customIdHash).Bind(3, now).Run();
                    if (sqlite3_changes(c.db) == 1) login = PlayerLogin{candidate, true};
                    else if (auto id = FindPlayer(c, customIdHash)) login = PlayerLogin{*id, false};  // another login won
                }
                if (!login) throw StoreError("no free player id");
            }
            Statement(c, kAddSession).Bind(1, session.ticketHash).Bind(2, login->playerId).Bind(3, session.expiresAt).Run();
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
        // Expiry is not tested here: an expired session is still returned, with its time, until it
        // is removed.
        if (!s.Step()) return std::nullopt;
        return SessionRecord{s.Text(0), s.Int(1)};
    }

    int RemoveExpiredSessions(int64_t now, int limit) override {
        int removed = 0;
        writer_->Run([&](Connection& c) {
            Statement(c, kRemoveExpired).Bind(1, now).Bind(2, static_cast<int64_t>(limit)).Run();
            // Read inside the job, while no other write can use this connection and change the
            // count. A result equal to limit may mean that more are waiting.
            removed = sqlite3_changes(c.db);
        });
        return removed;
    }

    bool SetDisplayName(const std::string& playerId, const std::string& displayName,
                        const std::string& skeleton) override {
        bool taken = false;
        writer_->Run([&](Connection& c) {
            {
                // A player may set a name again under the skeleton it holds already. The test and
                // the update share one job on the single writer, so no other name slips in
                // between.
                Statement holder(c, kSkeletonHolder);
                holder.Bind(1, skeleton);
                taken = holder.Step() && holder.Text(0) != playerId;
            }
            if (!taken) Statement(c, kSetName).Bind(1, playerId).Bind(2, displayName).Bind(3, skeleton).Run();
        });
        return !taken;
    }

    std::vector<int64_t> UpdateStatistics(const std::string& playerId,
                                          const std::vector<StatisticUpdate>& updates) override {
        std::vector<std::pair<int64_t, int64_t>> kept;  // value, reach number when it rose (else 0)
        writer_->Run([&](Connection& c) {
            kept.clear();
            for (const StatisticUpdate& u : updates) kept.push_back(Keep(c, playerId, u));
        });
        std::vector<int64_t> values;
        for (size_t i = 0; i < kept.size(); ++i) {
            // Run has returned, so the commit is done and the index gets no value that was rolled
            // back. A reach number of 0 means nothing rose. kept[i] belongs to updates[i], so the
            // values go back in the order sent.
            if (kept[i].second > 0) ranks_.Board(updates[i].name).Apply(playerId, {kept[i].first, kept[i].second});
            values.push_back(kept[i].first);
        }
        return values;
    }

    std::optional<std::vector<int64_t>> UpdateVerifiedStatistics(const std::string& playerId,
                                                                 const std::vector<StatisticUpdate>& updates,
                                                                 const std::string& replayDigest) override {
        std::vector<std::pair<int64_t, int64_t>> kept;
        bool claimed = false;
        // The claim and the values stand or fall together: if a Keep throws, the digest is free
        // again. A digest claimed before leaves the values untouched and gives the caller nothing.
        writer_->Run([&](Connection& c) {
            kept.clear();
            Statement claim(c, kClaimReplay);
            claim.Bind(1, replayDigest).Bind(2, playerId);
            claimed = claim.Step();
            if (!claimed) return;
            for (const StatisticUpdate& u : updates) kept.push_back(Keep(c, playerId, u));
        });
        if (!claimed) return std::nullopt;
        std::vector<int64_t> values;
        for (size_t i = 0; i < kept.size(); ++i) {
            if (kept[i].second > 0) ranks_.Board(updates[i].name).Apply(playerId, {kept[i].first, kept[i].second});
            values.push_back(kept[i].first);
        }
        return values;
    }

    std::vector<BoardRow> FetchBoard(const std::string& statistic, int64_t start, int count) override {
        auto c = readers_.Acquire();
        std::vector<BoardRow> rows;
        auto read = [&](Statement& s) {
            while (s.Step()) rows.push_back({s.Text(0), s.Text(1), s.Int(2), s.Int(3)});
        };
        // OFFSET walks over the rows it skips, so deep pages start from a key instead. Position
        // 999 is read by offset, 1000 by key.
        if (start < kOffsetDepth) {
            Statement s(*c, kBoard);
            s.Bind(1, statistic).Bind(2, static_cast<int64_t>(count)).Bind(3, start);
            read(s);
            return rows;
        }
        // The index in memory turns the position into a value and reach number; without a key
        // there the page is empty.
        const std::optional<BoardKey> from = ranks_.Board(statistic).At(start);
        if (!from) return rows;
        {
            Statement ties(*c, kBoardTies);
            ties.Bind(1, statistic).Bind(2, from->value).Bind(3, from->reachedSeq).Bind(4, static_cast<int64_t>(count));
            read(ties);
        }
        // With count 10 and three ties read, the second query asks for the remaining 7.
        if (static_cast<int>(rows.size()) < count) {
            Statement below(*c, kBoardBelow);
            below.Bind(1, statistic).Bind(2, from->value).Bind(3, static_cast<int64_t>(count - static_cast<int>(rows.size())));
            read(below);
        }
        return rows;
    }

    std::optional<BoardKey> KnownKey(const std::string& statistic, const std::string& playerId) override {
        return ranks_.Board(statistic).KeyOf(playerId);
    }

    std::optional<BoardRow> FindBoardRow(const std::string& statistic, const std::string& playerId) override {
        auto c = readers_.Acquire();
        Statement s(*c, kBoardRow);
        s.Bind(1, statistic).Bind(2, playerId);
        if (!s.Step()) return std::nullopt;
        return BoardRow{s.Text(0), s.Text(1), s.Int(2), s.Int(3)};
    }

private:
    static std::optional<std::string> FindPlayer(Connection& c, const std::string& customIdHash) {
        Statement s(c, kFindPlayer);
        s.Bind(1, customIdHash);
        if (!s.Step()) return std::nullopt;
        return s.Text(0);
    }

    // The larger of the stored and the sent value; a rise takes the next reach number.
    static std::pair<int64_t, int64_t> Keep(Connection& c, const std::string& playerId, const StatisticUpdate& u) {
        {
            // An equal value is no rise, so the player keeps the earlier place among ties. With
            // 500 stored, 500 sent gives {500, 0}; 600 sent gives {600, next number}. With nothing
            // stored, even 0 or less is kept.
            Statement s(c, kStatistic);
            s.Bind(1, playerId).Bind(2, u.name);
            if (s.Step() && s.Int(0) >= u.value) return {s.Int(0), 0};
        }
        int64_t reached = 0;
        {
            // The counter starts at 0 and is raised before it is read, so the first number is 1
            // and 0 stays free to mean no rise. It is raised in the job's transaction, so a
            // rollback takes it back too.
            Statement next(c, kNextReach);
            if (!next.Step()) throw StoreError("sqlite: the reach counter is missing");
            reached = next.Int(0);
            next.Run();
        }
        Statement(c, kKeepStatistic).Bind(1, playerId).Bind(2, u.name).Bind(3, u.value).Bind(4, reached).Run();
        return {u.value, reached};
    }

    std::vector<std::string> StatisticNames() {
        auto c = readers_.Acquire();
        Statement s(*c, kStatisticNames);
        std::vector<std::string> names;
        while (s.Step()) names.push_back(s.Text(0));
        return names;
    }

    std::vector<RankedRow> ChangedSince(const std::string& statistic, int64_t after, int limit) {
        auto c = readers_.Acquire();
        Statement s(*c, kChangedSince);
        // The bound itself is left out: with after 7, the first row has number 8 or later.
        s.Bind(1, statistic).Bind(2, after).Bind(3, static_cast<int64_t>(limit));
        std::vector<RankedRow> rows;
        while (s.Step()) rows.push_back({s.Text(0), {s.Int(1), s.Int(2)}});
        return rows;
    }

    // Members are destroyed from the last up, so devices_ goes before the runner_ it was built on,
    // and runner_ before the readers_ and writer_ it refers to.
    std::unique_ptr<sqlite::GroupCommit> writer_;
    ConnectionPool<Connection> readers_;
    RankIndex ranks_;
    std::unique_ptr<RankFollower> follower_;
    std::unique_ptr<SqlRunner> runner_;
    std::unique_ptr<DeviceRecords> devices_;
};

}  // namespace

std::unique_ptr<Store> OpenSqliteStore(const std::string& path, int connections) {
    // At least one reader is opened, as reads, including those for the rank index, need one.
    return std::make_unique<SqliteStore>(path, connections < 1 ? 1 : connections);
}

}  // namespace bolubo::leaderboard
