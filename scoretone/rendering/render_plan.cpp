#include "rendering/render_plan.h"

#include <algorithm>


namespace scoretone {

namespace {

// The cost of a note in sine evaluations, about 7 ns each: one per sample and partial, and
// about 32 for the note itself (its allocation, its pitch, its hand-over). A task ends once
// its notes reach task_cost.
constexpr std::uint64_t note_cost = 32;
constexpr std::uint64_t task_cost = 16384;

// Tasks ahead of the calling thread, per thread: always fewest_per_job, and up to
// most_per_job while the samples in flight stay within samples_budget.
constexpr std::size_t fewest_per_job = 2;
constexpr std::size_t most_per_job = 4;
constexpr std::uint64_t samples_budget = std::uint64_t{8} << 20;

}  // namespace

RenderPlan::RenderPlan(const NoteLengths& lengths, int harmonics, unsigned jobs)
    : lengths_(lengths) {
    const DistinctNotes& distinct = lengths.distinct;
    const std::uint64_t partials = static_cast<std::uint64_t>(std::max(harmonics, 0));
    task_begin_.push_back(0);
    samples_before_.push_back(0);
    std::uint64_t cost = 0;
    std::uint64_t samples = 0;
    for (std::size_t number = 0; number < distinct.count(); ++number) {
        const auto length = static_cast<std::uint64_t>(lengths.of_distinct[number]);
        cost += (length + 1) * partials + note_cost;
        samples += length;
        if (cost >= task_cost || number + 1 == distinct.count()) {
            longest_task_ = std::max(longest_task_, number + 1 - task_begin_.back());
            task_begin_.push_back(number + 1);
            samples_before_.push_back(samples);
            cost = 0;
        }
    }
    // A distinct note's task: the one after the last task seen for a note that is new, else
    // found among those before.
    notes_of_task_.resize(task_count());
    std::size_t newest_task = 0;
    for (const DistinctNotes::Index number : distinct.of_note) {
        while (number >= task_begin_[newest_task + 1]) {
            ++newest_task;
        }
        const std::size_t task =
            number >= task_begin_[newest_task]
                ? newest_task
                : static_cast<std::size_t>(
                      std::upper_bound(task_begin_.begin(), task_begin_.end(), number) -
                      task_begin_.begin()) - 1;
        ++notes_of_task_[task];
    }
    const std::size_t threads = std::max(jobs, 1u);
    fewest_ahead_ = fewest_per_job * threads;
    window_ = std::min(most_per_job * threads, std::max<std::size_t>(task_count(), 1));
}

std::size_t RenderPlan::limit(std::size_t task) const {
    const std::size_t count = task_count();
    const std::size_t fewest = std::min(count, task + fewest_ahead_);
    const std::size_t most = std::min(count, task + window_);
    // The last task end within the budget: samples_before_ is a running total.
    const auto end = std::upper_bound(samples_before_.begin() + static_cast<std::ptrdiff_t>(task),
                                      samples_before_.begin() + static_cast<std::ptrdiff_t>(most) + 1,
                                      samples_before_[task] + samples_budget);
    const auto within_budget =
        static_cast<std::size_t>(end - samples_before_.begin()) - 1;
    return std::clamp(within_budget, fewest, most);
}

std::uint64_t RenderPlan::most_samples_in_flight() const {
    std::uint64_t most = 0;
    for (std::size_t task = 0; task < task_count(); ++task) {
        most = std::max(most, samples_before_[limit(task)] - samples_before_[task]);
    }
    return most;
}

std::uint64_t RenderPlan::most_list_bytes() const {
    // A task's first note, samples before it, notes and flag of the pool, in lists that
    // grow by doubling.
    constexpr std::uint64_t bytes_per_task = 2 * (sizeof(std::size_t) + sizeof(std::uint64_t) +
                                                  sizeof(std::size_t)) + 1;
    return lengths_.distinct.most_bytes + lengths_.list_bytes() +
           bytes_per_task * (task_count() + 1);
}

std::uint64_t RenderPlan::most_samples_in_a_task() const {
    std::uint64_t most = 0;
    for (std::size_t task = 0; task < task_count(); ++task) {
        most = std::max(most, samples_before_[task + 1] - samples_before_[task]);
    }
    return most;
}

}  // namespace scoretone
