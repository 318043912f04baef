#pragma once
// Writes from many request threads handed to a store's writer in batches: whoever finds the
// writer free takes every job waiting at that moment (up to a bound) and runs the batch; each
// caller returns only after the batch that holds its job is done. A job the writer has not taken
// within the queue wait is withdrawn untouched, so a stalled commit fails the writes behind it
// instead of parking every caller.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "store.h"

namespace bolubo::leaderboard {

// Work is what a caller hands over; the executor decides how a batch of them is written.
template <typename Work>
class CommitQueue {
public:
    struct Job {
        explicit Job(const Work* w) : work(w) {}
        const Work* work;
        std::exception_ptr error;
        bool done = false;
        std::condition_variable wake;
    };
    using Batch = std::vector<Job*>;
    // Runs a batch; sets `error` on every job whose changes did not reach the disk.
    using Executor = std::function<void(const Batch&)>;

    CommitQueue(Executor execute, size_t maxBatch, std::chrono::milliseconds queueWait, std::string stalledMessage)
        : execute_(std::move(execute)), maxBatch_(maxBatch), queueWait_(queueWait),
          stalledMessage_(std::move(stalledMessage)) {}

    // Rethrows what the work threw, or the commit's failure; either way none of the work's
    // changes remain. Throws StoreError, having run nothing, when the writer did not take the
    // work within the queue wait.
    void Run(const Work& work) {
        Job job(&work);
        const auto deadline = std::chrono::steady_clock::now() + queueWait_;
        std::unique_lock lock(mutex_);
        waiting_.push_back(&job);
        bool taken = false;  // known to be in the batch being written
        while (!job.done) {
            if (writing_) {
                if (taken) {
                    job.wake.wait(lock);
                } else if (job.wake.wait_until(lock, deadline) == std::cv_status::timeout) {
                    // Still queued: nobody holds the work yet, so it can be withdrawn untouched.
                    auto queued = std::find(waiting_.begin(), waiting_.end(), &job);
                    if (queued != waiting_.end()) {
                        waiting_.erase(queued);
                        // It may have been the one woken to write next: then the next one is.
                        if (!writing_ && !waiting_.empty()) waiting_.front()->wake.notify_one();
                        throw StoreError(stalledMessage_);
                    }
                    taken = true;  // then its batch's end is waited for, however long
                }
                continue;
            }
            writing_ = true;
            const auto take = static_cast<std::ptrdiff_t>(std::min(waiting_.size(), maxBatch_));
            Batch batch(waiting_.begin(), waiting_.begin() + take);
            waiting_.erase(waiting_.begin(), waiting_.begin() + take);
            lock.unlock();
            execute_(batch);
            lock.lock();
            writing_ = false;
            // Only the callers of this batch are woken, and the first one waiting, who writes
            // the next batch: waking every waiting thread after each batch costs more than the
            // writing. (Under the lock: a caller that sees its job done may leave at once.)
            for (Job* j : batch) {
                j->done = true;
                if (j != &job) j->wake.notify_one();
            }
            if (!waiting_.empty()) waiting_.front()->wake.notify_one();
        }
        if (job.error) std::rethrow_exception(job.error);
    }

private:
    const Executor execute_;
    const size_t maxBatch_;
    const std::chrono::milliseconds queueWait_;
    const std::string stalledMessage_;
    std::mutex mutex_;
    Batch waiting_;
    bool writing_ = false;
};

}  // namespace bolubo::leaderboard
