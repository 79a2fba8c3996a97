#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

namespace scoretone {

// Told how many more notes of the score have their samples ready, each time some have. In
// the parallel render the rendering threads call it, possibly at the same time.
using NotesRendered = std::function<void(std::size_t notes)>;

// Called by a render on the thread that called it, between notes (before each note that
// thread renders or joins) and at least every wake_interval while it waits for other
// threads, a full output or a reader. What it throws stops the work: other threads stop
// after the note at hand and are joined, and the exception passes through unchanged. So a
// caller can act on a request to stop.
using InterruptionPoint = std::function<void()>;

// The longest a wait goes without calling the interruption point, and in the milliseconds
// that poll takes.
constexpr std::chrono::milliseconds wake_interval{50};
constexpr int wake_interval_ms = static_cast<int>(wake_interval.count());

}  // namespace scoretone
