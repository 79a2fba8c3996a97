"""Scores grouped into tasks: many small scores to a task, so that the scheduler's cost per
task does not outweigh the rendering, yet enough tasks to keep every thread busy."""

import typing

# At most these many bytes of score to a task (a few seconds of audio), and the scores of
# the corpus spread over at least this many tasks per thread of the cluster.
MOST_BYTES = 4096
TASKS_PER_THREAD = 8


def batches(sizes: typing.Sequence[typing.Tuple[int, int]], threads: int) -> typing.List[typing.List[int]]:
    """The indices of (index, size) pairs grouped into batches, largest scores first, so that
    no long one is left to the end alone."""
    ordered = sorted(sizes, key=lambda pair: -pair[1])
    total = sum(size for _, size in ordered)
    budget = max(1, min(MOST_BYTES, total // (TASKS_PER_THREAD * max(1, threads))))
    grouped: typing.List[typing.List[int]] = []
    filled = budget
    for index, size in ordered:
        if filled >= budget:
            grouped.append([])
            filled = 0
        grouped[-1].append(index)
        filled += max(1, size)
    return grouped
