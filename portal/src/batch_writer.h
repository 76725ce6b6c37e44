// One writer per store: the writes waiting are run in one transaction and committed together,
// with one sync to disk for all of them (when one fails, the others are run again each in a
// transaction of its own, so only the faulty one fails). A caller waits until its write is
// committed. Writers of one process never wait on each other's locks, and 64 posts at once cost one
// commit, not 64.
#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "database.h"

namespace portal {

class BatchWriter {
public:
    // `connect` makes the writer's own connection (again after a failure).
    explicit BatchWriter(std::function<std::unique_ptr<Connection>()> connect)
        : connect_(std::move(connect)) {}
    ~BatchWriter() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;

    void write(const std::function<void(Connection&)>& work) {
        Job job{&work, false, nullptr};
        std::unique_lock lock(mutex_);
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        queue_.push_back(&job);
        wake_.notify_all();
        done_.wait(lock, [&] { return job.done; });
        if (job.failure) std::rethrow_exception(job.failure);
    }

private:
    struct Job {
        const std::function<void(Connection&)>* work;
        bool done;
        std::exception_ptr failure;
    };

    void run() {
        std::unique_ptr<Connection> conn;
        std::vector<Job*> batch;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;
                batch.assign(queue_.begin(), queue_.end());
                queue_.clear();
            }
            std::exception_ptr batch_failure;
            try {
                if (!conn) conn = connect_();
                try {
                    conn->write_transaction([&] {
                        for (Job* job : batch) (*job->work)(*conn);
                    });
                } catch (...) {
                    // One of them failed and the whole batch was undone: each again alone, so
                    // only the faulty one fails.
                    if (batch.size() == 1) batch[0]->failure = std::current_exception();
                    for (Job* job : batch.size() == 1 ? std::vector<Job*>() : batch) {
                        try {
                            conn->write_transaction([&] { (*job->work)(*conn); });
                        } catch (...) {
                            job->failure = std::current_exception();
                        }
                    }
                }
            } catch (...) {
                batch_failure = std::current_exception();
                conn.reset();  // made again for the next batch
            }
            {
                const std::lock_guard lock(mutex_);
                for (Job* job : batch) {
                    if (batch_failure) job->failure = batch_failure;
                    job->done = true;
                }
            }
            done_.notify_all();
        }
    }

    const std::function<std::unique_ptr<Connection>()> connect_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Job*> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace portal
