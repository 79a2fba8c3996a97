"""The package against score2wav: the same WAV bytes, so the same samples, for every score."""

import os
import subprocess

import numpy as np
import pytest

import scoretone
from conftest import environment_path


def score2wav(score, out, *options):
    subprocess.run([environment_path("SCORETONE_SCORE2WAV"), score, out, *options], check=True,
                   capture_output=True)
    return out.read_bytes()


def pcm16(wav_bytes):
    return np.frombuffer(wav_bytes, dtype="<i2", offset=44)


@pytest.mark.parametrize("unit, harmonics", [(0.25, 8), (0.15, 1)])
def test_save_audio_writes_the_bytes_of_score2wav(sample_scores, tmp_path, unit, harmonics):
    for score in sample_scores:
        name = os.path.basename(score)
        expected = score2wav(score, tmp_path / f"{name}.wav", "--unit", str(unit),
                             "--harmonics", str(harmonics))
        rendered = scoretone.render_score(score, unit=unit, harmonics=harmonics)
        sound = scoretone.Sound()
        sound.concatenate(rendered)

        scoretone.save_audio(tmp_path / "array.wav", rendered)
        scoretone.save_audio(str(tmp_path / "sound.wav"), sound)
        sound.save(tmp_path / "method.wav")
        for out in ("array.wav", "sound.wav", "method.wav"):
            written = (tmp_path / out).read_bytes()
            assert np.array_equal(pcm16(written), pcm16(expected)), (name, out)
            assert written == expected, (name, out)


def test_the_package_has_the_version_of_score2wav():
    shown = subprocess.run([environment_path("SCORETONE_SCORE2WAV"), "--version"], check=True,
                           capture_output=True, text=True).stdout
    assert shown == f"score2wav {scoretone.__version__}\n"
