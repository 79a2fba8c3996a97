#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <thread>

#include <road/render.h>

namespace score2wav {

// One line on standard error that shows how far a render has come: notes rendered of
// `total`, percent, time elapsed and time left. It appears once a second has passed, is
// redrawn ten times a second and is cleared when the object goes.
class ProgressLine {
public:
    explicit ProgressLine(std::size_t total);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // What the road calls as notes are rendered, from any thread.
    road::NotesRendered counter();

private:
    void show();
    void draw(std::chrono::steady_clock::duration elapsed) const;

    const std::size_t total_;
    const std::chrono::steady_clock::time_point start_;
    std::atomic<std::size_t> done_{0};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool finished_ = false;  // under mutex_
    bool drawn_ = false;     // only the display thread touches it until joined
    std::thread display_;
};

}  // namespace score2wav
