/*
 * Answers which key stands at a given position of a board and keeps that in step with the
 * database. A board holds a player's key twice, in a map by player number and in sorted blocks,
 * and both change together under one lock. The follower's Load pages through the rows and hands
 * them to Reset; later its thread runs CatchUp, which passes changed rows to Apply, starting from
 * the highest reach number the board has seen. Load belongs before StartFollowing, since Reset
 * throws away whatever Apply brought in.
 */
#include "rank_index.h"

#include <algorithm>
#include <charconv>
#include <functional>

namespace bolubo::leaderboard {
namespace {

constexpr size_t kBlockKeys = 1024;  // a block splits at twice this

bool SameKey(const BoardKey& a, const BoardKey& b) { return a.value == b.value && a.reachedSeq == b.reachedSeq; }

// Player ids are 16 hex digits, so the number is the id; anything else is hashed.
uint64_t PlayerNumber(const std::string& playerId) {
    uint64_t n = 0;
    const auto [end, ec] = std::from_chars(playerId.data(), playerId.data() + playerId.size(), n, 16);
    // The length check keeps "ff" from sharing the number 255 with "00000000000000ff"; the short
    // form is hashed instead.
    if (ec == std::errc() && end == playerId.data() + playerId.size() && playerId.size() == 16) return n;
    return std::hash<std::string>{}(playerId);
}

}  // namespace

void RankedBoard::Reset(const std::vector<RankedRow>& rows) {
    // The new contents are built before the lock is taken, so readers wait only for the moves at
    // the end.
    std::vector<BoardKey> keys;
    std::unordered_map<uint64_t, BoardKey> players;
    keys.reserve(rows.size());
    players.reserve(rows.size());
    int64_t highest = 0;
    for (const RankedRow& r : rows) {
        auto [it, fresh] = players.emplace(PlayerNumber(r.playerId), r.key);
        // A player's first row wins. A second key in the blocks would be unknown to the map, and
        // Apply could never take it out again.
        if (!fresh) continue;
        keys.push_back(r.key);
        highest = std::max(highest, r.key.reachedSeq);
    }
    std::sort(keys.begin(), keys.end(), Before);
    std::vector<std::vector<BoardKey>> blocks;
    // Blocks start at half the size that splits them, which leaves room for inserts: 2500 keys
    // give blocks of 1024, 1024 and 452.
    for (size_t i = 0; i < keys.size(); i += kBlockKeys)
        blocks.emplace_back(keys.begin() + static_cast<std::ptrdiff_t>(i),
                            keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), i + kBlockKeys)));
    std::unique_lock lock(mutex_);
    blocks_ = std::move(blocks);
    players_ = std::move(players);
    size_ = static_cast<int64_t>(keys.size());
    highestSeq_ = highest;
}

void RankedBoard::Apply(const std::string& playerId, const BoardKey& key) {
    std::unique_lock lock(mutex_);
    auto [it, fresh] = players_.emplace(PlayerNumber(playerId), key);
    if (!fresh) {
        // An equal reach number is skipped too, so reading a row again changes nothing.
        if (it->second.reachedSeq >= key.reachedSeq) return;
        // The old key is the only way to find the player's place in the blocks, so it is erased
        // before the map entry is overwritten.
        EraseLocked(it->second);
        it->second = key;
    }
    InsertLocked(key);
    highestSeq_ = std::max(highestSeq_, key.reachedSeq);
}

std::optional<BoardKey> RankedBoard::KeyOf(const std::string& playerId) const {
    std::shared_lock lock(mutex_);
    auto it = players_.find(PlayerNumber(playerId));
    if (it == players_.end()) return std::nullopt;
    return it->second;
}

// The caller holds mutex_ exclusively and has made sure the player has no other key in the blocks.
void RankedBoard::InsertLocked(const BoardKey& key) {
    ++size_;
    if (blocks_.empty()) {
        blocks_.push_back({key});
        return;
    }
    // The first block whose last key does not come before the new one, else the last block.
    auto block = std::lower_bound(blocks_.begin(), blocks_.end(), key,
                                  [](const std::vector<BoardKey>& b, const BoardKey& k) { return Before(b.back(), k); });
    // The key sorts after all the others, so it goes at the end of the last block.
    if (block == blocks_.end()) --block;
    block->insert(std::lower_bound(block->begin(), block->end(), key, Before), key);
    // At 2048 keys the upper 1024 move to a new block right behind this one, which keeps the
    // blocks in order. Inserting into blocks_ can invalidate the block iterator, so it comes last.
    if (block->size() >= 2 * kBlockKeys) {
        std::vector<BoardKey> upper(block->begin() + kBlockKeys, block->end());
        block->resize(kBlockKeys);
        blocks_.insert(block + 1, std::move(upper));
    }
}

// Finds the key by the same two binary searches as InsertLocked; a key that is not there leaves
// the board unchanged. The caller holds mutex_ exclusively.
void RankedBoard::EraseLocked(const BoardKey& key) {
    auto block = std::lower_bound(blocks_.begin(), blocks_.end(), key,
                                  [](const std::vector<BoardKey>& b, const BoardKey& k) { return Before(b.back(), k); });
    if (block == blocks_.end()) return;
    auto at = std::lower_bound(block->begin(), block->end(), key, Before);
    if (at == block->end() || !SameKey(*at, key)) return;
    block->erase(at);
    --size_;
    // No empty block may stay, because the searches call back() on the blocks they probe.
    if (block->empty()) blocks_.erase(block);
}

std::optional<BoardKey> RankedBoard::At(int64_t position) const {
    std::shared_lock lock(mutex_);
    if (position < 0 || position >= size_) return std::nullopt;
    // Skips whole blocks by size: with blocks of 1024 and 700 keys, position 1500 becomes 476 in
    // the second.
    for (const auto& block : blocks_) {
        const auto n = static_cast<int64_t>(block.size());
        if (position < n) return block[static_cast<size_t>(position)];
        position -= n;
    }
    return std::nullopt;
}

int64_t RankedBoard::size() const {
    std::shared_lock lock(mutex_);
    return size_;
}

int64_t RankedBoard::highestSeq() const {
    std::shared_lock lock(mutex_);
    return highestSeq_;
}

RankedBoard& RankIndex::Board(const std::string& statistic) {
    std::lock_guard lock(mutex_);
    // The map owns boards through pointers and nothing in this class removes one, so the returned
    // reference stays good after the lock is released.
    auto& slot = boards_[statistic];
    if (!slot) slot = std::make_unique<RankedBoard>();
    return *slot;
}

std::vector<std::string> RankIndex::Statistics() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> names;
    for (const auto& [name, board] : boards_) names.push_back(name);
    return names;
}

}  // namespace bolubo::leaderboard

namespace bolubo::leaderboard {
namespace {
constexpr int kFollowBatch = 10'000;
}

RankFollower::RankFollower(RankIndex& index, Statistics statistics, ChangedSince changedSince, double intervalSeconds,
                           int64_t margin)
    : index_(index),
      statistics_(std::move(statistics)),
      changedSince_(std::move(changedSince)),
      interval_(intervalSeconds),
      margin_(margin) {}

RankFollower::~RankFollower() {
    {
        // Setting the flag under the mutex means the thread cannot miss the wake-up between
        // testing it and going to sleep. The join then waits out a CatchUp in progress, which
        // still uses the members.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void RankFollower::Load() {
    for (const std::string& statistic : statistics_()) {
        std::vector<RankedRow> all;
        // Starts below 0 so that a row with reach number 0 is read as well.
        int64_t after = -1;
        while (true) {
            std::vector<RankedRow> rows = changedSince_(statistic, after, kFollowBatch);
            if (rows.empty()) break;
            after = rows.back().key.reachedSeq;
            // A short batch is the last one: 25,000 rows come as 10,000, 10,000 and 5,000, without
            // a fourth query.
            const bool last = static_cast<int>(rows.size()) < kFollowBatch;
            all.insert(all.end(), std::make_move_iterator(rows.begin()), std::make_move_iterator(rows.end()));
            if (last) break;
        }
        index_.Board(statistic).Reset(all);
    }
}

void RankFollower::CatchUp() {
    for (const std::string& statistic : statistics_()) {
        RankedBoard& board = index_.Board(statistic);
        // With 500 as the highest number and a margin of 100, rows from 401 on are read again, and
        // Apply ignores those already held. The floor of -1 lets an empty board start at reach
        // number 0.
        int64_t after = std::max<int64_t>(-1, board.highestSeq() - margin_);
        while (true) {
            const std::vector<RankedRow> rows = changedSince_(statistic, after, kFollowBatch);
            for (const RankedRow& r : rows) board.Apply(r.playerId, r.key);
            if (static_cast<int>(rows.size()) < kFollowBatch) break;
            after = rows.back().key.reachedSeq;
        }
    }
}

void RankFollower::StartFollowing() {
    thread_ = std::thread([this] {
        std::unique_lock lock(mutex_);
        // wait_for returns false when the interval runs out, which starts a round, and true once
        // stopping_ is set, which ends the thread. The first round therefore comes one interval
        // after the start.
        while (!wake_.wait_for(lock, std::chrono::duration<double>(interval_), [&] { return stopping_; })) {
            // Released during the database reads so that the destructor can set stopping_ without
            // waiting for them.
            lock.unlock();
            try {
                CatchUp();
            } catch (const std::exception&) {
                // The database is away; the next round tries again and requests report it.
            }
            lock.lock();
        }
    });
}

}  // namespace bolubo::leaderboard
