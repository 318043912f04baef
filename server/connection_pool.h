#pragma once
// A fixed set of database connections shared by the request threads: each request borrows one
// for its statements and gives it back when done.
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "store.h"

namespace bolubo::leaderboard {

template <class Connection>
class ConnectionPool {
public:
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> c) : pool_(&pool), c_(std::move(c)) {}
        Lease(Lease&& o) noexcept : pool_(o.pool_), c_(std::move(o.c_)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        Lease& operator=(Lease&&) = delete;
        ~Lease() {
            if (c_) pool_->Return(std::move(c_));
        }
        Connection& operator*() const { return *c_; }
        Connection* operator->() const { return c_.get(); }

    private:
        ConnectionPool* pool_;
        std::unique_ptr<Connection> c_;
    };

    void Add(std::unique_ptr<Connection> c) {
        std::lock_guard lock(mutex_);
        free_.push_back(std::move(c));
    }

    // Waits for a free connection; a pool that stays exhausted is a storage failure.
    Lease Acquire(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock lock(mutex_);
        if (!returned_.wait_for(lock, timeout, [&] { return !free_.empty(); }))
            throw StoreError("no free database connection");
        auto c = std::move(free_.back());
        free_.pop_back();
        return Lease(*this, std::move(c));
    }

private:
    void Return(std::unique_ptr<Connection> c) {
        {
            std::lock_guard lock(mutex_);
            free_.push_back(std::move(c));
        }
        returned_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Connection>> free_;
};

}  // namespace bolubo::leaderboard
