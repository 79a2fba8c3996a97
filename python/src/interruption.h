#pragma once

#include <chrono>
#include <functional>

namespace scoretone_python {

// How often a render without the GIL looks for signals, such as Ctrl-C.
constexpr std::chrono::milliseconds signal_check_interval{20};

// An interruption point for work that runs, or is waited for, without the GIL: at most
// once an interval it takes the GIL and runs Python's signal handlers; what they raise
// (KeyboardInterrupt for Ctrl-C) it throws as py::error_already_set, which stops the work
// and reaches the caller as raised. Copies share one clock.
std::function<void()> signal_check();

}  // namespace scoretone_python
