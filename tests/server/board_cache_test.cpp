// The cached top of the board: after an update one fetch reads the board again, and the fetches
// arriving meanwhile take its copy instead of each reading the database.
#include "board_cache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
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

}  // namespace
}  // namespace bolubo::leaderboard
