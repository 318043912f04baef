#include "board_cache.h"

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

std::vector<BoardRow> BoardCache::Fetch(Store& store, const std::string& statistic, int64_t start, int count) {
    auto it = boards_.find(statistic);
    if (maxAge_ <= 0 || it == boards_.end() || start + count > depth_) return store.FetchBoard(statistic, start, count);
    Board& board = *it->second;
    // A copy read after every update this fetch could know of will do.
    const uint64_t arrived = board.version.load();
    if (auto rows = Slice(board, arrived, start, count)) return *rows;

    // One refill at a time: the fetches that queue behind it take its copy instead of each
    // reading the board again.
    std::lock_guard refilling(board.refill);
    if (auto rows = Slice(board, arrived, start, count)) return *rows;
    // The version is read before the rows, so rows that miss a concurrent update are never
    // filed under the version that update produced.
    const uint64_t version = board.version.load();
    const double readAt = clock_.MonotonicSeconds();
    std::vector<BoardRow> top = store.FetchBoard(statistic, 0, depth_);
    std::vector<BoardRow> rows;
    for (int64_t i = start; i < static_cast<int64_t>(top.size()) && i < start + count; ++i)
        rows.push_back(top[static_cast<size_t>(i)]);
    {
        std::unique_lock lock(board.mutex);
        board.filled = true;
        board.filledVersion = version;
        board.filledAt = readAt;
        board.top = std::move(top);
        board.rendered.clear();
    }
    return rows;
}

void BoardCache::Invalidate(const std::string& statistic) {
    if (auto it = boards_.find(statistic); it != boards_.end()) it->second->version++;
}

}  // namespace bolubo::leaderboard
