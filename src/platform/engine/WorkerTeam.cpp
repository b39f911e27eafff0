/*
 * Runs the parts of one job on helper threads and on the caller. run publishes the job under
 * mutex_ and increments round_. Each helper waits on wake_; when round_ changes, it takes the part
 * that matches its number. The last helper to finish signals done_. running_ lets only one run use
 * the team at a time.
 */
#include "platform/engine/WorkerTeam.h"

#include <algorithm>

WorkerTeam::WorkerTeam(size_t helpers)
{
    helpers_.reserve(helpers);
    for (size_t k = 0; k < helpers; ++k)
        helpers_.emplace_back([this, k] { serve(k + 1); });
}

WorkerTeam::~WorkerTeam()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread &helper : helpers_)
        helper.join();
}

void WorkerTeam::serve(size_t part)
{
    uint64_t seen = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || round_ != seen; });
        if (stopping_)
            return;
        seen = round_;
        // A helper numbered at or above parts_ sits this round out and is not counted in pending_.
        if (part >= parts_)
            continue;
        const std::function<void(size_t)> &job = *job_;
        lock.unlock();
        std::exception_ptr failure;
        try {
            job(part);
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (failure && !failure_)
            failure_ = failure;
        if (--pending_ == 0)
            done_.notify_one();
    }
}

void WorkerTeam::run(size_t parts, const std::function<void(size_t)> &part)
{
    std::unique_lock hold(running_, std::try_to_lock);
    if (!hold.owns_lock() || parts <= 1) {
        for (size_t k = 0; k < parts; ++k)
            part(k);
        return;
    }
    const size_t shared = std::min(parts, size());
    {
        std::lock_guard lock(mutex_);
        job_ = &part;
        parts_ = shared;
        // Part 0 belongs to the caller, so only shared - 1 helpers report back. E.g. 5 parts on a
        // team of 3 gives parts_ 3 and pending_ 2, and the caller runs parts 0, 3 and 4.
        pending_ = shared - 1;
        failure_ = nullptr;
        ++round_;
    }
    wake_.notify_all();
    std::exception_ptr failure;
    try {
        part(0);
        for (size_t k = shared; k < parts; ++k)
            part(k);
    } catch (...) {
        failure = std::current_exception();
    }
    std::unique_lock lock(mutex_);
    done_.wait(lock, [&] { return pending_ == 0; });
    job_ = nullptr;
    if (!failure)
        failure = failure_;
    if (failure)
        std::rethrow_exception(failure);
}
