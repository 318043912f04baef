// PostgreSQL updates committed together still succeed or fail one by one, and none is answered
// before the commit that holds it.
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/scratch_database.h"
#include "store.h"
#include "support/promised_skip.h"

namespace bolubo::leaderboard::test {
namespace {

using namespace std::chrono_literals;

class Sql {
public:
    explicit Sql(const std::string& url) : c_(PQconnectdb(url.c_str())) {
        if (PQstatus(c_) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c_));
        PQsetNoticeProcessor(c_, [](void*, const char*) {}, nullptr);
    }
    ~Sql() { PQfinish(c_); }

    std::string Run(const std::string& sql) {
        PGresult* r = PQexec(c_, sql.c_str());
        const auto status = PQresultStatus(r);
        std::string first = status == PGRES_TUPLES_OK && PQntuples(r) > 0 ? PQgetvalue(r, 0, 0) : "";
        const std::string error = PQresultErrorMessage(r);
        PQclear(r);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) throw std::runtime_error(error);
        return first;
    }

private:
    PGconn* c_;
};

std::string Player(int i) { return "player" + std::to_string(i); }

// Opens a store with one writer, adds players 0..count-1 and keeps player 0's score at 1.
std::unique_ptr<Store> OpenWithPlayers(const ScratchDatabase& db, Sql& sql, int count) {
    auto store = db.Open(2);
    for (int i = 0; i < count; ++i)
        sql.Run("INSERT INTO players (player_id, custom_id_hash, created_at) VALUES ('" + Player(i) + "', 'h" +
                std::to_string(i) + "', 0)");
    store->UpdateStatistics(Player(0), {{"score", 1}});
    return store;
}

// Runs update(i) for players 1..count-1 on threads while a held row lock keeps the writer busy
// with player 0, so that they all queue and go into one batch when the lock is let go. Answers
// which of them were acknowledged.
std::vector<bool> UpdateInOneBatch(const ScratchDatabase& db, Store& store, int count,
                                   const std::function<int64_t(int)>& value) {
    Sql holder(db.spec());
    holder.Run("BEGIN; SELECT value FROM statistics WHERE player_id = 'player0' FOR UPDATE");
    std::thread first([&] { store.UpdateStatistics(Player(0), {{"score", 2}}); });
    std::this_thread::sleep_for(100ms);  // the writer now waits on the row lock
    std::vector<bool> acknowledged(static_cast<size_t>(count), false);
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int i = 1; i < count; ++i) {
        threads.emplace_back([&, i] {
            ++started;
            try {
                store.UpdateStatistics(Player(i), {{"score", value(i)}});
                acknowledged[static_cast<size_t>(i)] = true;
            } catch (const StoreError&) {
            }
        });
    }
    while (started < count - 1) std::this_thread::yield();
    std::this_thread::sleep_for(300ms);
    holder.Run("COMMIT");
    first.join();
    for (auto& t : threads) t.join();
    return acknowledged;
}

TEST(PostgresGroupCommit, ARefusedUpdateIsUndoneAloneWhileItsBatchCommits) {
    ScratchDatabase db(Backend::Postgres);
    if (!db.available()) SKIP_OR_FAIL_IN_CI("no PostgreSQL test cluster here");
    Sql sql(db.spec());
    constexpr int kPlayers = 25;
    auto store = OpenWithPlayers(db, sql, kPlayers);
    // Every fourth player's score ends in 3, which the table refuses.
    sql.Run("ALTER TABLE statistics ADD CONSTRAINT refuse_ending_in_3 CHECK (value % 10 <> 3)");
    auto refused = [](int i) { return i % 4 == 0; };
    const auto acknowledged =
        UpdateInOneBatch(db, *store, kPlayers, [&](int i) { return int64_t{i} * 10 + (refused(i) ? 3 : 0); });
    for (int i = 1; i < kPlayers; ++i) {
        EXPECT_EQ(acknowledged[static_cast<size_t>(i)], !refused(i)) << Player(i);
        EXPECT_EQ(sql.Run("SELECT COUNT(*) FROM statistics WHERE player_id = '" + Player(i) + "'"), refused(i) ? "0" : "1")
            << Player(i);
    }
    EXPECT_EQ(sql.Run("SELECT value FROM statistics WHERE player_id = 'player0'"), "2");
}

TEST(PostgresGroupCommit, ACommitThatFailsAcknowledgesNoUpdateOfItsBatch) {
    ScratchDatabase db(Backend::Postgres);
    if (!db.available()) SKIP_OR_FAIL_IN_CI("no PostgreSQL test cluster here");
    Sql sql(db.spec());
    constexpr int kPlayers = 12;
    auto store = OpenWithPlayers(db, sql, kPlayers);
    // A deferred check runs at COMMIT, so the whole transaction is refused there.
    sql.Run("CREATE FUNCTION refuse_666() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
            "IF NEW.value = 666 THEN RAISE EXCEPTION 'refused at commit'; END IF; RETURN NULL; END $$; "
            "CREATE CONSTRAINT TRIGGER refuse_666 AFTER INSERT OR UPDATE ON statistics "
            "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_666()");
    const auto acknowledged = UpdateInOneBatch(db, *store, kPlayers, [](int i) { return i == 5 ? 666 : int64_t{i} * 10; });
    for (int i = 1; i < kPlayers; ++i) EXPECT_FALSE(acknowledged[static_cast<size_t>(i)]) << Player(i);
    EXPECT_EQ(sql.Run("SELECT COUNT(*) FROM statistics WHERE player_id <> 'player0'"), "0");
    // Nor does the board show them, and the writer goes on.
    for (const BoardRow& row : store->FetchBoard("score", 0, 100)) EXPECT_EQ(row.playerId, Player(0));
    EXPECT_EQ(store->UpdateStatistics(Player(3), {{"score", 30}}), std::vector<int64_t>{30});
    EXPECT_EQ(sql.Run("SELECT value FROM statistics WHERE player_id = 'player3'"), "30");
}

}  // namespace
}  // namespace bolubo::leaderboard::test
