"""`python3 -m scoretone.corpus` on threads of every core, and with `--dask` on a local Dask
cluster of as many threads, against `xargs -P $(nproc)` running `score2wav --jobs 1` once per
score, side by side on the same generated corpora: each run's wall time from start to end
(starting Python, and Dask where it is used, included), its ratio to xargs', the command's
peak memory (a local cluster is threads of the same process), and a resume of the corpus
once all of it is up to date. Every run is checked to write the very same files as xargs.

Usage: PYTHONPATH=BUILD/python python3 bench/python/corpus_bench.py SCORE2WAV [CASE...]

SCORE2WAV is the built tool (BUILD/tools/score2wav/score2wav); a CASE is COUNTxNOTES, the
scores and the range of notes of each, such as 300x20-60 (default: 300x20-60 2000x20-60
5000x1-3 20000x1-3). Files go to a temporary folder in /dev/shm where there is one, so that
the disk is not what is measured. Run under `taskset` to measure on fewer cores.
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
DEFAULT_CASES = ["300x20-60", "2000x20-60", "5000x1-3", "20000x1-3"]


def write_corpus(folder, count, fewest, most):
    """`count` scores of `fewest` to `most` notes of 1 to 4 units (of 0.25 s)."""
    rng = random.Random(1)
    for index in range(count):
        notes = (f"{rng.choice(NAMES)} {rng.randint(2, 6)} {rng.randint(1, 4)}\n"
                 for _ in range(rng.randint(fewest, most)))
        (folder / f"score_{index:05d}.txt").write_text("".join(notes))


def timed(command, text=None):
    """The wall time, the processor time (its own and that of the processes it waited for,
    which a loaded machine does not stretch as it stretches the wall time) and the peak
    resident memory in MiB of `command`, given `text` on its standard input."""
    start = time.perf_counter()
    process = subprocess.Popen(command, stdin=None if text is None else subprocess.PIPE)
    if text is not None:
        process.stdin.write(text.encode())
        process.stdin.close()
    _, status, usage = os.wait4(process.pid, 0)
    wall = time.perf_counter() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode:
        raise subprocess.CalledProcessError(process.returncode, command)
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024


def audio_seconds(folder):
    return sum(os.path.getsize(folder / name) - 44 for name in os.listdir(folder)
               if name.endswith(".wav")) / 2 / 44100


def same_files(expected, actual):
    names = sorted(name for name in os.listdir(expected) if name.endswith(".wav"))
    match, mismatch, errors = filecmp.cmpfiles(expected, actual, names, shallow=False)
    return not mismatch and not errors and len(match) == len(names)


def run_case(folder, score2wav, cores, case):
    count, notes = case.split("x")
    fewest, most = map(int, notes.split("-"))
    corpus = folder / "corpus"
    corpus.mkdir()
    write_corpus(corpus, int(count), fewest, most)

    by_xargs = folder / "xargs"
    by_xargs.mkdir()
    pairs = "".join(f"{corpus / score}\n{by_xargs / score[:-4]}.wav\n"
                    for score in sorted(os.listdir(corpus)))
    xargs, xargs_cpu, _ = timed(["xargs", "-P", str(cores), "-n", "2", score2wav, "--jobs",
                                 "1", "--quiet"], pairs)
    audio = audio_seconds(by_xargs)
    print(f"{count} scores of {notes} notes, {audio:.0f} s of audio, {cores} cores")
    print(f"  {f'xargs -P {cores} score2wav --jobs 1:':41s}{xargs:6.2f} s, "
          f"{xargs_cpu:.1f} s of processor time")

    outs = []
    for variant in ([], ["--dask"]):
        out = folder / f"by_corpus{'_'.join(variant)}"
        outs.append(out)
        command = [sys.executable, "-m", "scoretone.corpus", corpus, out, "--quiet", *variant]
        name = " ".join(["scoretone.corpus", *variant]) + ":"
        wall, cpu, memory = timed(command)
        assert same_files(by_xargs, out), "the corpus wrote other files"
        print(f"  {name:41s}{wall:6.2f} s, {wall / xargs:5.2f}x the time of xargs, "
              f"{cpu:.1f} s of processor time ({cpu / xargs_cpu:.2f}x), {memory:.0f} MiB at "
              "most")
        resume, _, _ = timed(command)
        print(f"  {name[:-1] + ', all up to date:':41s}{resume:6.2f} s")
    for made in (corpus, by_xargs, *outs):
        shutil.rmtree(made)


def main():
    score2wav = os.path.abspath(sys.argv[1])
    cases = sys.argv[2:] or DEFAULT_CASES
    cores = len(os.sched_getaffinity(0))
    root = "/dev/shm" if os.path.isdir("/dev/shm") else None
    with tempfile.TemporaryDirectory(dir=root) as name:
        for case in cases:
            run_case(pathlib.Path(name), score2wav, cores, case)


if __name__ == "__main__":
    main()
