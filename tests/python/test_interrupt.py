"""Ctrl-C reaches a long render: KeyboardInterrupt within a note's rendering, the render's
threads gone when it is raised, a file being replaced left as it was and never touched
again; and an interpreter that exits while a daemon thread renders exits as it should."""

import os
import signal
import subprocess
import sys
import threading
import time

import pytest

import scoretone

# Each call takes minutes, in notes of about a second each (a 300 s note for append_note,
# which is one call of the library); the child says when it is about to call.
RENDER = """
import os
import sys
import time
import scoretone
how, out = sys.argv[1], sys.argv[2]
count = 400
score = scoretone.Score([n % 12 for n in range(count)], [n % 9 for n in range(count)],
                        [10 + n // 108 for n in range(count)])
calls = {
    "render_score": lambda: scoretone.render_score(score, harmonics=1000, jobs=2),
    "score2wav": lambda: scoretone.score2wav(score, out, harmonics=1000, jobs=2),
    "score2wav one job": lambda: scoretone.score2wav(score, out, harmonics=1000, jobs=1),
    "append_note": lambda: scoretone.Sound().append_note(scoretone.Note.A, 4, 300.0, 1000),
}
threads = len(os.listdir("/proc/self/task"))
print("calling", flush=True)
try:
    calls[how]()
except KeyboardInterrupt:
    # Nothing of the call runs on: no thread, and no write of the file that follows.
    print("interrupted", len(os.listdir("/proc/self/task")) - threads)
    with open(out, "wb") as newer:
        newer.write(b"newer")
    time.sleep(1)
"""


@pytest.mark.parametrize("how", ["render_score", "score2wav", "score2wav one job",
                                 "append_note"])
def test_ctrl_c_stops_a_long_render_and_never_touches_the_file_again(tmp_path, how):
    out = tmp_path / "out.wav"
    out.write_bytes(b"old")
    child = subprocess.Popen([sys.executable, "-c", RENDER, how, out], stdout=subprocess.PIPE,
                             text=True)
    try:
        assert child.stdout.readline() == "calling\n"
        time.sleep(1)  # well into the call
        child.send_signal(signal.SIGINT)
        output, _ = child.communicate(timeout=30)
    finally:
        child.kill()
        child.wait()
    assert output == "interrupted 0\n"
    assert out.read_bytes() == b"newer"
    assert os.listdir(tmp_path) == ["out.wav"]


# One note that renders for minutes: Ctrl-C is heard while it renders, not once it is over.
LONG_NOTE = """
import os
import sys
import scoretone
score_file, out = sys.argv[2], sys.argv[3]
calls = {
    "render_score": lambda: scoretone.render_score(scoretone.Score([9] * 4, [4] * 4, [2400] * 4),
                                                   harmonics=1000),
    "score2wav one job": lambda: scoretone.score2wav(score_file, out, harmonics=1000, jobs=1),
    "create_note": lambda: scoretone.create_note(9, 4, 600.0, 1000),
    "a few seconds' note": lambda: scoretone.create_note(9, 4, 20.0, 1000),
}
threads = len(os.listdir("/proc/self/task"))
print("calling", flush=True)
try:
    calls[sys.argv[1]]()
except KeyboardInterrupt:
    print("interrupted", len(os.listdir("/proc/self/task")) - threads, flush=True)
"""


@pytest.mark.parametrize("how", ["render_score", "score2wav one job", "create_note",
                                 "a few seconds' note"])
def test_ctrl_c_is_heard_within_a_long_note(tmp_path, how):
    score = tmp_path / "long.txt"
    score.write_text("A 4 2400\n" * 4)
    child = subprocess.Popen([sys.executable, "-c", LONG_NOTE, how, score, tmp_path / "out.wav"],
                             stdout=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "calling\n"
        time.sleep(1)
        child.send_signal(signal.SIGINT)
        started = time.monotonic()
        assert child.stdout.readline() == "interrupted 0\n"
        assert time.monotonic() - started < 0.5
    finally:
        child.kill()
        child.wait()
    assert os.listdir(tmp_path) == ["long.txt"]


def test_ctrl_c_stops_a_write_into_a_fifo_that_is_never_read(tmp_path):
    fifo = tmp_path / "out.wav"
    os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)  # open, and never read
    try:
        child = subprocess.Popen([sys.executable, "-c", RENDER, "score2wav", fifo],
                                 stdout=subprocess.PIPE, text=True)
        try:
            assert child.stdout.readline() == "calling\n"
            time.sleep(1)
            child.send_signal(signal.SIGINT)
            output, _ = child.communicate(timeout=10)
        finally:
            child.kill()
            child.wait()
    finally:
        os.close(reader)
    assert output == "interrupted 0\n"
    assert os.listdir(tmp_path) == ["out.wav"]


# Renders interrupted one after another, each 0.1 s in, by a timer's signal.
RENDERS_INTERRUPTED = """
import os
import signal
import time
import scoretone

def interrupt(signal_number, frame):
    raise KeyboardInterrupt

def memory():
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmRSS:"))

signal.signal(signal.SIGALRM, interrupt)
score = scoretone.Score([n % 12 for n in range(64)], [4] * 64, [160] * 64)
threads, before = len(os.listdir("/proc/self/task")), memory()
for _ in range(50):
    signal.setitimer(signal.ITIMER_REAL, 0.1)
    try:
        scoretone.render_score(score, harmonics=1000, jobs=4)
    except KeyboardInterrupt:
        pass
time.sleep(1)
print(len(os.listdir("/proc/self/task")) - threads, (memory() - before) // 2**20)
"""


def test_interrupted_renders_leave_no_threads_or_memory_behind():
    result = subprocess.run([sys.executable, "-c", RENDERS_INTERRUPTED], capture_output=True,
                            text=True, timeout=60)
    assert result.returncode == 0, result.stderr
    threads, mebibytes = map(int, result.stdout.split())
    assert threads <= 2 and mebibytes <= 100


# A daemon thread in the library's work when the interpreter exits.
EXIT_DURING = """
import sys
import threading
import time
import scoretone
score_file, out = sys.argv[2], sys.argv[3]
calls = {
    "render_score": lambda: scoretone.render_score(score_file, harmonics=1000, jobs=4),
    "score2wav": lambda: scoretone.score2wav(score_file, out, harmonics=1000, jobs=4),
    "create_note": lambda: scoretone.create_note(9, 4, 600.0, 1000),
    "append_note": lambda: scoretone.Sound().append_note(9, 4, 600.0, 1000),
}
threading.Thread(target=calls[sys.argv[1]], daemon=True).start()
time.sleep(0.3)
"""


@pytest.mark.parametrize("how", ["render_score", "score2wav", "create_note", "append_note"])
def test_an_exit_during_a_daemon_threads_render_is_a_plain_exit(tmp_path, how):
    score = tmp_path / "long.txt"
    score.write_text("A 4 2400\nC 4 2400\n" * 4)
    result = subprocess.run([sys.executable, "-c", EXIT_DURING, how, score, tmp_path / "out.wav"],
                            capture_output=True, text=True, timeout=30)
    assert (result.returncode, result.stderr) == (0, "")


def test_render_threads_are_one_per_usable_core():
    before = len(os.listdir("/proc/self/task"))
    during = []
    counter = threading.Thread(
        target=lambda: (time.sleep(0.5), during.append(len(os.listdir("/proc/self/task")))))
    counter.start()
    # 64 distinct notes of about half a second each: work for every core.
    scoretone.render_score(scoretone.Score([n % 12 for n in range(64)],
                                           [n // 12 for n in range(64)], [8] * 64),
                           harmonics=1000)
    counter.join()
    # Beside those before: the counter, and one render thread a core, the calling thread
    # one of them.
    assert during == [before + len(os.sched_getaffinity(0))]
