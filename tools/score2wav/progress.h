#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>


namespace score2wav {

// Shows on standard error how far a render has come: notes rendered of `total`, percent,
// time elapsed and time left, once a second has passed. On a terminal it is one line,
// redrawn ten times a second and cleared when the object goes; elsewhere, as in a pipe or
// a log, plain lines follow one another every five seconds.
class ProgressLine {
public:
    explicit ProgressLine(std::size_t total);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Counts `notes` more as rendered; from any thread.
    void add(std::size_t notes) { done_.fetch_add(notes, std::memory_order_relaxed); }

private:
    void show();
    void draw(std::chrono::steady_clock::duration elapsed) const;

    const std::size_t total_;
    const std::chrono::steady_clock::time_point start_;
    const bool on_terminal_;
    std::atomic<std::size_t> done_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool finished_ = false;  // under mutex_
    bool drawn_ = false;     // only the display thread touches it until joined
    std::thread display_;
};

}  // namespace score2wav
