// Writes committed together still succeed or fail one by one.
#include "sqlite_group_commit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/scratch_database.h"
#include "store.h"

namespace bolubo::leaderboard::sqlite {
namespace {

int64_t Count(Connection& c, const char* sql) {
    Statement s(c, sql);
    return s.Step() ? s.Int(0) : -1;
}

TEST(GroupCommit, AFailingWriteIsUndoneAloneWhileItsBatchCommits) {
    test::ScratchDatabase db(test::Backend::Sqlite);
    auto setup = Connect(db.spec());
    setup->Exec("PRAGMA journal_mode = WAL; CREATE TABLE t (x INTEGER PRIMARY KEY)");
    GroupCommit writer(Connect(db.spec()));

    constexpr int kWriters = 24;
    std::atomic<int> started{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kWriters; ++i) {
        threads.emplace_back([&, i] {
            try {
                writer.Run([&](Connection& c) {
                    Statement(c, "INSERT INTO t (x) VALUES (?1)").Bind(1, int64_t{i}).Run();
                    // The first write holds the writer until the others wait behind it.
                    if (started++ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
                    if (i % 4 == 0) throw StoreError("refused on purpose");
                });
            } catch (const StoreError&) {
                ++refused;
            }
        });
        if (i == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(refused.load(), kWriters / 4);
    EXPECT_EQ(Count(*setup, "SELECT COUNT(*) FROM t"), kWriters - kWriters / 4);
    EXPECT_EQ(Count(*setup, "SELECT COUNT(*) FROM t WHERE x % 4 = 0"), 0);
}

TEST(GroupCommit, ACommitThatFailsFailsEveryWriteInIt) {
    test::ScratchDatabase db(test::Backend::Sqlite);
    auto setup = Connect(db.spec());
    setup->Exec("PRAGMA journal_mode = WAL; CREATE TABLE t (x INTEGER PRIMARY KEY); "
                "CREATE TABLE parent (id INTEGER PRIMARY KEY); "
                "CREATE TABLE child (p INTEGER REFERENCES parent(id) DEFERRABLE INITIALLY DEFERRED)");
    GroupCommit writer(Connect(db.spec()));
    // A deferred foreign key is checked at COMMIT, so the whole transaction is refused there.
    EXPECT_THROW(writer.Run([](Connection& c) { c.Exec("INSERT INTO child (p) VALUES (42)"); }), StoreError);
    EXPECT_EQ(Count(*setup, "SELECT COUNT(*) FROM child"), 0);
    writer.Run([](Connection& c) { c.Exec("INSERT INTO t (x) VALUES (1)"); });  // the writer goes on
    EXPECT_EQ(Count(*setup, "SELECT COUNT(*) FROM t"), 1);
}

// A disk sync that never ends parks the writer; writes queued behind it give up in their wait
// instead of holding their callers, and nothing of theirs is written.
TEST(GroupCommit, WritesQueuedBehindAStalledWriterGiveUpInTime) {
    test::ScratchDatabase db(test::Backend::Sqlite);
    auto setup = Connect(db.spec());
    setup->Exec("PRAGMA journal_mode = WAL; CREATE TABLE t (x INTEGER PRIMARY KEY)");
    GroupCommit writer(Connect(db.spec()), std::chrono::milliseconds(200));
    std::atomic<bool> stalling{false};
    std::thread stalled([&] {
        writer.Run([&](Connection&) {
            stalling = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        });
    });
    while (!stalling) std::this_thread::yield();
    const auto start = std::chrono::steady_clock::now();
    bool ran = false;
    EXPECT_THROW(writer.Run([&](Connection& c) {
        ran = true;
        c.Exec("INSERT INTO t VALUES (1)");
    }),
                 StoreError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
    stalled.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(Count(*setup, "SELECT COUNT(*) FROM t"), 0);
}

}  // namespace
}  // namespace bolubo::leaderboard::sqlite
