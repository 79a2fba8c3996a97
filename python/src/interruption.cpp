/*
 * Lets work that has given up the GIL react to Python's signals and to an exiting interpreter,
 * whose threads it parks for good.
 */
#include "interruption.h"

#include <memory>

#include <unistd.h>

#include <pybind11/pybind11.h>

namespace scoretone_python {

std::function<void()> signal_check() {
    using Clock = std::chrono::steady_clock;
    const auto last_check = std::make_shared<Clock::time_point>(Clock::now());
    return [last_check] {
        const Clock::time_point now = Clock::now();
        if (now - *last_check < signal_check_interval) {
            return;
        }
        *last_check = now;
        // Tested before the GIL is asked for, since an exiting interpreter would end the thread at
        // that request.
        if (!Py_IsInitialized()) {
            throw InterpreterExiting{};
        }
        const pybind11::gil_scoped_acquire locked;
        if (PyErr_CheckSignals() != 0) {
            throw pybind11::error_already_set();
        }
    };
}

void wait_for_the_exit() {
    for (;;) {
        pause();
    }
}

void take_gil_back(PyThreadState* state) {
    if (!Py_IsInitialized()) {
        wait_for_the_exit();
    }
    // The exit can begin after the test above; the forced unwinding then stops here, in a wait
    // that never returns.
    try {
        PyEval_RestoreThread(state);
    } catch (abi::__forced_unwind&) {
        wait_for_the_exit();
    }
}

scoretone::Hooks signal_hooks() {
    scoretone::Hooks hooks;
    hooks.interruption_point = signal_check();
    return hooks;
}

}  // namespace scoretone_python
