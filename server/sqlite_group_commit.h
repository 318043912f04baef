#pragma once
// Writes from many request threads, committed together: whoever finds the writer free runs every
// write waiting at that moment in one transaction, each in its own savepoint, and one sync puts
// them all on disk. Each caller returns only after the commit that holds its write.
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "sqlite_connection.h"

namespace bolubo::leaderboard::sqlite {

class GroupCommit {
public:
    // queueWait: how long a write may wait for the writer before it is given up (a stalled
    // disk sync then fails the writes behind it instead of parking every caller).
    explicit GroupCommit(std::unique_ptr<Connection> writer,
                         std::chrono::milliseconds queueWait = std::chrono::seconds(5))
        : writer_(std::move(writer)), queueWait_(queueWait) {}

    // Runs the work inside a transaction on the writer connection and waits for its commit.
    // The work must not begin or end transactions itself. Rethrows what the work threw, or the
    // commit's failure; either way none of the work's changes remain. Throws StoreError, having
    // run nothing, when the writer did not take the work within the queue wait.
    void Run(const std::function<void(Connection&)>& work);

private:
    struct Job {
        const std::function<void(Connection&)>* work;
        std::exception_ptr error;
        bool done = false;
    };
    void Execute(const std::vector<Job*>& batch);

    static constexpr size_t kMaxBatch = 512;

    std::unique_ptr<Connection> writer_;
    const std::chrono::milliseconds queueWait_;
    std::mutex mutex_;
    std::condition_variable finished_;
    std::vector<Job*> waiting_;
    bool writing_ = false;
};

}  // namespace bolubo::leaderboard::sqlite
