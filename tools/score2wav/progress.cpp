/*
 * Draws the progress line from a thread of its own, so that rendering threads only add to an
 * atomic count. That thread sleeps on a condition variable between draws, and the destructor wakes
 * it through finished_, joins it and then clears the line.
 */
#include "progress.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>

#include <unistd.h>

#include <scoretone/score.h>


namespace score2wav {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto first_draw = std::chrono::seconds(1);
constexpr auto redraw = std::chrono::milliseconds(100);
constexpr auto next_plain_line = std::chrono::seconds(5);
constexpr const char* clear_line = "\r\033[K";

}  // namespace

ProgressLine::ProgressLine(std::size_t total)
    : total_(total), start_(Clock::now()), on_terminal_(isatty(STDERR_FILENO) == 1) {
    try {
        // display_ is the last member declared, so all that show() reads is initialised before the
        // thread starts.
        display_ = std::thread([this] { show(); });
    } catch (const std::system_error&) {
        // Without a thread to draw it, the render goes on without the line.
    }
}

ProgressLine::~ProgressLine() {
    {
        // Without the lock, the flag could change between show()'s test and its sleep, and the
        // wake-up would be lost until the next timeout.
        const std::lock_guard<std::mutex> lock(mutex_);
        finished_ = true;
    }
    wake_.notify_one();
    if (display_.joinable()) {
        display_.join();
    }
    if (drawn_ && on_terminal_) {
        std::fputs(clear_line, stderr);
    }
}

void ProgressLine::show() {
    std::unique_lock<std::mutex> lock(mutex_);
    // A render that ends within first_draw prints nothing.
    if (wake_.wait_for(lock, first_draw, [this] { return finished_; })) {
        return;
    }
    do {
        draw(Clock::now() - start_);
        drawn_ = true;
    } while (!wake_.wait_for(lock, on_terminal_ ? redraw : next_plain_line,
                             [this] { return finished_; }));
}

void ProgressLine::draw(Clock::duration elapsed) const {
    const std::size_t done = done_.load(std::memory_order_relaxed);
    const double seconds = std::chrono::duration<double>(elapsed).count();
    std::string line = on_terminal_ ? clear_line : "";
    line += "rendering: " + std::to_string(done) + " of " + std::to_string(total_) +
            " notes, " + std::to_string(total_ == 0 ? 100 : done * 100 / total_) + " %, " +
            scoretone::clock_text(static_cast<std::uint64_t>(seconds)) + " elapsed";
    // The rate so far is taken to hold: 10 of 40 notes after 5 s leave 5 * 30 / 10 = 15 s. With no
    // note done there is no rate to divide by.
    if (done > 0) {
        const double left = seconds * static_cast<double>(total_ - done) / static_cast<double>(done);
        line += ", " + scoretone::clock_text(static_cast<std::uint64_t>(left + 0.5)) + " left";
    }
    if (!on_terminal_) {
        line += '\n';
    }
    std::fputs(line.c_str(), stderr);
}

}  // namespace score2wav
