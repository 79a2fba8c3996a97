#include "rendering/task_pool.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <utility>

namespace scoretone {

namespace {

constexpr int spins_before_sleep = 4096;

// Thrown between notes on the pool's own threads to end their task when the pool goes.
struct Stopped {};

}  // namespace

TaskPool::TaskPool(std::size_t count, std::size_t limit, unsigned jobs, Run run)
    : count_(count), run_(std::move(run)), limit_(std::min(limit, count)), done_(count) {
    const std::size_t thread_count = std::min<std::size_t>(std::max(jobs, 1u), count);
    helpers_.reserve(thread_count);
    try {
        while (helpers_.size() + 1 < thread_count) {
            helpers_.emplace_back([this] { help(); });
        }
    } catch (const std::system_error&) {
        // The threads already started and the caller render every task all the same.
    }
}

TaskPool::~TaskPool() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    helpers_wake_.notify_all();
    for (std::thread& helper : helpers_) {
        helper.join();
    }
}

void TaskPool::raise_limit(std::size_t limit) {
    limit = std::min(limit, count_);
    const std::size_t before = limit_.load();
    if (limit <= before) {
        return;
    }
    limit_ = limit;
    // Waking a thread costs tens of microseconds: the threads asleep are woken together,
    // once there are tasks for all of them, or the last ones. Until then the calling
    // thread takes what it waits for itself.
    if (helpers_waiting_ > 0 && (limit == count_ || limit - next_.load() >= helpers_.size())) {
        const std::lock_guard<std::mutex> lock(mutex_);
        helpers_wake_.notify_all();
    }
}

void TaskPool::wait_for(std::size_t task, const InterruptionPoint& interruption_point) {
    static const std::function<void()> nothing = [] {};
    const std::function<void()>& between_notes = interruption_point ? interruption_point : nothing;
    while (!done_[task].load(std::memory_order_acquire)) {
        if (failed_) {
            const std::lock_guard<std::mutex> lock(mutex_);
            std::rethrow_exception(failure_);
        }
        between_notes();
        if (const std::optional<std::size_t> taken = take()) {
            run_(*taken, between_notes);
            done_[*taken].store(true, std::memory_order_release);
            continue;
        }
        // A task at hand on another thread often ends within microseconds: looking again
        // for a while is cheaper than being woken.
        for (int look = 0; look < spins_before_sleep && !done_[task].load(); ++look) {
        }
        if (done_[task].load()) {
            break;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        caller_waiting_ = true;
        caller_wake_.wait_for(lock, wake_interval,
                              [&] { return done_[task].load() || failed_.load(); });
        caller_waiting_ = false;
    }
}

std::optional<std::size_t> TaskPool::take() {
    std::size_t task = next_.load(std::memory_order_relaxed);
    while (task < limit_.load(std::memory_order_acquire)) {
        if (next_.compare_exchange_weak(task, task + 1, std::memory_order_relaxed)) {
            return task;
        }
    }
    return std::nullopt;
}

void TaskPool::help() {
    const std::function<void()> between_notes = [this] {
        if (stopping_.load(std::memory_order_relaxed)) {
            throw Stopped{};
        }
    };
    try {
        while (!stopping_) {
            if (const std::optional<std::size_t> task = take()) {
                run_(*task, between_notes);
                finish(*task);
                continue;
            }
            // Every task taken: nothing is left for this thread. Else it sleeps until the
            // limit rises.
            std::unique_lock<std::mutex> lock(mutex_);
            ++helpers_waiting_;
            helpers_wake_.wait(lock, [this] {
                return stopping_ || next_ >= count_ || next_ < limit_;
            });
            --helpers_waiting_;
            if (next_ >= count_) {
                return;
            }
        }
    } catch (const Stopped&) {
    } catch (...) {
        fail(std::current_exception());
    }
}

void TaskPool::finish(std::size_t task) {
    done_[task].store(true);
    if (caller_waiting_) {
        const std::lock_guard<std::mutex> lock(mutex_);
        caller_wake_.notify_one();
    }
}

void TaskPool::fail(std::exception_ptr error) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_) {
            failure_ = std::move(error);
        }
        failed_ = true;
    }
    caller_wake_.notify_one();
}

}  // namespace scoretone
