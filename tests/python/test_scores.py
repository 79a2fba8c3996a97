"""parse_music_file against the C++ lists; render_score against the note-by-note render."""

import io
import pathlib

import numpy as np
import pytest

import scoretone
from conftest import bits


def test_parse_music_file_equals_the_library_lists(sample_scores, reference):
    for score in sample_scores:
        lists = scoretone.parse_music_file(score)
        assert isinstance(lists, scoretone.Score) and lists._fields == (
            "notes", "heights", "durations")
        for array in lists:
            assert array.dtype == np.int32 and array.ndim == 1
        printed = [tuple(map(int, line.split())) for line in reference("lists", score).splitlines()]
        assert list(zip(*(array.tolist() for array in lists))) == printed, score


def test_path_may_be_str_bytes_or_path_like(sample_scores):
    score = sample_scores[0]
    expected = scoretone.parse_music_file(score)
    for path in (pathlib.Path(score), score.encode()):
        for got, want in zip(scoretone.parse_music_file(path), expected):
            assert np.array_equal(got, want)


def append_note_render(score, unit, harmonics):
    """The score rendered in file order onto one Sound, as a caller of the library would."""
    lists = scoretone.parse_music_file(score)
    sound = scoretone.Sound()
    for note, height, duration in zip(*lists):
        sound.append_note(int(note), int(height), np.float32(duration) * np.float32(unit),
                          harmonics)
    return np.array(sound)


@pytest.mark.parametrize("unit, harmonics", [(0.25, 8), (0.15, 1), (0.01, 20)])
def test_render_score_equals_the_append_note_render_on_every_job_count(sample_scores, unit,
                                                                       harmonics):
    for score in sample_scores:
        expected = bits(append_note_render(score, unit, harmonics))
        assert expected.size > 0
        for jobs in (1, 3, None):
            rendered = scoretone.render_score(score, unit=unit, harmonics=harmonics, jobs=jobs)
            assert np.array_equal(bits(rendered), expected), (score, jobs)


def test_score_without_notes_reads_and_renders_empty(tmp_path):
    score = tmp_path / "empty.txt"
    score.write_text("# nothing to play\n\n")
    assert [array.size for array in scoretone.parse_music_file(score)] == [0, 0, 0]
    assert scoretone.render_score(score).size == 0


def as_lists(score):
    return [array.tolist() for array in score]


def test_a_text_reads_as_the_same_file(sample_scores):
    for score in sample_scores:
        with open(score, "rb") as file:
            text = file.read()
        expected = as_lists(scoretone.parse_music_file(score))
        assert as_lists(scoretone.parse_score_text(text)) == expected, score
        assert as_lists(scoretone.parse_score_text(text.decode("utf-8"))) == expected, score


def test_a_text_or_a_score_renders_as_the_same_file(sample_scores):
    for score in sample_scores:
        expected = bits(scoretone.render_score(score, unit=0.15, jobs=2))
        lists = scoretone.parse_music_file(score)
        with open(score, "rb") as file:
            text = file.read()
        given = [lists, scoretone.parse_score_text(text),
                 scoretone.Score(*(array.tolist() for array in lists)),
                 scoretone.Score(*(tuple(array.astype(np.int64)) for array in lists))]
        for other in given:
            rendered = scoretone.render_score(other, unit=0.15, jobs=2)
            assert np.array_equal(bits(rendered), expected), score


def test_a_score_is_checked_as_the_reader_checks_a_file():
    cases = [
        (([0, 12], [4, 4], [1, 1]), ValueError, "notes[1] is 12, must be 0 to 11"),
        (([0, 1, 2], [4, 4, 9], [1, 1, 1]), ValueError, "heights[2] is 9, must be 0 to 8"),
        (([0], [-1], [1]), ValueError, "heights[0] is -1, must be 0 to 8"),
        (([0, 0], [4, 4], [1, 0]), ValueError, "durations[1] is 0, must be 1 or more"),
        (([0], [4, 4], [1]), ValueError,
         "notes, heights and durations must be of one length, got 1, 2 and 1"),
        (([0, 1], [4, 4], [1]), ValueError,
         "notes, heights and durations must be of one length, got 2, 2 and 1"),
        (([0], [4], [2**31]), ValueError,
         "durations[0] must be from -2147483648 to 2147483647, got 2147483648"),
        (([0], [4.5], [1]), ValueError, "heights[0] must be a whole number, got 4.5"),
        ((np.array([9.5]), [4], [1]), ValueError, "notes[0] must be a whole number, got 9.5"),
        (([0], [4], [float("nan")]), ValueError, "durations[0] must be a whole number, got nan"),
        (([0], [4], [1e10]), ValueError,
         "durations[0] must be from -2147483648 to 2147483647, got 10000000000"),
        (([0], ["4"], [1]), TypeError, "heights[0] must be an integer, got str"),
        (([0], [4], 1), TypeError, "durations must be a sequence of integers, got int"),
    ]
    for lists, kind, message in cases:
        with pytest.raises(kind) as error:
            scoretone.render_score(scoretone.Score(*lists))
        assert str(error.value) == message
    # Whole-number floats, as np.loadtxt reads a score's columns, are the integers they hold.
    table = np.loadtxt(io.StringIO("9 4 2\n0 5 1\n"), ndmin=2)
    assert np.array_equal(scoretone.render_score(scoretone.Score(*table.T)),
                          scoretone.render_score(scoretone.Score([9, 0], [4, 5], [2, 1])))
    # Note members and NumPy integers of any width are integers.
    assert scoretone.render_score(scoretone.Score([scoretone.Note.A], np.array([4], np.uint8),
                                                  [np.int64(2)])).size == 22050
