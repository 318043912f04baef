/*
 * Runs posted jobs on a fixed set of threads that take them from one locked queue in posting
 * order.
 */
#include "worker_pool.h"

namespace bolubo::leaderboard {

WorkerPool::WorkerPool(int threads) {
    for (int i = 0; i < (threads < 1 ? 1 : threads); ++i) threads_.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& t : threads_) t.join();
}

void WorkerPool::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    ready_.notify_one();
}

void WorkerPool::Work() {
    std::unique_lock lock(mutex_);
    while (true) {
        ready_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        // Tests the queue, not stopping_, so jobs still waiting at destruction are run before the
        // threads leave.
        if (jobs_.empty()) return;
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        // Released while the job runs, so other threads can take work and the job itself may call
        // Post.
        lock.unlock();
        job();
        lock.lock();
    }
}

}  // namespace bolubo::leaderboard
