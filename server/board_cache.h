#pragma once
// The top of each board, read once and kept in step with this process's own updates: an update
// committed here is placed in the copy (its row read from the store only when it is in the top
// or may enter it), so fetches are answered from memory while updates stream in. Updates by
// other processes sharing the database show after at most maxAge seconds, when the copy is read
// again; only one fetch reads it, the fetches arriving meanwhile wait for its copy.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "clock.h"
#include "store.h"

namespace bolubo::leaderboard {

class BoardCache {
public:
    // maxAge <= 0 turns the cache off.
    BoardCache(const Clock& clock, const std::vector<std::string>& statistics, double maxAgeSeconds,
               int depth = 100);

    // Rows [start, start + count) of the board, from the copy or from the store.
    std::vector<BoardRow> Fetch(Store& store, const std::string& statistic, int64_t start, int count);
    // The answer body for a page of the fresh copy, rendered once per copy and page (for a few
    // pages), so the hottest answer is copied, not rebuilt; nothing when the copy is not fresh.
    using Render = std::function<std::string(const std::vector<BoardRow>& rows, int64_t start)>;
    std::optional<std::string> CachedAnswer(const std::string& statistic, int64_t start, int count,
                                            const Render& render);
    // The same for the board's public page (the top 100), kept apart from the fetches' pages.
    std::optional<std::string> CachedPage(const std::string& statistic, const Render& render);

    // After an update of the player's statistic was committed, with the value the store kept.
    void Raise(Store& store, const std::string& statistic, const std::string& playerId, int64_t keptValue);
    // After the player's display name was changed.
    void Rename(const std::string& playerId, const std::string& displayName);
    // After a change the copy cannot follow: the next fetch reads the board again.
    void Invalidate(const std::string& statistic);

private:
    struct Board {
        std::atomic<uint64_t> version{0};  // changes committed by this process
        std::mutex refill;
        std::shared_mutex mutex;
        bool filled = false;
        uint64_t filledVersion = 0;  // the copy holds every change up to this one
        double filledAt = 0;
        std::vector<BoardRow> top;
        // While a refill reads the store, the rows of changes made meanwhile, to be placed in
        // what it read; lost when one of them could not be read.
        bool refilling = false;
        std::vector<BoardRow> pending;
        bool pendingLost = false;
        std::mutex renderedMutex;
        std::map<std::pair<int64_t, int>, std::string> rendered;  // for the copy in top
    };
    bool Fresh(const Board& board, uint64_t atLeast) const;
    static bool Current(const Board& board, uint64_t version) { return board.filled && board.filledVersion == version; }
    void Place(std::vector<BoardRow>& top, const BoardRow& row) const;
    std::vector<BoardRow> Refill(Store& store, const std::string& statistic, Board& board);
    std::optional<std::string> Memo(const std::string& statistic, std::pair<int64_t, int> page, int64_t start, int count,
                                    const Render& render);
    std::optional<std::vector<BoardRow>> Slice(Board& board, uint64_t atLeast, int64_t start, int count);

    const Clock& clock_;
    const double maxAge_;
    const int depth_;
    std::map<std::string, std::unique_ptr<Board>, std::less<>> boards_;  // fixed after construction
};

}  // namespace bolubo::leaderboard
