#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "vocabulary/callbacks.h"

namespace scoretone {

// Runs tasks 0 to count - 1, each once, taken in order, on up to `jobs` threads: jobs - 1
// of its own, started once for the whole render, and the calling thread whenever it waits
// for a task. A task starts only below the limit that the calling thread raises. Should a
// thread fail to start, the others take its share. Destroying the pool stops its threads
// after the note at hand and joins them.
class TaskPool {
public:
    // Called as run(task, between_notes); run calls between_notes() before each of its
    // notes. On the calling thread that is the interruption point; on the pool's own
    // threads it throws, to end the task, once the pool is being destroyed.
    using Run = std::function<void(std::size_t task, const std::function<void()>& between_notes)>;

    TaskPool(std::size_t count, std::size_t limit, unsigned jobs, Run run);
    ~TaskPool();
    TaskPool(const TaskPool&) = delete;
    TaskPool& operator=(const TaskPool&) = delete;

    // Lets the tasks below `limit` start.
    void raise_limit(std::size_t limit);

    // Returns once `task` has run, running tasks itself meanwhile and calling
    // `interruption_point` between them and at least every 50 ms. What a task threw on the
    // pool's own threads is thrown here.
    void wait_for(std::size_t task, const InterruptionPoint& interruption_point);

private:
    std::optional<std::size_t> take();
    void help();
    void finish(std::size_t task);
    void fail(std::exception_ptr error);

    const std::size_t count_;
    const Run run_;
    std::atomic<std::size_t> next_{0};  // the first task not yet taken
    std::atomic<std::size_t> limit_;
    std::vector<std::atomic<bool>> done_;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> failed_{false};
    std::exception_ptr failure_;  // under mutex_
    std::mutex mutex_;
    std::condition_variable helpers_wake_;
    std::condition_variable caller_wake_;
    std::atomic<unsigned> helpers_waiting_{0};
    std::atomic<bool> caller_waiting_{false};
    std::vector<std::thread> helpers_;
};

}  // namespace scoretone
