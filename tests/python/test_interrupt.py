"""Ctrl-C reaches a long render: KeyboardInterrupt within a note's rendering, and a file
being replaced is left as it was."""

import os
import signal
import subprocess
import sys
import time

import pytest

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
