"""WAV files are replaced as score2wav replaces its output: only once the new file is
complete, so that a failure leaves the old one as it was."""

import os
import stat
import subprocess
import sys

import numpy as np
import pytest

import scoretone

# In a child interpreter, whose file-size limit stops the write part way: Python ignores
# SIGXFSZ, so the write fails instead of ending the process.
SAVE_UNDER_A_LIMIT = """
import resource, sys
import numpy as np, scoretone
path, limit, how = sys.argv[1], int(sys.argv[2]), sys.argv[3]
resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))
samples = np.zeros(10 * scoretone.SAMPLE_RATE, np.float32)
try:
    if how == "save_audio":
        scoretone.save_audio(path, samples)
    elif how == "Sound.save":
        scoretone.Sound(samples).save(path)
    else:
        scoretone.score2wav(scoretone.Score([0], [4], [40]), path)
except OSError as error:
    print(type(error).__name__, error)
"""


@pytest.mark.parametrize("how", ["save_audio", "Sound.save", "score2wav"])
def test_a_write_that_fails_part_way_leaves_the_old_file_byte_for_byte(tmp_path, how):
    out = tmp_path / "out.wav"
    scoretone.save_audio(out, scoretone.create_note(scoretone.Note.A, 4, 0.25, 8))
    old = out.read_bytes()
    assert len(old) == 44 + 2 * 11025
    result = subprocess.run([sys.executable, "-c", SAVE_UNDER_A_LIMIT, out, "100000", how],
                            check=True, capture_output=True, text=True, timeout=60)
    assert result.stdout == f'FileError save_audio: failed to write "{out}": File too large\n'
    assert out.read_bytes() == old
    assert os.listdir(tmp_path) == ["out.wav"]


def test_a_file_is_replaced_through_its_link_with_its_permission_bits(tmp_path):
    target = tmp_path / "target.wav"
    target.write_bytes(b"old")
    target.chmod(0o640)
    link = tmp_path / "link.wav"
    link.symlink_to(target.name)
    sound = scoretone.Sound(np.zeros(100, np.float32))
    sound.save(link)
    assert link.is_symlink() and target.stat().st_size == 44 + 2 * 100
    assert stat.S_IMODE(target.stat().st_mode) == 0o640
    assert sorted(os.listdir(tmp_path)) == ["link.wav", "target.wav"]
    scoretone.save_audio(os.devnull, sound)  # a device is written directly
