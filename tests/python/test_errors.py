"""Errors: the libraries' messages as Python's own kinds; what is refused touches no file."""

import os

import numpy as np
import pytest

import scoretone


def write(folder, name, text):
    path = folder / name
    path.write_bytes(text.encode())
    return path


def test_a_score_line_error_is_a_score_error_with_its_line(tmp_path):
    cases = [
        ("C 4 1\n# comment\nC 9 1\n", 3, "Line 3: height 9 out of range [0, 8]"),
        ("H 4 1\n", 1, 'Line 1: unknown note "H"'),
        ("\n\nC 4 0\n", 3, "Line 3: duration must be positive, got 0"),
        ("C 4\n", 1, 'Line 1: expected "<note> <height> <duration>", got: "C 4"'),
    ]
    for text, line, message in cases:
        score = write(tmp_path, "bad.txt", text)
        for read in (scoretone.parse_music_file, scoretone.render_score):
            with pytest.raises(scoretone.ScoreError) as error:
                read(score)
            assert isinstance(error.value, ValueError)
            assert (str(error.value), error.value.line) == (message, line)


def test_files_that_cannot_be_read_or_written_raise_os_error(tmp_path):
    missing = tmp_path / "missing.txt"
    unwritable = tmp_path / "no_such_folder" / "out.wav"
    cases = [
        (lambda: scoretone.parse_music_file(missing), f'parse_music_file: cannot open "{missing}"'),
        (lambda: scoretone.render_score(missing), f'parse_music_file: cannot open "{missing}"'),
        (lambda: scoretone.save_audio(unwritable, np.zeros(3, np.float32)),
         f'save_audio: failed to write "{unwritable}"'),
        (lambda: scoretone.Sound().save(unwritable), f'save_audio: failed to write "{unwritable}"'),
    ]
    for call, message in cases:
        with pytest.raises(OSError) as error:
            call()
        assert str(error.value) == message


def test_notes_that_cannot_be_rendered_raise_value_error(tmp_path):
    sound = scoretone.Sound()
    sound.append_note(scoretone.Note.A, 4, 0.01, 1)
    length = len(sound)
    cases = [((12, 4, 0.1, 8), "create_note: note value 12 is not a pitch class (0 to 11)"),
             ((-1, 4, 0.1, 8), "create_note: note value -1 is not a pitch class (0 to 11)"),
             ((0, 4, 1e30, 8), "create_note: duration gives no valid sample count"),
             ((0, 4, -1.0, 8), "create_note: duration gives no valid sample count"),
             ((0, 4, float("nan"), 8), "create_note: duration gives no valid sample count"),
             ((0, 256, 0.1, 8), "height must be from 0 to 255, got 256"),
             ((0, -1, 0.1, 8), "height must be from 0 to 255, got -1"),
             ((0, 10**30, 0.1, 8), f"height must be from 0 to 255, got {10**30}"),
             ((2**31, 4, 0.1, 8), "note must be from -2147483648 to 2147483647, got 2147483648"),
             ((0, 4, 0.1, 10**12),
              "harmonics must be from -2147483648 to 2147483647, got 1000000000000")]
    for args, message in cases:
        for render in (scoretone.create_note, sound.append_note):
            with pytest.raises(ValueError) as error:
                render(*args)
            assert str(error.value) == message
    assert len(sound) == length
    too_long = write(tmp_path, "too_long.txt", "C 4 100000000\n")
    with pytest.raises(ValueError, match="^create_note: duration gives no valid sample count$"):
        scoretone.render_score(too_long)


def test_arguments_of_another_type_name_their_parameter(tmp_path):
    score = write(tmp_path, "good.txt", "A 4 1\n")
    cases = [
        (lambda: scoretone.create_note("A", 4, 0.1, 8), TypeError,
         "note must be an integer, got str"),
        (lambda: scoretone.create_note(0, 4.0, 0.1, 8), TypeError,
         "height must be an integer, got float"),
        (lambda: scoretone.create_note(0, 4, "0.1", 8), TypeError,
         "duration must be a real number, got str"),
        (lambda: scoretone.create_note(0, 4, 10**400, 8), OverflowError,
         "duration is too large for a float"),
        (lambda: scoretone.Sound().append_note(0, 4, 0.1, np.float64(8)), TypeError,
         "harmonics must be an integer, got numpy.float64"),
        (lambda: scoretone.render_score(score, jobs=2.5), TypeError,
         "jobs must be an integer, got float"),
        (lambda: scoretone.render_score(score, harmonics="8"), TypeError,
         "harmonics must be an integer, got str"),
        (lambda: scoretone.render_score(score, unit="0.25"), TypeError,
         "unit must be a real number, got str"),
        (lambda: scoretone.render_score(score, unit=10**400), OverflowError,
         "unit is too large for a float"),
        (lambda: scoretone.parse_music_file(3), TypeError,
         "path must be str, bytes or os.PathLike, got int"),
        (lambda: scoretone.Sound().save(None), TypeError,
         "path must be str, bytes or os.PathLike, got NoneType"),
        (lambda: scoretone.Sound.append_note(3, 0, 4, 0.1, 8), TypeError,
         "expected a Sound, got int"),
    ]
    for call, kind, message in cases:
        with pytest.raises(kind) as error:
            call()
        assert str(error.value) == message


def test_render_settings_are_refused_as_score2wav_refuses_them(tmp_path):
    score = write(tmp_path, "good.txt", "A 4 1\n")
    cases = [
        ({"unit": 0}, "unit must be finite seconds above 0, got 0.0"),
        ({"unit": -0.25}, "unit must be finite seconds above 0, got -0.25"),
        ({"unit": float("nan")}, "unit must be finite seconds above 0, got nan"),
        ({"unit": 1e39}, "unit must be finite seconds above 0, got 1e+39"),
        ({"harmonics": 0}, "harmonics must be an integer from 1 to 1000, got 0"),
        ({"harmonics": 1001}, "harmonics must be an integer from 1 to 1000, got 1001"),
        ({"harmonics": 10**12}, "harmonics must be an integer from 1 to 1000, got 1000000000000"),
        ({"harmonics": -10**30}, f"harmonics must be an integer from 1 to 1000, got {-10**30}"),
        ({"jobs": 0}, "jobs must be an integer from 1 to 256, got 0"),
        ({"jobs": 257}, "jobs must be an integer from 1 to 256, got 257"),
        ({"jobs": 10**30}, f"jobs must be an integer from 1 to 256, got {10**30}"),
    ]
    for settings, message in cases:
        with pytest.raises(ValueError) as error:
            scoretone.render_score(score, **settings)
        assert str(error.value) == message
    rendered = scoretone.render_score(score, unit=np.float32(0.5), harmonics=np.int64(1000),
                                      jobs=256)
    assert rendered.size == 22050


def test_a_path_with_a_nul_is_refused(tmp_path):
    with pytest.raises(ValueError, match="embedded null byte"):
        scoretone.save_audio(str(tmp_path / "out.wav\0.txt"), np.zeros(1, np.float32))
    assert os.listdir(tmp_path) == []
