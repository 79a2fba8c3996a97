#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rendering/distinct_notes.h"
#include "rendering/note_lengths.h"

namespace scoretone {

// How the threads of a render share the distinct notes of a score. The distinct notes, in
// order of first appearance, are cut into tasks: runs that one thread renders in turn, each
// of about a tenth of a millisecond of work (a long note is a task of its own), so that
// millions of tiny notes cost few hand-overs. While the calling thread waits for a task,
// the tasks after it up to a limit may render: at least two a thread, so that every thread
// has work, and up to four a thread while their samples stay within a budget.
class RenderPlan {
public:
    // For the score whose notes `lengths` holds, which must outlive the plan.
    RenderPlan(const NoteLengths& lengths, int harmonics, unsigned jobs);

    const DistinctNotes& distinct() const { return lengths_.distinct; }
    const NoteLengths& lengths() const { return lengths_; }

    std::size_t task_count() const { return task_begin_.size() - 1; }
    // The first distinct note of `task`; of task_count(), the count of distinct notes.
    std::size_t task_begin(std::size_t task) const { return task_begin_[task]; }
    // The most distinct notes in one task.
    std::size_t longest_task() const { return longest_task_; }
    // The notes of the score that the distinct notes of `task` stand for.
    std::size_t notes_of_task(std::size_t task) const { return notes_of_task_[task]; }

    // The most tasks rendered or held ahead of the calling thread at once.
    std::size_t window() const { return window_; }
    // While the calling thread waits for `task`, the tasks below the limit may render. It
    // never falls as `task` grows.
    std::size_t limit(std::size_t task) const;
    // The most samples of the tasks from the one waited for up to its limit, over all tasks.
    std::uint64_t most_samples_in_flight() const;
    // The most samples of one task.
    std::uint64_t most_samples_in_a_task() const;

    // The most bytes that making the plan and its lists hold, and the task pool's, for the
    // score it was made for.
    std::uint64_t most_list_bytes() const;

private:
    const NoteLengths& lengths_;
    std::vector<std::size_t> task_begin_;
    std::vector<std::uint64_t> samples_before_;  // of each task's first note, and the total
    std::vector<std::size_t> notes_of_task_;
    std::size_t longest_task_ = 0;
    std::size_t fewest_ahead_;
    std::size_t window_;
};

}  // namespace scoretone
