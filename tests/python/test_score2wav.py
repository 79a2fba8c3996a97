"""The package against score2wav: the same WAV bytes, so the same samples, for every score."""

import os
import re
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


@pytest.mark.parametrize("jobs", [1, 3, None])
def test_score2wav_writes_the_bytes_of_the_program(sample_scores, tmp_path, jobs):
    for score in sample_scores:
        expected = score2wav(score, tmp_path / "program.wav", "--jobs", "1", "--unit", "0.15")
        out = tmp_path / "package.wav"
        out.write_bytes(b"old")
        rendered = scoretone.score2wav(score, out, unit=0.15, jobs=jobs)
        assert out.read_bytes() == expected, score
        assert rendered == scoretone.Rendered(len(scoretone.parse_music_file(score).notes),
                                              (len(expected) - 44) // 2)
    lists = scoretone.parse_music_file(score)
    scoretone.score2wav(scoretone.Score(*(array.tolist() for array in lists)), out, unit=0.15)
    assert out.read_bytes() == expected


def test_the_package_has_the_version_of_score2wav():
    shown = subprocess.run([environment_path("SCORETONE_SCORE2WAV"), "--version"], check=True,
                           capture_output=True, text=True).stdout
    assert shown == f"score2wav {scoretone.__version__}\n"


# A bad score or setting: the score's text, score2wav's options, render_score's keywords.
REFUSALS = {
    "unknown note": ("C 4 1\nH 4 1\n", [], {}),
    "height": ("C 4 1\n\nC 9 1\n", [], {}),
    "no sample count": ("# a billion seconds a unit\n\nC 4 2\n", ["--unit", "1e9"],
                        {"unit": 1e9}),
    "too long": ("C 4 190000\nC 4 190000\n", [], {}),
    "unit": ("C 4 1\n", ["--unit", "-0.25"], {"unit": -0.25}),
    "harmonics": ("C 4 1\n", ["--harmonics", "1001"], {"harmonics": 1001}),
    "jobs": ("C 4 1\n", ["--jobs", "257"], {"jobs": 257}),
}


def tool_reason(score, *options):
    """score2wav's message without its "score2wav: PATH: " start; an option's name and the
    quotes around the value typed become the parameter's name and the value."""
    result = subprocess.run([environment_path("SCORETONE_SCORE2WAV"), score, "out.wav", *options],
                            capture_output=True, text=True, cwd=os.path.dirname(score))
    assert result.returncode != 0
    reason = result.stderr.splitlines()[0].removeprefix("score2wav: ").removeprefix(f"{score}: ")
    return re.sub(r'^--(\w+) (.*), got "(.*)"$', r"\1 \2, got \3", reason)


@pytest.mark.parametrize("name", REFUSALS)
def test_bad_scores_and_settings_are_refused_as_score2wav_refuses_them(tmp_path, name):
    text, options, settings = REFUSALS[name]
    score = tmp_path / "score.txt"
    score.write_text(text)
    expected = tool_reason(str(score), *options)
    line = re.match(r"Line (\d+): ", expected)
    for call in (lambda: scoretone.render_score(score, **settings),
                 lambda: scoretone.score2wav(score, tmp_path / "out.wav", **settings)):
        with pytest.raises(ValueError) as error:
            call()
        assert str(error.value) == expected
        if line:
            assert isinstance(error.value, scoretone.ScoreError)
            assert (error.value.line, error.value.path) == (int(line.group(1)), str(score))
    assert os.listdir(tmp_path) == ["score.txt"]


def test_the_score_is_never_its_own_output(tmp_path):
    score = tmp_path / "song.txt"
    score.write_text("A 4 1\n")
    (tmp_path / "link.txt").symlink_to("song.txt")
    with pytest.raises(ValueError) as error:
        scoretone.score2wav(score, tmp_path / "link.txt")
    assert str(error.value) == (f'will not write the WAV file "{tmp_path / "link.txt"}" over its '
                                f'own score "{score}"')
    assert score.read_text() == "A 4 1\n"
