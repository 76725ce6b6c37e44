// A few connections of one back end, lent one caller at a time and made only when every made
// one is in use. The first is made at once, so a wrong address is reported when the store opens.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace portal {

template <class C>
class ConnectionPool {
public:
    ConnectionPool(std::function<std::unique_ptr<C>()> make, int capacity)
        : make_(std::move(make)), capacity_(capacity < 1 ? 1 : capacity) {
        idle_.push_back(make_());
        made_ = 1;
    }

    template <class Work>
    void with_connection(Work&& work) {
        std::unique_ptr<C> conn = acquire();
        try {
            work(*conn);
        } catch (...) {
            release(std::move(conn));
            throw;
        }
        release(std::move(conn));
    }

private:
    std::unique_ptr<C> acquire() {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [&] { return !idle_.empty() || made_ < capacity_; });
        if (!idle_.empty()) {
            auto conn = std::move(idle_.back());
            idle_.pop_back();
            return conn;
        }
        ++made_;
        lock.unlock();
        try {
            return make_();
        } catch (...) {
            const std::lock_guard relock(mutex_);
            --made_;
            available_.notify_one();
            throw;
        }
    }

    void release(std::unique_ptr<C> conn) {
        const std::lock_guard lock(mutex_);
        idle_.push_back(std::move(conn));
        available_.notify_one();
    }

    const std::function<std::unique_ptr<C>()> make_;
    const int capacity_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<C>> idle_;
    int made_ = 0;
};

}  // namespace portal
