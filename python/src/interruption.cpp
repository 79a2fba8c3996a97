/*
 * Builds a callback that compares clock times first and takes the GIL only once an interval has
 * passed.
 */
#include "interruption.h"

#include <memory>

#include <pybind11/pybind11.h>

namespace scoretone_python {

std::function<void()> signal_check() {
    using Clock = std::chrono::steady_clock;
    // Starting at now makes the first check wait a full interval, 20 ms.
    const auto last_check = std::make_shared<Clock::time_point>(Clock::now());
    return [last_check] {
        const Clock::time_point now = Clock::now();
        if (now - *last_check < signal_check_interval) {
            return;
        }
        *last_check = now;
        const pybind11::gil_scoped_acquire locked;
        if (PyErr_CheckSignals() != 0) {
            throw pybind11::error_already_set();
        }
    };
}

}  // namespace scoretone_python
