/*
 * Runs jobs on one background thread, one at a time, in the order submitted; submit blocks until
 * the previous job has finished, so the caller overlaps its own work with at most one job. The
 * first exception a job throws is stored, and every later submit or drain rethrows it instead of
 * accepting or waiting for more work.
 */
#include "ordered_worker.h"

#include <utility>

namespace pdf2swf {

OrderedWorker::OrderedWorker()
    : thread_([this] { run(); }) {}

OrderedWorker::~OrderedWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void OrderedWorker::submit(std::function<void()> job) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return (!waiting_ && !busy_) || failure_; });
    if (failure_) {
        std::rethrow_exception(failure_);
    }
    waiting_ = std::move(job);
    changed_.notify_all();
}

void OrderedWorker::drain() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return (!waiting_ && !busy_) || failure_; });
    if (failure_) {
        std::rethrow_exception(failure_);
    }
}

void OrderedWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return waiting_ || stopping_; });
        // Stopping wins over a waiting job, which is then discarded; the destructor's join still
        // waits for a running one.
        if (stopping_) {
            return;
        }
        std::function<void()> job = std::move(waiting_);
        waiting_ = nullptr;
        if (failure_) {
            changed_.notify_all();
            continue;
        }
        busy_ = true;
        changed_.notify_all();
        lock.unlock();
        std::exception_ptr failure;
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
        job = nullptr; // release what the job held before taking the lock again
        lock.lock();
        busy_ = false;
        if (failure && !failure_) {
            failure_ = failure;
        }
        changed_.notify_all();
    }
}

} // namespace pdf2swf
