#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// A few threads kept for the life of their owner, which share the parts of
// one job at a time: a large lookup runs on threads that are already there
// instead of starting new ones each time.
class WorkerTeam {
public:
    // helpers threads beside the caller's own.
    explicit WorkerTeam(size_t helpers);
    ~WorkerTeam();
    WorkerTeam(const WorkerTeam &) = delete;
    WorkerTeam &operator=(const WorkerTeam &) = delete;

    // The most parts a run shares out at once.
    size_t size() const { return helpers_.size() + 1; }
    // Calls part(k) for each k of [0, parts) and returns when every part
    // has returned, raising what a part raised. Parts 1 to size() - 1 run
    // on the team's threads, one each; part 0 and the parts from size() on
    // run on the calling thread, one after another. So parts beyond
    // size() are not shared out: they only lengthen the caller's share,
    // and a job is best cut into size() parts.
    // While another thread's run holds the team, the caller runs every
    // part itself.
    // A part must not call run on the same team: on the calling thread it
    // would lock again the mutex that the run holds, which std::mutex does
    // not allow.
    void run(size_t parts, const std::function<void(size_t)> &part);

private:
    void serve(size_t part);

    std::mutex running_; // held by the run that has the team
    std::mutex mutex_;   // for the members below
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(size_t)> *job_ = nullptr;
    size_t parts_ = 0;
    uint64_t round_ = 0;
    size_t pending_ = 0;
    std::exception_ptr failure_;
    bool stopping_ = false;
    std::vector<std::thread> helpers_;
};
