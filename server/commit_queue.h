#pragma once
// Writes from many request threads handed to a store's writer in batches: the writer thread
// takes every job waiting when it is free (up to a bound) and runs the batch; each caller
// returns only after the batch that holds its job is done. A job the writer has not taken
// within the queue wait is withdrawn untouched, so a stalled commit fails the writes behind it
// instead of parking every caller.
// The writer is a thread of its own rather than whichever caller finds it free: handing the
// writer's part from one caller to the next put the next batch behind every caller woken from
// the last one, and that wait was a sixth of a batch's time under load.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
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
        bool taken = false;  // in the batch being written: it will end, however late
        bool done = false;
        std::condition_variable wake;
    };
    using Batch = std::vector<Job*>;
    // Runs a batch; sets `error` on every job whose changes did not reach the disk.
    using Executor = std::function<void(const Batch&)>;

    CommitQueue(Executor execute, size_t maxBatch, std::chrono::milliseconds queueWait, std::string stalledMessage)
        : execute_(std::move(execute)), maxBatch_(maxBatch), queueWait_(queueWait),
          stalledMessage_(std::move(stalledMessage)), writer_([this] { Write(); }) {}

    ~CommitQueue() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        more_.notify_one();
        writer_.join();
    }

    CommitQueue(const CommitQueue&) = delete;
    CommitQueue& operator=(const CommitQueue&) = delete;

    // Rethrows what the work threw, or the commit's failure; either way none of the work's
    // changes remain. Throws StoreError, having run nothing, when the writer did not take the
    // work within the queue wait.
    void Run(const Work& work) {
        Job job(&work);
        const auto deadline = std::chrono::steady_clock::now() + queueWait_;
        std::unique_lock lock(mutex_);
        waiting_.push_back(&job);
        more_.notify_one();
        while (!job.done) {
            if (job.taken) {
                job.wake.wait(lock);
            } else if (job.wake.wait_until(lock, deadline) == std::cv_status::timeout && !job.taken) {
                // Still queued: nobody holds the work yet, so it can be withdrawn untouched.
                waiting_.erase(std::find(waiting_.begin(), waiting_.end(), &job));
                throw StoreError(stalledMessage_);
            }
        }
        if (job.error) std::rethrow_exception(job.error);
    }

private:
    void Write() {
        std::unique_lock lock(mutex_);
        for (;;) {
            more_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) return;
            const auto take = static_cast<std::ptrdiff_t>(std::min(waiting_.size(), maxBatch_));
            Batch batch(waiting_.begin(), waiting_.begin() + take);
            waiting_.erase(waiting_.begin(), waiting_.begin() + take);
            for (Job* j : batch) j->taken = true;
            lock.unlock();
            try {
                execute_(batch);
            } catch (...) {  // the executor sets errors itself; anything it let through fails its batch
                for (Job* j : batch)
                    if (!j->error) j->error = std::current_exception();
            }
            lock.lock();
            // Under the lock: a caller that sees its job done may leave at once.
            for (Job* j : batch) {
                j->done = true;
                j->wake.notify_one();
            }
        }
    }

    const Executor execute_;
    const size_t maxBatch_;
    const std::chrono::milliseconds queueWait_;
    const std::string stalledMessage_;
    std::mutex mutex_;
    std::condition_variable more_;  // jobs are waiting, or the queue is going away
    Batch waiting_;
    bool stopping_ = false;
    std::thread writer_;  // last: it starts once everything above is made
};

}  // namespace bolubo::leaderboard
