"""Note and create_note: the library's samples, bit for bit, handed over without a copy."""

import subprocess
import sys
import threading
import time

import numpy as np
import pytest

import scoretone
from conftest import bits

NAMES = ["C", "Cs", "D", "Ds", "E", "F", "Fs", "G", "Gs", "A", "As", "B"]


def test_note_members_are_the_pitch_classes_with_their_values():
    assert [(note.name, int(note)) for note in scoretone.Note] == list(zip(NAMES, range(12)))
    assert int(scoretone.Note.A) == 9
    assert scoretone.Note(9) is scoretone.Note.A


# The score format's 19 names and their pitch classes.
SCORE_NAMES = {"C": 0, "C#": 1, "Db": 1, "D": 2, "D#": 3, "Eb": 3, "E": 4, "Fb": 4, "F": 5,
               "F#": 6, "Gb": 6, "G": 7, "G#": 8, "Ab": 8, "A": 9, "A#": 10, "Bb": 10, "B": 11,
               "Cb": 11}


def test_from_name_takes_the_19_names_of_a_score():
    assert {name: scoretone.Note.from_name(name) for name in SCORE_NAMES} == SCORE_NAMES
    assert scoretone.Note.from_name("Cb") is scoretone.Note.B


# Names that are no note, among them ones that a careless reading of "NAME 4 1" would take:
# a name with a blank or a line feed holds more fields or lines, "#" starts a comment.
@pytest.mark.parametrize("name", ["H", "c", "Cs", "B#", "A#b", "", "#", "# x", "A 4", "A\tx",
                                  "A\n", "\nA", "C\r", "A\x00", "\udc80", " A"])
def test_from_name_refuses_any_other_name_in_the_reader_s_words(name):
    with pytest.raises(ValueError) as error:
        scoretone.Note.from_name(name)
    assert str(error.value) == f'unknown note "{name}"'


@pytest.mark.parametrize("note, height, seconds, harmonics", [
    (scoretone.Note.A, 4, 0.25, 8),
    (scoretone.Note.C, 0, 0.25, 8),
    (scoretone.Note.B, 8, 0.25, 8),
    (scoretone.Note.Fs, 8, 0.1, 20),
    (scoretone.Note.Cs, 0, 0.1, 20),
    (scoretone.Note.E, 4, 0.01, 1000),   # the most partials
    (scoretone.Note.G, 3, 0.001, 8),     # 44 samples, all within the fade
    (scoretone.Note.D, 4, 0.0, 8),       # no samples at all
    (scoretone.Note.As, 2, 1.0 / 3.0, 1),
])
def test_create_note_equals_the_library_bit_for_bit(reference_note, note, height, seconds,
                                                    harmonics):
    seconds = float(np.float32(seconds))
    samples = scoretone.create_note(note, height, seconds, harmonics)
    assert samples.dtype == np.float32 and samples.ndim == 1
    assert np.array_equal(bits(samples), bits(reference_note(note, height, seconds, harmonics)))


def test_note_may_be_given_as_an_int_or_a_numpy_integer():
    by_member = scoretone.create_note(scoretone.Note.Gs, 5, 0.01, 4)
    for note in (8, np.int32(8)):
        assert np.array_equal(bits(scoretone.create_note(note, 5, 0.01, 4)), bits(by_member))


def test_create_note_hands_over_the_library_buffer_without_a_copy():
    samples = scoretone.create_note(scoretone.Note.A, 4, 0.5, 2)
    assert not samples.flags.owndata
    assert type(samples.base).__name__ == "PyCapsule"
    assert samples.flags.writeable and samples.flags.c_contiguous


def test_threads_that_make_their_first_arrays_at_once_do_not_deadlock():
    # In a fresh interpreter, so that these are the first arrays the module makes.
    first_arrays = """
import threading, scoretone
threads = [threading.Thread(target=scoretone.create_note, args=(scoretone.Note.A, 4, 0.01, 1))
           for _ in range(8)]
for thread in threads:
    thread.start()
for thread in threads:
    thread.join()
"""
    subprocess.run([sys.executable, "-c", first_arrays], check=True, timeout=60)


LONG_CALLS = {
    "create_note": lambda folder: scoretone.create_note(scoretone.Note.A, 4, 5.0, 100),
    "render_score": lambda folder: scoretone.render_score(write_score(folder, "A 4 20\n"),
                                                         harmonics=100, jobs=1),
    "score2wav": lambda folder: scoretone.score2wav(write_score(folder, "A 4 20\n"),
                                                   folder / "out.wav", harmonics=100, jobs=1),
    "append_note": lambda folder: scoretone.Sound().append_note(scoretone.Note.A, 4, 5.0, 100),
}


def write_score(folder, text):
    path = folder / "score.txt"
    path.write_text(text)
    return path


@pytest.mark.parametrize("name", LONG_CALLS)
def test_another_thread_runs_while_the_library_renders(tmp_path, name):
    ticks = 0
    stop = threading.Event()

    def tick():
        nonlocal ticks
        while not stop.is_set():
            ticks += 1
            time.sleep(0.0001)

    # With a switch interval far longer than the call, this thread gives the GIL up during
    # the call only if the call releases it: holding it, no tick could happen meanwhile.
    interval = sys.getswitchinterval()
    sys.setswitchinterval(1000)
    ticker = threading.Thread(target=tick)
    try:
        ticker.start()
        while ticks == 0:
            time.sleep(0.001)
        before = ticks
        LONG_CALLS[name](tmp_path)
        during = ticks - before
    finally:
        stop.set()
        ticker.join()
        sys.setswitchinterval(interval)
    assert during >= 100
