#include "note_samples.h"

#include <cstdint>
#include <stdexcept>

#include <pybind11/pybind11.h>
#include <scoretone/tonewright.h>

#include <scoretone/scoretone.h>

#include "abandonable.h"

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
    return run_abandonably<std::vector<float>>(
        [note, height, duration, harmonics](const std::function<void()>&) {
            return note_samples(note, height, duration, harmonics);
        },
        interruption_point);
}

}  // namespace scoretone_python
