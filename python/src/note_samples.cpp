#include "note_samples.h"

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include <pybind11/pybind11.h>
#include <scoretone/tonewright.h>

#include <scoretone/scoretone.h>

#include "interruption.h"

namespace scoretone_python {

namespace {

// Below this many samples times partials, about 10 ms of rendering, a note renders on the
// calling thread: it is over before a check would be due, and a thread would cost more.
constexpr std::uint64_t long_note_work = std::uint64_t{1} << 20;

bool is_long(float duration, int harmonics) {
    const auto samples = scoretone::note_length(duration);
    return samples && harmonics > 0 &&
           static_cast<std::uint64_t>(*samples) * static_cast<std::uint64_t>(harmonics) >=
               long_note_work;
}

// A note rendering on a thread of its own, shared by that thread and the one waiting.
struct PendingNote {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::vector<float> samples;
    std::exception_ptr error;
};

}  // namespace

std::vector<float> note_samples(Note note, unsigned char height, float duration, int harmonics) {
    try {
        return create_note(note, height, duration, harmonics);
    } catch (const std::runtime_error& error) {
        throw pybind11::value_error(error.what());
    }
}

std::vector<float> interruptible_note_samples(Note note, unsigned char height, float duration,
                                              int harmonics,
                                              const std::function<void()>& interruption_point) {
    if (!is_long(duration, harmonics)) {
        return note_samples(note, height, duration, harmonics);
    }
    const auto pending = std::make_shared<PendingNote>();
    try {
        std::thread([pending, note, height, duration, harmonics] {
            std::vector<float> samples;
            std::exception_ptr error;
            try {
                samples = note_samples(note, height, duration, harmonics);
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(pending->mutex);
            pending->samples = std::move(samples);
            pending->error = error;
            pending->done = true;
            pending->finished.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        return note_samples(note, height, duration, harmonics);  // no thread to be had
    }
    std::unique_lock<std::mutex> lock(pending->mutex);
    const auto done = [&] { return pending->done; };
    while (!pending->finished.wait_for(lock, signal_check_interval, done)) {
        lock.unlock();
        interruption_point();
        lock.lock();
    }
    if (pending->error) {
        std::rethrow_exception(pending->error);
    }
    return std::move(pending->samples);
}

}  // namespace scoretone_python
