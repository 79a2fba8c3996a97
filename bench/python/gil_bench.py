"""Four notes rendered by one Python thread, then by four threads at once: create_note
releases the GIL, so the four threads take about the time of one note, not of four. Four
processes at once, which share no GIL at all, show what the machine itself allows.

Usage: PYTHONPATH=BUILD/python python3 bench/python/gil_bench.py [REPETITIONS]
"""

import concurrent.futures
import multiprocessing
import statistics
import sys
import time

import scoretone

# Four notes of equal cost, A of height 4 for 10 s with 16 partials: 7 million sinf calls
# each (the cost of sinf grows with the phase, so other pitches would cost more or less).
NOTES = [(scoretone.Note.A, 4)] * 4
SECONDS = 10.0
HARMONICS = 16


def render(note, height):
    scoretone.create_note(note, height, SECONDS, HARMONICS)


def one_thread():
    for note in NOTES:
        render(*note)


def render_one(index):
    render(*NOTES[index])


def timed(run):
    start = time.perf_counter()
    run()
    return time.perf_counter() - start


def main():
    repetitions = int(sys.argv[1]) if len(sys.argv) > 1 else 9
    # Both pools start their workers once, before any is timed.
    with concurrent.futures.ThreadPoolExecutor(len(NOTES)) as threads, \
            multiprocessing.get_context("fork").Pool(len(NOTES)) as processes:
        def four_threads():
            list(threads.map(render_one, range(len(NOTES))))

        def four_processes():
            processes.map(render_one, range(len(NOTES)), chunksize=1)

        runs = (one_thread, four_threads, four_processes)
        for run in runs:  # warm up every core
            run()
        times = {run: [] for run in runs}
        for _ in range(repetitions):
            # In turn, so that machine noise falls on all alike.
            for run in runs:
                times[run].append(timed(run))
    one = statistics.median(times[one_thread])
    print(f"median of {repetitions}, ms: one thread, four notes {one * 1000:.1f}")
    for run in runs[1:]:
        median = statistics.median(times[run])
        print(f"  {run.__name__}, one note each {median * 1000:.1f}, ratio to one thread "
              f"{median / one:.3f}")


if __name__ == "__main__":
    main()
