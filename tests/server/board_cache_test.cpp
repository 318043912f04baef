// The cached top of the board: this process's updates are placed in the copy, so it stays equal
// to the board without reading it again; when it must be read again, one fetch reads it and the
// fetches arriving meanwhile take its copy.
#include "board_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <thread>

namespace bolubo::leaderboard {
namespace {

// Answers board reads slowly and counts them; nothing else is asked of it.
class SlowBoardStore : public Store {
public:
    [[noreturn]] static void Unused() { throw StoreError("not used here"); }
    std::optional<PlayerLogin> Login(const std::string&, bool, const std::function<std::string()>&, int64_t,
                                     const SessionGrant&) override {
        Unused();
    }
    void AddSession(const std::string&, const std::string&, int64_t) override { Unused(); }
    std::optional<SessionRecord> FindSession(const std::string&) override { Unused(); }
    int RemoveExpiredSessions(int64_t, int) override { Unused(); }
    bool SetDisplayName(const std::string&, const std::string&, const std::string&) override { Unused(); }
    std::vector<int64_t> UpdateStatistics(const std::string&, const std::vector<StatisticUpdate>&) override { Unused(); }
    std::optional<std::vector<int64_t>> UpdateVerifiedStatistics(const std::string&, const std::vector<StatisticUpdate>&,
                                                                 const std::string&) override {
        Unused();
    }
    std::vector<BoardRow> FetchBoard(const std::string&, int64_t start, int count) override {
        ++reads;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<BoardRow> rows;
        for (int64_t i = start; i < start + count && i < 300; ++i) rows.push_back({"P" + std::to_string(i), "", 1000 - i});
        return rows;
    }
    std::optional<BoardRow> FindBoardRow(const std::string&, const std::string&) override { Unused(); }
    std::atomic<int> reads{0};
};

TEST(BoardCache, FetchesAfterAnUpdateShareOneRefill) {
    ManualClock clock;
    SlowBoardStore store;
    BoardCache cache(clock, {"Score"}, 60);
    auto fetchTogether = [&] {
        constexpr int kFetchers = 16;
        std::barrier start(kFetchers);
        std::vector<std::thread> fetchers;
        std::atomic<int> wrong{0};
        for (int i = 0; i < kFetchers; ++i) {
            fetchers.emplace_back([&] {
                start.arrive_and_wait();
                const std::vector<BoardRow> rows = cache.Fetch(store, "Score", 10, 20);
                if (rows.size() != 20 || rows.front().playerId != "P10") ++wrong;
            });
        }
        for (std::thread& t : fetchers) t.join();
        return wrong.load();
    };
    EXPECT_EQ(fetchTogether(), 0);
    EXPECT_EQ(store.reads, 1);
    cache.Invalidate("Score");
    EXPECT_EQ(fetchTogether(), 0);
    EXPECT_EQ(store.reads, 2);
    EXPECT_EQ(cache.Fetch(store, "Score", 200, 10).size(), 10u);  // below the cached top: always read
    EXPECT_EQ(store.reads, 3);
}

// A board in memory, changed as committed updates would change it, with its reads counted. A
// board read can be held after it has taken its rows, as a slow read would be.
class MemoryBoardStore : public SlowBoardStore {
public:
    std::vector<BoardRow> FetchBoard(const std::string&, int64_t start, int count) override {
        std::vector<BoardRow> rows = Board();
        ++reads;
        {
            std::unique_lock lock(mutex_);
            if (holdReads_) {
                heldReads_++;
                changed_.notify_all();
                changed_.wait(lock, [&] { return !holdReads_; });
            }
        }
        rows.erase(rows.begin(), rows.begin() + std::min<int64_t>(start, static_cast<int64_t>(rows.size())));
        if (static_cast<int>(rows.size()) > count) rows.resize(static_cast<size_t>(count));
        return rows;
    }
    std::optional<BoardRow> FindBoardRow(const std::string&, const std::string& playerId) override {
        if (failRowReads) throw StoreError("database unreachable");
        ++rowReads;
        std::lock_guard lock(mutex_);
        auto it = rows_.find(playerId);
        if (it == rows_.end()) return std::nullopt;
        return it->second;
    }
    // What the store's memory holds: the row's place, unless told to forget or to lag.
    std::optional<BoardKey> KnownKey(const std::string&, const std::string& playerId) override {
        if (!rememberKeys) return std::nullopt;
        std::lock_guard lock(mutex_);
        auto it = rows_.find(playerId);
        if (it == rows_.end()) return std::nullopt;
        return BoardKey{it->second.value + (lagKeys ? 1 : 0), it->second.reachedSeq};
    }
    // The kept value, as UpdateStatistics answers it.
    int64_t Keep(const std::string& playerId, int64_t value) {
        std::lock_guard lock(mutex_);
        auto [it, fresh] = rows_.try_emplace(playerId, BoardRow{playerId, "", value, 0});
        if (fresh || value > it->second.value) it->second = {playerId, it->second.displayName, value, ++seq_};
        return it->second.value;
    }
    void Name(const std::string& playerId, const std::string& name) {
        std::lock_guard lock(mutex_);
        if (auto it = rows_.find(playerId); it != rows_.end()) it->second.displayName = name;
    }
    std::vector<BoardRow> Board() {
        std::lock_guard lock(mutex_);
        std::vector<BoardRow> rows;
        for (const auto& [id, row] : rows_) rows.push_back(row);
        std::sort(rows.begin(), rows.end(), [](const BoardRow& a, const BoardRow& b) {
            return a.value != b.value ? a.value > b.value : a.reachedSeq < b.reachedSeq;
        });
        return rows;
    }
    void HoldReads(bool hold) {
        std::lock_guard lock(mutex_);
        holdReads_ = hold;
        changed_.notify_all();
    }
    void WaitForAHeldRead() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return heldReads_ > 0; });
    }
    std::atomic<bool> failRowReads{false};
    std::atomic<bool> rememberKeys{true};
    std::atomic<bool> lagKeys{false};  // memory holds a later value than the update answered
    std::atomic<int> rowReads{0};

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::string, BoardRow> rows_;
    int64_t seq_ = 0;
    bool holdReads_ = false;
    int heldReads_ = 0;
};

std::string Describe(const std::vector<BoardRow>& rows) {
    std::string text;
    for (const BoardRow& r : rows) text += r.playerId + "/" + r.displayName + "=" + std::to_string(r.value) + " ";
    return text;
}

std::vector<BoardRow> TopOf(MemoryBoardStore& store, size_t depth) {
    std::vector<BoardRow> rows = store.Board();
    if (rows.size() > depth) rows.resize(depth);
    return rows;
}

// Many small rises over few values (and now and then a leap) make ties, entries from below, players already in the top
// climbing, rises that change nothing, a board that starts smaller than the copy and grows past
// it, and renames; after each the copy must equal the board, and the board is read only once.
// With the store's memory of places and without it, and with a memory that lags.
TEST(BoardCache, TheCopyFollowsThisProcesssUpdatesWithoutReadingTheBoardAgain) {
    for (const auto& [remember, lag] : {std::pair{true, false}, std::pair{false, false}, std::pair{true, true}}) {
        SCOPED_TRACE(std::string(remember ? "remembered" : "forgotten") + (lag ? ", lagging" : "") + " places");
        ManualClock clock;
        MemoryBoardStore store;
        store.rememberKeys = remember;
        store.lagKeys = lag;
        BoardCache cache(clock, {"Score"}, 60, 20);
        std::mt19937 random(18);
        auto player = [](unsigned n) { return "P" + std::to_string(n); };
        for (unsigned i = 0; i < 12; ++i) store.Keep(player(i), static_cast<int64_t>(random() % 30));
        ASSERT_EQ(Describe(cache.Fetch(store, "Score", 0, 20)), Describe(TopOf(store, 20)));
        std::map<std::string, int64_t> sent;
        for (int step = 0; step < 3000; ++step) {
            const std::string id = player(random() % 80);
            if (step % 97 == 0) {
                const std::string name = "N" + std::to_string(step);
                store.Name(id, name);
                cache.Rename(id, name);
            } else {
                const int64_t value = sent[id] + static_cast<int64_t>(random() % 4) + (step % 13 == 0 ? 25 : 0);
                sent[id] = value;
                cache.Raise(store, "Score", id, store.Keep(id, value));
            }
            ASSERT_EQ(Describe(cache.Fetch(store, "Score", 0, 20)), Describe(TopOf(store, 20))) << "step " << step;
        }
        const std::vector<BoardRow> top = TopOf(store, 15);
        EXPECT_EQ(Describe(cache.Fetch(store, "Score", 5, 10)), Describe({top.begin() + 5, top.end()}));
        EXPECT_EQ(store.reads, 1);
    }
}

// A player already in the copy who rises is placed from the store's memory without a read;
// one entering the copy is read (the copy has no name for them), and so is one whose place in
// memory is not the value the update answered.
TEST(BoardCache, ARiseWithinTheCopyIsPlacedWithoutReadingTheRow) {
    ManualClock clock;
    MemoryBoardStore store;
    BoardCache cache(clock, {"Score"}, 60, 10);
    for (int i = 0; i < 30; ++i) store.Keep("P" + std::to_string(i), 100 + i);
    store.Name("P25", "Ann");
    cache.Fetch(store, "Score", 0, 10);
    cache.Raise(store, "Score", "P25", store.Keep("P25", 500));
    EXPECT_EQ(store.rowReads, 0);
    cache.Raise(store, "Score", "P3", store.Keep("P3", 600));
    EXPECT_EQ(store.rowReads, 1);
    store.lagKeys = true;
    cache.Raise(store, "Score", "P29", store.Keep("P29", 700));
    EXPECT_EQ(store.rowReads, 2);
    const std::vector<BoardRow> top = cache.Fetch(store, "Score", 0, 3);
    EXPECT_EQ(Describe(top), "P29/=700 P3/=600 P25/Ann=500 ");
    EXPECT_EQ(store.reads, 1);
}

// A change committed while the board is being read again may be missing from what that read
// saw; the copy it makes must hold it all the same, and be taken as current afterwards.
TEST(BoardCache, AChangeMadeDuringARefillIsInTheCopyItMakes) {
    ManualClock clock;
    MemoryBoardStore store;
    BoardCache cache(clock, {"Score"}, 1, 10);
    for (int i = 0; i < 30; ++i) store.Keep("P" + std::to_string(i), 100 + i);
    cache.Fetch(store, "Score", 0, 10);
    clock.Advance(2);  // the copy is too old: the next fetch reads the board again
    store.HoldReads(true);
    std::vector<BoardRow> seen;
    std::thread fetcher([&] { seen = cache.Fetch(store, "Score", 0, 10); });
    store.WaitForAHeldRead();
    cache.Raise(store, "Score", "P3", store.Keep("P3", 500));
    store.HoldReads(false);
    fetcher.join();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().playerId, "P3");
    EXPECT_EQ(Describe(cache.Fetch(store, "Score", 0, 10)), Describe(TopOf(store, 10)));
    EXPECT_EQ(store.reads, 2);
}

// When the changed row cannot be read, the update still stands and the copy is read again.
TEST(BoardCache, AnUnreadableChangeMakesTheNextFetchReadTheBoard) {
    ManualClock clock;
    MemoryBoardStore store;
    BoardCache cache(clock, {"Score"}, 60, 10);
    for (int i = 0; i < 30; ++i) store.Keep("P" + std::to_string(i), 100 + i);
    cache.Fetch(store, "Score", 0, 10);
    store.failRowReads = true;
    cache.Raise(store, "Score", "P0", store.Keep("P0", 900));
    EXPECT_EQ(cache.Fetch(store, "Score", 0, 1).front().playerId, "P0");
    EXPECT_EQ(store.reads, 2);
}

}  // namespace
}  // namespace bolubo::leaderboard
