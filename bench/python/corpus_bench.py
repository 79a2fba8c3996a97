"""A corpus of generated scores rendered by `python3 -m scoretone.corpus` on a LocalCluster of
1, 2, 4 and all workers, against `xargs -P $(nproc)` running `score2wav --jobs 1` once per
score; audio seconds rendered per wall second, start-up included, and the ratio of each run's
wall time to xargs'. Every run writes the very same files as xargs, which is checked.

Usage: PYTHONPATH=BUILD/python python3 bench/python/corpus_bench.py SCORE2WAV [SCORES]

SCORE2WAV is the built tool (BUILD/tools/score2wav/score2wav); SCORES, default 300, is the
size of the corpus. Files go to a temporary folder in /dev/shm where there is one, so that
the disk is not what is measured. "All" is every core this process may run on, as nproc
counts them: run under `taskset` to measure on fewer.
"""

import filecmp
import os
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile
import time

NAMES = "C C# D D# E F F# G G# A A# B".split()


def write_corpus(folder, count):
    """`count` scores of 20 to 60 notes of 1 to 4 units (of 0.25 s): 5 to 60 s of audio."""
    rng = random.Random(1)
    for index in range(count):
        notes = (f"{rng.choice(NAMES)} {rng.randint(2, 6)} {rng.randint(1, 4)}\n"
                 for _ in range(rng.randint(20, 60)))
        (folder / f"score_{index:04d}.txt").write_text("".join(notes))


def timed(command, **options):
    start = time.perf_counter()
    subprocess.run(command, check=True, **options)
    return time.perf_counter() - start


def audio_seconds(folder):
    return sum(os.path.getsize(folder / name) - 44 for name in os.listdir(folder)
               if name.endswith(".wav")) / 2 / 44100


def same_files(expected, actual):
    names = sorted(name for name in os.listdir(expected) if name.endswith(".wav"))
    match, mismatch, errors = filecmp.cmpfiles(expected, actual, names, shallow=False)
    return not mismatch and not errors and len(match) == len(names)


def main():
    score2wav = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    cores = len(os.sched_getaffinity(0))
    root = "/dev/shm" if os.path.isdir("/dev/shm") else None
    with tempfile.TemporaryDirectory(dir=root) as name:
        folder = pathlib.Path(name)
        corpus = folder / "corpus"
        corpus.mkdir()
        write_corpus(corpus, count)

        by_xargs = folder / "xargs"
        by_xargs.mkdir()
        pairs = "".join(f"{corpus / score}\n{by_xargs / score[:-4]}.wav\n"
                        for score in sorted(os.listdir(corpus)))
        xargs = timed(["xargs", "-P", str(cores), "-n", "2", score2wav, "--jobs", "1",
                       "--quiet"], input=pairs, text=True)
        audio = audio_seconds(by_xargs)
        print(f"{count} scores, {audio:.0f} s of audio, {cores} cores")
        print(f"  xargs -P {cores} score2wav --jobs 1: {xargs:6.2f} s, "
              f"{audio / xargs:7.1f} audio s per s")

        for workers in sorted({1, 2, 4, cores} & set(range(1, cores + 1)), reverse=True):
            out = folder / f"corpus_{workers}"
            wall = timed([sys.executable, "-m", "scoretone.corpus", corpus, out, "--workers",
                          str(workers), "--quiet"])
            assert same_files(by_xargs, out), f"{workers} workers wrote other files"
            print(f"  scoretone.corpus --workers {workers:2d}: {wall:6.2f} s, "
                  f"{audio / wall:7.1f} audio s per s, {wall / xargs:5.2f}x the time of xargs")
            shutil.rmtree(out)


if __name__ == "__main__":
    main()
