// PostgreSQL updates committed together still succeed or fail one by one, and none is answered
// before the commit that holds it.
#include <libpq-fe.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <optional>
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

// Plain updates of one batch share one statement; what it cannot hold (the same player's
// statistic twice, a replay to claim) goes beside it in the same batch, and every caller still
// gets the value kept for it.
TEST(PostgresGroupCommit, OneBatchAnswersLowerRepeatedAndVerifiedUpdatesAsKept) {
    ScratchDatabase db(Backend::Postgres);
    if (!db.available()) SKIP_OR_FAIL_IN_CI("no PostgreSQL test cluster here");
    Sql sql(db.spec());
    auto store = OpenWithPlayers(db, sql, 8);
    store->UpdateStatistics(Player(1), {{"score", 100}});
    ASSERT_TRUE(store->UpdateVerifiedStatistics(Player(6), {{"score", 5}}, "used-replay"));

    using Answer = std::optional<std::vector<int64_t>>;
    struct Call {
        int player;
        std::vector<StatisticUpdate> updates;
        const char* replay;  // none for a plain update
        Answer answer;
    };
    std::vector<Call> calls{
        {1, {{"score", 50}}, nullptr, {}},                  // lower than kept: answered 100
        {2, {{"score", 30}}, nullptr, {}},                  // the same player twice in one batch
        {2, {{"score", 40}}, nullptr, {}},
        {3, {{"score", 7}, {"time", 9}}, nullptr, {}},      // two statistics in one request
        {4, {{"score", 60}}, "fresh-replay", {}},           // claimed with its value
        {6, {{"score", 80}}, "used-replay", {}},            // replay used before: nothing kept
        {7, {{"score", 70}}, nullptr, {}},
    };

    Sql holder(db.spec());
    holder.Run("BEGIN; SELECT value FROM statistics WHERE player_id = 'player0' FOR UPDATE");
    std::thread first([&] { store->UpdateStatistics(Player(0), {{"score", 2}}); });
    std::this_thread::sleep_for(100ms);  // the writer now waits on the row lock
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (Call& call : calls) {
        threads.emplace_back([&] {
            ++started;
            call.answer = call.replay ? store->UpdateVerifiedStatistics(Player(call.player), call.updates, call.replay)
                                      : Answer(store->UpdateStatistics(Player(call.player), call.updates));
        });
    }
    while (started < static_cast<int>(calls.size())) std::this_thread::yield();
    std::this_thread::sleep_for(300ms);
    holder.Run("COMMIT");
    first.join();
    for (auto& t : threads) t.join();

    EXPECT_EQ(calls[0].answer, Answer(std::vector<int64_t>{100}));
    // Whichever of player 2's updates went first, the second answer is the best of both.
    ASSERT_TRUE(calls[1].answer && calls[2].answer);
    EXPECT_EQ(std::max((*calls[1].answer)[0], (*calls[2].answer)[0]), 40);
    EXPECT_GE((*calls[1].answer)[0], 30);
    EXPECT_EQ(calls[2].answer, Answer(std::vector<int64_t>{40}));
    EXPECT_EQ(calls[3].answer, Answer(std::vector<int64_t>{7, 9}));
    EXPECT_EQ(calls[4].answer, Answer(std::vector<int64_t>{60}));
    EXPECT_EQ(calls[5].answer, std::nullopt);
    EXPECT_EQ(calls[6].answer, Answer(std::vector<int64_t>{70}));

    auto stored = [&](int player, const char* name) {
        return sql.Run("SELECT value FROM statistics WHERE player_id = '" + Player(player) + "' AND name = '" + name + "'");
    };
    EXPECT_EQ(stored(1, "score"), "100");
    EXPECT_EQ(stored(2, "score"), "40");
    EXPECT_EQ(stored(3, "time"), "9");
    EXPECT_EQ(stored(4, "score"), "60");
    EXPECT_EQ(stored(6, "score"), "5");
    EXPECT_EQ(sql.Run("SELECT player_id FROM replays WHERE digest = 'fresh-replay'"), Player(4));
    // The board orders what the batch kept.
    std::vector<std::pair<std::string, int64_t>> board;
    for (const BoardRow& row : store->FetchBoard("score", 0, 100)) board.emplace_back(row.playerId, row.value);
    const std::vector<std::pair<std::string, int64_t>> expected{{Player(1), 100}, {Player(7), 70}, {Player(4), 60},
                                                                {Player(2), 40},  {Player(3), 7},  {Player(6), 5},
                                                                {Player(0), 2}};
    EXPECT_EQ(board, expected);
}

}  // namespace
}  // namespace bolubo::leaderboard::test
