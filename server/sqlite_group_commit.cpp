#include "sqlite_group_commit.h"

#include <algorithm>

#include "store.h"

namespace bolubo::leaderboard::sqlite {

void GroupCommit::Run(const std::function<void(Connection&)>& work) {
    Job job{&work, nullptr, false};
    const auto deadline = std::chrono::steady_clock::now() + queueWait_;
    std::unique_lock lock(mutex_);
    waiting_.push_back(&job);
    while (!job.done) {
        if (writing_) {
            if (finished_.wait_until(lock, deadline) == std::cv_status::timeout) {
                // Still queued: nobody holds the work yet, so it can be withdrawn untouched.
                auto queued = std::find(waiting_.begin(), waiting_.end(), &job);
                if (queued != waiting_.end()) {
                    waiting_.erase(queued);
                    throw StoreError("sqlite: the writer is stalled (a disk sync takes too long)");
                }
            }
            continue;
        }
        writing_ = true;
        const size_t take = std::min(waiting_.size(), kMaxBatch);
        std::vector<Job*> batch(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(take));
        waiting_.erase(waiting_.begin(), waiting_.begin() + static_cast<std::ptrdiff_t>(take));
        lock.unlock();
        Execute(batch);
        lock.lock();
        for (Job* j : batch) j->done = true;
        writing_ = false;
        finished_.notify_all();
    }
    if (job.error) std::rethrow_exception(job.error);
}

void GroupCommit::Execute(const std::vector<Job*>& batch) {
    Connection& c = *writer_;
    try {
        // IMMEDIATE takes the write lock up front, so the batch never fails half-way on a lock
        // upgrade when another process shares the file.
        c.Exec("BEGIN IMMEDIATE");
    } catch (...) {
        for (Job* j : batch) j->error = std::current_exception();
        return;
    }
    for (Job* j : batch) {
        try {
            c.Exec("SAVEPOINT job");
            (*j->work)(c);
            c.Exec("RELEASE job");
        } catch (...) {
            j->error = std::current_exception();
            if (sqlite3_get_autocommit(c.db)) {
                // A failed disk write can make SQLite end the whole transaction: every job of the
                // batch is undone, not only this one.
                for (Job* other : batch)
                    if (!other->error) other->error = j->error;
                return;
            }
            sqlite3_exec(c.db, "ROLLBACK TO job; RELEASE job", nullptr, nullptr, nullptr);
        }
    }
    try {
        c.Exec("COMMIT");
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        for (Job* j : batch)
            if (!j->error) j->error = failure;
    }
}

}  // namespace bolubo::leaderboard::sqlite
