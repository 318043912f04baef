#include "board_cache.h"

#include <algorithm>
#include <mutex>

namespace bolubo::leaderboard {

BoardCache::BoardCache(const Clock& clock, const std::vector<std::string>& statistics, double maxAgeSeconds,
                       int depth)
    : clock_(clock), maxAge_(maxAgeSeconds), depth_(depth) {
    for (const std::string& name : statistics) boards_.emplace(name, std::make_unique<Board>());
}

namespace {
constexpr size_t kRenderedPages = 16;  // a few common pages; others are built each time
}

bool BoardCache::Fresh(const Board& board, uint64_t atLeast) const {
    return board.filled && board.filledVersion >= atLeast && clock_.MonotonicSeconds() - board.filledAt <= maxAge_;
}

std::optional<std::string> BoardCache::CachedAnswer(const std::string& statistic, int64_t start, int count,
                                                    const Render& render) {
    return Memo(statistic, {start, count}, start, count, render);
}

std::optional<std::string> BoardCache::CachedPage(const std::string& statistic, const Render& render) {
    // Start -1 is no fetch's page, so the public page's memo never answers a fetch.
    return Memo(statistic, {-1, 0}, 0, static_cast<int>(depth_), render);
}

std::optional<std::string> BoardCache::Memo(const std::string& statistic, std::pair<int64_t, int> page, int64_t start,
                                            int count, const Render& render) {
    auto it = boards_.find(statistic);
    if (maxAge_ <= 0 || it == boards_.end() || start + count > depth_) return std::nullopt;
    Board& board = *it->second;
    const uint64_t arrived = board.version.load();
    std::shared_lock lock(board.mutex);
    if (!Fresh(board, arrived)) return std::nullopt;
    {
        std::lock_guard memo(board.renderedMutex);
        if (auto found = board.rendered.find(page); found != board.rendered.end()) return found->second;
    }
    std::vector<BoardRow> rows;
    const auto size = static_cast<int64_t>(board.top.size());
    for (int64_t i = start; i < size && i < start + count; ++i) rows.push_back(board.top[static_cast<size_t>(i)]);
    std::string body = render(rows, start);
    std::lock_guard memo(board.renderedMutex);
    if (board.rendered.size() < kRenderedPages) board.rendered.emplace(page, body);
    return body;
}

std::optional<std::vector<BoardRow>> BoardCache::Slice(Board& board, uint64_t atLeast, int64_t start, int count) {
    std::shared_lock lock(board.mutex);
    if (!Fresh(board, atLeast)) return std::nullopt;
    std::vector<BoardRow> rows;
    const auto size = static_cast<int64_t>(board.top.size());
    for (int64_t i = start; i < size && i < start + count; ++i) rows.push_back(board.top[static_cast<size_t>(i)]);
    return rows;
}

namespace {
bool Ahead(const BoardRow& a, const BoardRow& b) {
    return a.value != b.value ? a.value > b.value : a.reachedSeq < b.reachedSeq;
}
}  // namespace

// Values only rise, so a player's newer row is never behind the older one, and a player below
// a full copy's last row stays out of the top until their own next rise.
void BoardCache::Place(std::vector<BoardRow>& top, const BoardRow& row) const {
    auto held = std::find_if(top.begin(), top.end(), [&](const BoardRow& r) { return r.playerId == row.playerId; });
    if (held != top.end()) {
        if (!Ahead(row, *held)) return;
        top.erase(held);
    } else if (static_cast<int>(top.size()) >= depth_ && !Ahead(row, top.back())) {
        return;
    }
    top.insert(std::upper_bound(top.begin(), top.end(), row, Ahead), row);
    if (static_cast<int>(top.size()) > depth_) top.pop_back();
}

std::vector<BoardRow> BoardCache::Refill(Store& store, const std::string& statistic, Board& board) {
    uint64_t readVersion = 0;
    {
        std::unique_lock lock(board.mutex);
        board.refilling = true;
        board.pending.clear();
        board.pendingLost = false;
        // Read before the rows: every change up to it was committed before they are read.
        readVersion = board.version.load();
    }
    const double readAt = clock_.MonotonicSeconds();
    std::vector<BoardRow> top;
    try {
        top = store.FetchBoard(statistic, 0, depth_);
    } catch (...) {
        std::unique_lock lock(board.mutex);
        board.refilling = false;
        throw;
    }
    std::unique_lock lock(board.mutex);
    board.refilling = false;
    for (const BoardRow& row : board.pending) Place(top, row);
    const uint64_t holds = board.pendingLost ? readVersion : board.version.load();
    if (!board.filled || holds >= board.filledVersion) {
        board.filled = true;
        board.filledVersion = holds;
        board.filledAt = readAt;
        board.top = top;
        std::lock_guard memo(board.renderedMutex);
        board.rendered.clear();
    }
    return top;
}

std::vector<BoardRow> BoardCache::Fetch(Store& store, const std::string& statistic, int64_t start, int count) {
    auto it = boards_.find(statistic);
    if (maxAge_ <= 0 || it == boards_.end() || start + count > depth_) return store.FetchBoard(statistic, start, count);
    Board& board = *it->second;
    // A copy holding every change this fetch could know of will do.
    const uint64_t arrived = board.version.load();
    if (auto rows = Slice(board, arrived, start, count)) return *rows;

    // One refill at a time: the fetches that queue behind it take its copy instead of each
    // reading the board again.
    std::lock_guard refilling(board.refill);
    if (auto rows = Slice(board, arrived, start, count)) return *rows;
    const std::vector<BoardRow> top = Refill(store, statistic, board);
    std::vector<BoardRow> rows;
    for (int64_t i = start; i < static_cast<int64_t>(top.size()) && i < start + count; ++i)
        rows.push_back(top[static_cast<size_t>(i)]);
    return rows;
}

void BoardCache::Raise(Store& store, const std::string& statistic, const std::string& playerId, int64_t keptValue) {
    auto it = boards_.find(statistic);
    if (maxAge_ <= 0 || it == boards_.end()) return;
    Board& board = *it->second;
    bool readRow = false;
    std::optional<std::string> heldName;  // the player's name, when the copy holds the player
    {
        std::shared_lock lock(board.mutex);
        if (board.refilling) {
            readRow = true;
        } else if (Current(board, board.version.load())) {
            auto held = std::find_if(board.top.begin(), board.top.end(),
                                     [&](const BoardRow& r) { return r.playerId == playerId; });
            const bool mayEnter = static_cast<int>(board.top.size()) < depth_ || keptValue >= board.top.back().value;
            if (held != board.top.end() ? held->value >= keptValue : !mayEnter) return;  // the top is unchanged
            if (held != board.top.end()) heldName = held->displayName;
            readRow = true;
        }
    }
    std::optional<BoardRow> row;
    // A player already in the copy rose: the store's memory has the new place, and the copy
    // the name, so the database is not asked (when memory has moved on since, it is).
    if (readRow && heldName) {
        if (const std::optional<BoardKey> key = store.KnownKey(statistic, playerId); key && key->value == keptValue)
            row = BoardRow{playerId, *heldName, key->value, key->reachedSeq};
    }
    if (readRow && !row) {
        try {
            row = store.FindBoardRow(statistic, playerId);
        } catch (const StoreError&) {
            // The update itself was kept; the copy is read again instead.
        }
    }
    std::unique_lock lock(board.mutex);
    const uint64_t change = ++board.version;
    if (board.refilling) {
        if (row) board.pending.push_back(*row);
        else board.pendingLost = true;
    }
    if (!row || !Current(board, change - 1)) return;
    if (heldName) {
        // A rename placed since the name was taken wins.
        auto held = std::find_if(board.top.begin(), board.top.end(), [&](const BoardRow& r) { return r.playerId == playerId; });
        if (held != board.top.end()) row->displayName = held->displayName;
    }
    Place(board.top, *row);
    board.filledVersion = change;
    std::lock_guard memo(board.renderedMutex);
    board.rendered.clear();
}

void BoardCache::Rename(const std::string& playerId, const std::string& displayName) {
    if (maxAge_ <= 0) return;
    for (auto& [statistic, boardPointer] : boards_) {
        Board& board = *boardPointer;
        std::unique_lock lock(board.mutex);
        const uint64_t change = ++board.version;
        if (board.refilling) board.pendingLost = true;
        if (!Current(board, change - 1)) continue;
        for (BoardRow& row : board.top)
            if (row.playerId == playerId) row.displayName = displayName;
        board.filledVersion = change;
        std::lock_guard memo(board.renderedMutex);
        board.rendered.clear();
    }
}

void BoardCache::Invalidate(const std::string& statistic) {
    auto it = boards_.find(statistic);
    if (it == boards_.end()) return;
    std::unique_lock lock(it->second->mutex);
    it->second->version++;
    if (it->second->refilling) it->second->pendingLost = true;
}

}  // namespace bolubo::leaderboard
