#pragma once
// Where each player stands on each board, kept in memory so a page at any depth starts from a
// key instead of counting its way down the table. Each board is a list of sorted blocks of
// keys: a position is found by adding up block sizes, a change moves one key within a block.
// The rows themselves (names, values) still come from the database, by keyset from that key.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <thread>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "store.h"

namespace bolubo::leaderboard {

struct RankedRow {
    std::string playerId;
    BoardKey key;
};

class RankedBoard {
public:
    // Replaces everything known with these rows (one per player).
    void Reset(const std::vector<RankedRow>& rows);
    // The player's key now; an older key (smaller reach number) than the one held is ignored,
    // so changes may arrive in any order and more than once.
    void Apply(const std::string& playerId, const BoardKey& key);
    // The key at a 0-based position, or nothing past the end.
    std::optional<BoardKey> At(int64_t position) const;
    std::optional<BoardKey> KeyOf(const std::string& playerId) const;
    int64_t size() const;
    int64_t highestSeq() const;

private:
    void InsertLocked(const BoardKey& key);
    void EraseLocked(const BoardKey& key);

    mutable std::shared_mutex mutex_;
    std::vector<std::vector<BoardKey>> blocks_;
    std::unordered_map<uint64_t, BoardKey> players_;
    int64_t size_ = 0;
    int64_t highestSeq_ = 0;
};

// One RankedBoard per statistic, made on first use.
class RankIndex {
public:
    RankedBoard& Board(const std::string& statistic);
    std::vector<std::string> Statistics() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::unique_ptr<RankedBoard>, std::less<>> boards_;
};

// Board order: higher value first, then the earlier reach.
inline bool Before(const BoardKey& a, const BoardKey& b) {
    return a.value != b.value ? a.value > b.value : a.reachedSeq < b.reachedSeq;
}

}  // namespace bolubo::leaderboard

namespace bolubo::leaderboard {

// Keeps a RankIndex in step with the database: every board is read once at start, and then a
// thread reads now and then the rows whose reach number is above the highest it knows, which
// brings in what other processes sharing the database have changed. A margin below that number
// is read again, since on PostgreSQL a lower number can commit after a higher one.
class RankFollower {
public:
    // Rows of a statistic with a reach number above afterSeq, in reach order, at most limit.
    using ChangedSince = std::function<std::vector<RankedRow>(const std::string& statistic, int64_t afterSeq, int limit)>;
    using Statistics = std::function<std::vector<std::string>()>;

    RankFollower(RankIndex& index, Statistics statistics, ChangedSince changedSince, double intervalSeconds = 1.0,
                 int64_t margin = 0);
    ~RankFollower();
    RankFollower(const RankFollower&) = delete;
    RankFollower& operator=(const RankFollower&) = delete;

    void Load();     // every board from the start; before serving
    void CatchUp();  // the rows changed since; the thread calls it, tests may too
    void StartFollowing();

private:
    RankIndex& index_;
    Statistics statistics_;
    ChangedSince changedSince_;
    const double interval_;
    const int64_t margin_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace bolubo::leaderboard
