"""Ctrl-C reaches a long render: KeyboardInterrupt within a note's rendering, and a file
being replaced is left as it was."""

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
import sys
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
print("calling", flush=True)
try:
    calls[how]()
except KeyboardInterrupt:
    print("interrupted")
"""


@pytest.mark.parametrize("how", ["render_score", "score2wav", "score2wav one job",
                                 "append_note"])
def test_ctrl_c_stops_a_long_render_and_leaves_the_old_file(tmp_path, how):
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
    assert output == "interrupted\n"
    assert out.read_bytes() == b"old"
    assert os.listdir(tmp_path) == ["out.wav"]


# One note that renders for minutes: Ctrl-C is heard while it renders, not once it is over.
LONG_NOTE = """
import sys
import scoretone
score_file, out = sys.argv[2], sys.argv[3]
calls = {
    "render_score": lambda: scoretone.render_score(scoretone.Score([9] * 4, [4] * 4, [2400] * 4),
                                                   harmonics=1000),
    "score2wav one job": lambda: scoretone.score2wav(score_file, out, harmonics=1000, jobs=1),
    "create_note": lambda: scoretone.create_note(9, 4, 600.0, 1000),
}
print("calling", flush=True)
try:
    calls[sys.argv[1]]()
except KeyboardInterrupt:
    print("interrupted", flush=True)
"""


@pytest.mark.parametrize("how", ["render_score", "score2wav one job", "create_note"])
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
        assert child.stdout.readline() == "interrupted\n"
        assert time.monotonic() - started < 3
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
    assert output == "interrupted\n"
    assert os.listdir(tmp_path) == ["out.wav"]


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
    # Beside those before: the counter, and one render thread a core (the thread that runs
    # the render is one of them).
    assert during == [before + 1 + len(os.sched_getaffinity(0))]
