"""parse_music_file against the C++ lists; render_score against the note-by-note road."""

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


def append_note_road(score, unit, harmonics):
    """The score rendered in file order onto one Sound, as a caller of the library would."""
    lists = scoretone.parse_music_file(score)
    sound = scoretone.Sound()
    for note, height, duration in zip(*lists):
        sound.append_note(int(note), int(height), np.float32(duration) * np.float32(unit),
                          harmonics)
    return np.array(sound)


@pytest.mark.parametrize("unit, harmonics", [(0.25, 8), (0.15, 1), (0.01, 20)])
def test_render_score_equals_the_append_note_road_on_every_job_count(sample_scores, unit,
                                                                     harmonics):
    for score in sample_scores:
        expected = bits(append_note_road(score, unit, harmonics))
        assert expected.size > 0
        for jobs in (1, 3, None):
            rendered = scoretone.render_score(score, unit=unit, harmonics=harmonics, jobs=jobs)
            assert np.array_equal(bits(rendered), expected), (score, jobs)


def test_score_without_notes_reads_and_renders_empty(tmp_path):
    score = tmp_path / "empty.txt"
    score.write_text("# nothing to play\n\n")
    assert [array.size for array in scoretone.parse_music_file(score)] == [0, 0, 0]
    assert scoretone.render_score(score).size == 0
