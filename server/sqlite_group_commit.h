#pragma once
// Writes from many request threads, committed together: whoever finds the writer free runs every
// write waiting at that moment in one transaction, each in its own savepoint, and one sync puts
// them all on disk. Each caller returns only after the commit that holds its write.
#include <chrono>
#include <functional>
#include <memory>

#include "commit_queue.h"
#include "sqlite_connection.h"

namespace bolubo::leaderboard::sqlite {

class GroupCommit {
public:
    // queueWait: how long a write may wait for the writer before it is given up (a stalled
    // disk sync then fails the writes behind it instead of parking every caller).
    explicit GroupCommit(std::unique_ptr<Connection> writer,
                         std::chrono::milliseconds queueWait = std::chrono::seconds(5))
        : writer_(std::move(writer)),
          queue_([this](const Queue::Batch& batch) { Execute(batch); }, kMaxBatch, queueWait,
                 "sqlite: the writer is stalled (a disk sync takes too long)") {}

    // Runs the work inside a transaction on the writer connection and waits for its commit.
    // The work must not begin or end transactions itself. Rethrows what the work threw, or the
    // commit's failure; either way none of the work's changes remain. Throws StoreError, having
    // run nothing, when the writer did not take the work within the queue wait.
    void Run(const std::function<void(Connection&)>& work) { queue_.Run(work); }

private:
    using Queue = CommitQueue<std::function<void(Connection&)>>;
    void Execute(const Queue::Batch& batch);

    static constexpr size_t kMaxBatch = 512;

    std::unique_ptr<Connection> writer_;
    Queue queue_;
};

}  // namespace bolubo::leaderboard::sqlite
