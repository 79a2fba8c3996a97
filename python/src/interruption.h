#pragma once

#include <chrono>


#include <scoretone/scoretone.h>

namespace scoretone_python {

// How often a render without the GIL looks for signals, such as Ctrl-C.
constexpr std::chrono::milliseconds signal_check_interval{20};

// An interruption point for a render that runs without the GIL: at most once an interval it
// takes the GIL and runs Python's signal handlers; what they raise (KeyboardInterrupt for
// Ctrl-C) it throws as py::error_already_set, which stops the render and reaches the caller
// as raised. Copies share one clock, so that a sink and a render given it check together.
std::function<void()> signal_check();

}  // namespace scoretone_python
