#pragma once

#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace pdf2swf {

// Runs jobs one after another on a second thread, in the order given, one at a time: the
// caller prepares the next job while the current one runs, and hands it over when the
// worker is free, so at most two jobs' data exist however many jobs there are. After a
// job fails, later ones are dropped and the failure is rethrown to the caller.
class OrderedWorker {
public:
    OrderedWorker();
    ~OrderedWorker();
    OrderedWorker(const OrderedWorker&) = delete;
    OrderedWorker& operator=(const OrderedWorker&) = delete;

    // Waits until the worker is free.
    void submit(std::function<void()> job);
    // Waits until every submitted job has run.
    void drain();

private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> waiting_;
    bool busy_ = false;
    bool stopping_ = false;
    std::exception_ptr failure_;
    std::thread thread_;
};

} // namespace pdf2swf
