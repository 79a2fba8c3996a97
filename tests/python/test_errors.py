"""Errors: the libraries' messages as Python's own kinds; what is refused touches no file."""

import errno
import os
import pickle
import subprocess
import sys
import warnings

import numpy as np
import pytest

import scoretone


def write(folder, name, text):
    path = folder / name
    path.write_bytes(text.encode())
    return path


LINE_ERRORS = [
    ("C 4 1\n# comment\nC 9 1\n", 3, "Line 3: height 9 out of range [0, 8]"),
    ("H 4 1\n", 1, 'Line 1: unknown note "H"'),
    ("\n\nC 4 0\n", 3, "Line 3: duration must be positive, got 0"),
    ("C 4\n", 1, 'Line 1: expected "<note> <height> <duration>", got: "C 4"'),
]


def test_a_score_line_error_is_a_score_error_with_its_line_and_path(tmp_path):
    for text, line, message in LINE_ERRORS:
        score = write(tmp_path, "bad.txt", text)
        calls = [(scoretone.parse_music_file, score, str(score)),
                 (scoretone.render_score, str(score).encode(), str(score)),
                 (scoretone.parse_score_text, text, None),
                 (scoretone.parse_score_text, text.encode(), None)]
        for read, given, path in calls:
            with pytest.raises(scoretone.ScoreError) as error:
                read(given)
            assert isinstance(error.value, ValueError)
            assert (str(error.value), error.value.line, error.value.path) == (message, line, path)


def test_a_note_without_a_sample_count_is_named_by_its_line_or_its_index(tmp_path):
    text = "# one unit is a billion seconds\n\nC 4 2\n"
    score = write(tmp_path, "long.txt", text)
    read = scoretone.parse_score_text(text)
    cases = [(score, "Line 3: duration 2 gives no valid sample count", 3, str(score)),
             (scoretone.parse_music_file(score), "Line 3: duration 2 gives no valid sample count",
              3, str(score)),
             (read, "Line 3: duration 2 gives no valid sample count", 3, None),
             (pickle.loads(pickle.dumps(read)), "Line 3: duration 2 gives no valid sample count",
              3, None),
             (read._replace(heights=read.heights + 1),
              "Line 3: duration 2 gives no valid sample count", 3, None),
             (scoretone.Score(*read), "durations[0]: duration 2 gives no valid sample count",
              None, None)]
    for given, message, line, path in cases:
        with pytest.raises(scoretone.ScoreError) as error:
            scoretone.render_score(given, unit=1e9)
        assert (str(error.value), error.value.line, error.value.path) == (message, line, path)


def test_errors_pickle_with_their_facts(tmp_path):
    # Worker processes, of a pool or of Dask, hand their errors back pickled.
    cases = [(write(tmp_path, "bad.txt", "H 4 1\n"), lambda e: (type(e), str(e), e.line, e.path)),
             (tmp_path / "missing.txt",
              lambda e: (type(e), str(e), e.errno, e.strerror, e.filename))]
    for score, facts in cases:
        with pytest.raises((ValueError, OSError)) as error:
            scoretone.parse_music_file(score)
        assert facts(pickle.loads(pickle.dumps(error.value))) == facts(error.value)


def test_files_that_cannot_be_read_or_written_raise_os_error_with_the_library_message(tmp_path):
    missing = tmp_path / "missing.txt"
    unwritable = tmp_path / "no_such_folder" / "out.wav"
    cases = [
        (lambda: scoretone.parse_music_file(missing), missing, errno.ENOENT,
         f'parse_music_file: cannot open "{missing}"'),
        (lambda: scoretone.render_score(missing), missing, errno.ENOENT,
         f'parse_music_file: cannot open "{missing}"'),
        (lambda: scoretone.parse_music_file(tmp_path), tmp_path, errno.EISDIR,
         f'parse_music_file: I/O error reading "{tmp_path}"'),
        (lambda: scoretone.save_audio(unwritable, np.zeros(3, np.float32)), unwritable,
         errno.ENOENT, f'save_audio: failed to write "{unwritable}"'),
        (lambda: scoretone.Sound().save(tmp_path), tmp_path, errno.EISDIR,
         f'save_audio: failed to write "{tmp_path}"'),
        (lambda: scoretone.score2wav(scoretone.Score([], [], []), unwritable), unwritable,
         errno.ENOENT, f'save_audio: failed to write "{unwritable}"'),
        (lambda: scoretone.save_audio("/dev/full", np.zeros(3, np.float32)), "/dev/full",
         errno.ENOSPC, 'save_audio: failed to write "/dev/full"'),
        (lambda: scoretone.Sound(np.zeros(3, np.float32)).save("/dev/full"), "/dev/full",
         errno.ENOSPC, 'save_audio: failed to write "/dev/full"'),
    ]
    for call, path, number, message in cases:
        with pytest.raises(OSError) as error:
            call()
        assert isinstance(error.value, scoretone.FileError)
        # The message as the libraries word it, then the system's reason.
        assert (str(error.value), error.value.filename, error.value.errno,
                error.value.strerror) == (f"{message}: {os.strerror(number)}", str(path), number,
                                          os.strerror(number))


def test_a_file_error_without_the_system_s_reason_has_none():
    # The kernel refuses to read this file's first page; the reader does not say why.
    with pytest.raises(scoretone.FileError) as error:
        scoretone.parse_music_file("/proc/self/mem")
    assert (error.value.errno, error.value.strerror) == (None, None)


FILE_SIZE_LIMITED = """
import resource, signal, sys
import numpy as np
import scoretone
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (4096, 4096))
calls = {
    "save_audio": lambda: scoretone.save_audio(sys.argv[2], np.zeros(10000, np.float32)),
    "score2wav": lambda: scoretone.score2wav(scoretone.Score([0], [4], [4]), sys.argv[2]),
}
try:
    calls[sys.argv[1]]()
except scoretone.FileError as error:
    print(error.errno, error.filename)
"""


@pytest.mark.parametrize("call", ["save_audio", "score2wav"])
def test_a_file_size_limit_is_efbig(tmp_path, call):
    out = tmp_path / "out.wav"
    result = subprocess.run([sys.executable, "-c", FILE_SIZE_LIMITED, call, out],
                            capture_output=True, text=True, check=False)
    assert (result.stdout, result.stderr) == (f"{errno.EFBIG} {out}\n", "")
    assert os.listdir(tmp_path) == []


def test_a_huge_input_is_a_memory_error():
    huge = np.lib.stride_tricks.as_strided(np.zeros(1, np.float32), (2**33,), (0,))
    with pytest.raises(MemoryError):
        scoretone.Sound(huge)


def test_notes_that_cannot_be_rendered_raise_value_error():
    sound = scoretone.Sound()
    sound.append_note(scoretone.Note.A, 4, 0.01, 1)
    length = len(sound)
    cases = [((12, 4, 0.1, 8), "create_note: note value 12 is not a pitch class (0 to 11)"),
             ((12, 4, 30.0, 8), "create_note: note value 12 is not a pitch class (0 to 11)"),
             ((-1, 4, 0.1, 8), "create_note: note value -1 is not a pitch class (0 to 11)"),
             ((0, 4, 1e30, 8), "create_note: duration gives no valid sample count"),
             ((0, 4, -1.0, 8), "create_note: duration gives no valid sample count"),
             ((0, 4, float("nan"), 8), "create_note: duration gives no valid sample count"),
             ((0, 9, 0.1, 8), "height must be from 0 to 8, got 9"),
             ((0, -1, 0.1, 8), "height must be from 0 to 8, got -1"),
             ((0, 10**30, 0.1, 8), f"height must be from 0 to 8, got {10**30}"),
             ((2**31, 4, 0.1, 8), "note must be from -2147483648 to 2147483647, got 2147483648"),
             ((0, 4, 0.1, 0), "harmonics must be an integer from 1 to 1000, got 0"),
             ((0, 4, 0.1, 1001), "harmonics must be an integer from 1 to 1000, got 1001"),
             ((0, 4, 10.0, 2**31 - 1),
              "harmonics must be an integer from 1 to 1000, got 2147483647"),
             ((0, 4, 0.1, 10**12),
              "harmonics must be an integer from 1 to 1000, got 1000000000000")]
    for args, message in cases:
        for render in (scoretone.create_note, sound.append_note):
            with pytest.raises(ValueError) as error:
                render(*args)
            assert str(error.value) == message
    assert len(sound) == length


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
        (lambda: scoretone.render_score([]), TypeError,
         "score must be a Score, str, bytes or os.PathLike, got list"),
        (lambda: scoretone.parse_score_text(bytearray(b"A 4 1")), TypeError,
         "text must be str or bytes, got bytearray"),
        (lambda: scoretone.Note.from_name(b"A"), TypeError, "name must be str, got bytes"),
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


def test_a_hint_follows_the_readers_message_as_an_attribute_and_a_note(tmp_path):
    score = tmp_path / "sharp.txt"
    score.write_text("C 4 1\nE# 4 2\n")
    hint = 'E# is no note name, since its "#" begins a comment: write F'
    with pytest.raises(scoretone.ScoreError) as error:
        scoretone.render_score(score)
    assert str(error.value) == 'Line 2: expected "<note> <height> <duration>", got: "E"'
    assert (error.value.hint, error.value.__notes__) == (hint, ["hint: " + hint])
    assert pickle.loads(pickle.dumps(error.value)).hint == hint
    with pytest.raises(scoretone.ScoreError) as error:
        scoretone.parse_score_text("H 4 1\n")
    assert error.value.hint is None and not hasattr(error.value, "__notes__")
    with pytest.raises(ValueError) as error:
        scoretone.Note.from_name("c")
    assert str(error.value) == 'unknown note "c"'
    assert error.value.__notes__ == ["hint: note names are upper case: write C"]


@pytest.mark.parametrize("text, quoted", [
    ("C 4 2\nD 4 1\n", r'"C 4 2\nD 4 1\n"'),
    ("C 4 2\n" * 20, '"' + r"C 4 2\n" * 6 + 'C 4 "...'),
    ('# "a" \t\nC 4 2\n', r'"# \"a\" \t\nC 4 2\n"'),
])
def test_score_text_given_as_a_path_is_told_on_one_line(text, quoted):
    with pytest.raises(scoretone.FileError) as error:
        scoretone.render_score(text)
    assert str(error.value) == (f"no file named {quoted}: this is score text, not a path; "
                                "read it with scoretone.parse_score_text(text)")
    assert str(pickle.loads(pickle.dumps(error.value))) == str(error.value)
    with pytest.raises(scoretone.FileError) as error:
        scoretone.render_score("nosuch.txt")
    assert str(error.value) == ('parse_music_file: cannot open "nosuch.txt": '
                                "No such file or directory")


def test_text_the_reader_ignores_is_a_score_warning(tmp_path):
    score = tmp_path / "fraction.txt"
    score.write_text("C 4 2\nD 4 1.5\n")
    assert issubclass(scoretone.ScoreWarning, UserWarning)
    for read, path in [(lambda: scoretone.parse_music_file(score), str(score)),
                       (lambda: scoretone.score2wav(score, tmp_path / "out.wav"), str(score)),
                       (lambda: scoretone.parse_score_text(score.read_text()), None)]:
        with pytest.warns(scoretone.ScoreWarning) as caught:
            read()
        assert [(str(w.message), w.message.line, w.message.path) for w in caught] == [
            ('Line 2: ".5" after the duration is ignored', 2, path)]
    with warnings.catch_warnings():
        warnings.simplefilter("error", scoretone.ScoreWarning)
        with pytest.raises(scoretone.ScoreWarning):
            scoretone.render_score(score)


def test_a_sound_without_samples_is_warned_of(tmp_path):
    score = tmp_path / "short.txt"
    score.write_text("C 4 1\nD 4 2\n")
    short = "Line 1: the note is shorter than one sample: it adds no sound (2 such notes in all)"
    for call, told in [
            (lambda: scoretone.render_score(score, unit=1e-9), (short, 1, str(score))),
            (lambda: scoretone.score2wav(score, tmp_path / "out.wav", unit=1e-9),
             (short, 1, str(score))),
            (lambda: scoretone.render_score(scoretone.Score([], [], [])), ("no notes", None, None))]:
        with pytest.warns(scoretone.ScoreWarning) as caught:
            call()
        assert [(str(w.message), w.message.line, w.message.path) for w in caught] == [told]


def test_a_score_warns_ten_times_then_counts_the_rest(tmp_path):
    score = tmp_path / "many.txt"
    score.write_text("C 4 1 trailing text\n" * 13)
    with pytest.warns(scoretone.ScoreWarning) as caught:
        scoretone.parse_music_file(score)
    told = [(str(w.message), w.message.line, w.message.path) for w in caught]
    assert told == [(f'Line {line}: "trailing text" after the duration is ignored', line,
                     str(score)) for line in range(1, 11)] + [
        ("\u2026 and 3 more warnings", None, str(score))]
