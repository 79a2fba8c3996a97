#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "interruption.h"

namespace scoretone_python {

// Thrown at the stop point of work whose caller has gone.
struct Abandoned {};

// Work on a thread of its own, shared by that thread and the one waiting for it.
template <class Result>
struct PendingWork {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::atomic<bool> abandoned{false};
    std::optional<Result> result;
    std::exception_ptr error;
};

// Runs `work(stop_point)` on a thread of its own while the calling thread, without the GIL,
// waits and calls `interruption_point` every signal_check_interval, so that Ctrl-C is heard
// however long the work takes. What the interruption point throws is thrown at once: the
// thread is left to end by itself, at the work's next call of its stop point (which then
// throws Abandoned) or when the work is over, and what it holds is freed then. `work` must
// own everything it uses. With no thread to be had, it runs on the calling thread, its stop
// point the interruption point.
template <class Result, class Work>
Result run_abandonably(const Work& work, const std::function<void()>& interruption_point) {
    const auto pending = std::make_shared<PendingWork<Result>>();
    try {
        std::thread([pending, work] {
            const std::function<void()> stop_point = [&pending] {
                if (pending->abandoned) {
                    throw Abandoned{};
                }
            };
            std::optional<Result> result;
            std::exception_ptr error;
            try {
                result.emplace(work(stop_point));
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(pending->mutex);
            pending->result = std::move(result);
            pending->error = error;
            pending->done = true;
            pending->finished.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        return work(interruption_point);
    }
    std::unique_lock<std::mutex> lock(pending->mutex);
    const auto done = [&] { return pending->done; };
    while (!pending->finished.wait_for(lock, signal_check_interval, done)) {
        lock.unlock();
        try {
            interruption_point();
        } catch (...) {
            pending->abandoned = true;
            throw;
        }
        lock.lock();
    }
    if (pending->error) {
        std::rethrow_exception(pending->error);
    }
    return std::move(*pending->result);
}

}  // namespace scoretone_python
