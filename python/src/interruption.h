#pragma once

#include <chrono>
#include <cxxabi.h>
#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

#include <pybind11/pybind11.h>
#include <scoretone/scoretone.h>

namespace scoretone_python {

// How often work without the GIL looks for signals, such as Ctrl-C.
constexpr std::chrono::milliseconds signal_check_interval{20};

// Thrown to end work without the GIL once the interpreter exits: from then on no thread may
// touch it, not even to ask for the GIL.
struct InterpreterExiting {};

// An interruption point for work that runs without the GIL: at most once an interval it
// takes the GIL and runs Python's signal handlers; what they raise (KeyboardInterrupt for
// Ctrl-C) it throws as py::error_already_set, which stops the work and reaches the caller
// as raised. Once the interpreter exits it throws InterpreterExiting instead. Copies share
// one clock.
std::function<void()> signal_check();

// Hooks whose interruption point is a signal_check(): the library's work hears Ctrl-C
// between notes and within them, and its threads are joined before the exception leaves.
scoretone::Hooks signal_hooks();

// Takes the GIL back for a thread that gave it up with PyEval_SaveThread. Once the
// interpreter exits, the thread instead waits here, without the GIL, until the process is
// gone: the interpreter would end it as it asks for the GIL, by an unwinding that must not
// reach pybind11's frames, which free objects without the GIL.
void take_gil_back(PyThreadState* state);

// Where an ending of this thread by an exiting interpreter stops: the thread waits, without
// the GIL, until the process is gone.
[[noreturn]] void wait_for_the_exit();

// Runs `work()` on the calling thread without the GIL and returns what it returns with the
// GIL held again; what it throws is thrown with the GIL held again. An interpreter that exits
// meanwhile ends the work at its next signal check (InterpreterExiting, or the interpreter's
// own ending of the thread as it asks for the GIL): the work's frames are unwound (its
// threads joined, its temporaries removed) up to here, and the thread waits for the exit.
template <class Work>
auto without_gil(const Work& work) -> decltype(work()) {
    using Result = decltype(work());
    PyThreadState* const state = PyEval_SaveThread();
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<Result>, bool, Result>> result;
    try {
        if constexpr (std::is_void_v<Result>) {
            work();
            result.emplace(true);
        } else {
            result.emplace(work());
        }
    } catch (const InterpreterExiting&) {
        wait_for_the_exit();
    } catch (abi::__forced_unwind&) {
        wait_for_the_exit();
    } catch (...) {
        error = std::current_exception();
    }
    take_gil_back(state);
    if (error) {
        std::rethrow_exception(error);
    }
    if constexpr (!std::is_void_v<Result>) {
        return std::move(*result);
    }
}

}  // namespace scoretone_python
