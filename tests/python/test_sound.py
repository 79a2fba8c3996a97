"""Sound: growth through the library, views without copies, growth refused while viewed, and
a sound as a value: its repr, pickling, its notebook player, and one never initialised."""

import copy
import gc
import multiprocessing
import pickle
import threading

import numpy as np
import pytest

import scoretone
from conftest import bits

A = scoretone.Note.A


def test_append_note_and_len_follow_create_note():
    sound = scoretone.Sound()
    assert len(sound) == 0 and np.asarray(sound).shape == (0,)
    sound.append_note(A, 4, 0.01, 8)
    sound.append_note(3, 2, 0.02, 1)
    sound.append_note(A, 4, 1.0, 30)  # long enough to render on a thread of its own
    expected = np.concatenate([scoretone.create_note(A, 4, 0.01, 8),
                               scoretone.create_note(3, 2, 0.02, 1),
                               scoretone.create_note(A, 4, 1.0, 30)])
    assert len(sound) == expected.size
    assert np.array_equal(bits(np.asarray(sound)), bits(expected))


def test_concatenate_a_sound_itself_or_an_array():
    note = scoretone.create_note(A, 4, 0.01, 8)
    other = scoretone.Sound()
    other.append_note(A, 4, 0.01, 8)
    sound = scoretone.Sound()
    sound.concatenate(other)
    sound.concatenate(sound)
    sound.concatenate(note)
    sound.concatenate(note[::-1])
    sound.concatenate([1, -1.0])
    expected = np.concatenate([note, note, note, note[::-1], [1, -1]]).astype(np.float32)
    assert np.array_equal(bits(np.asarray(sound)), bits(expected))
    assert len(other) == note.size


def test_asarray_is_a_writable_view_not_a_copy():
    sound = scoretone.Sound()
    sound.append_note(A, 4, 0.01, 8)
    first, second = np.asarray(sound), np.asarray(sound)
    assert first.dtype == np.float32 and first.flags.writeable
    assert np.shares_memory(first, second)
    first[0] = 0.5
    assert np.asarray(sound)[0] == 0.5
    view = memoryview(sound)
    assert (view.format, view.itemsize, view.shape, view.readonly) == ("f", 4, (len(sound),), False)


def test_growing_is_refused_while_a_view_exists():
    sound = scoretone.Sound()
    sound.append_note(A, 4, 0.01, 8)
    note = scoretone.create_note(A, 4, 0.01, 8)
    view = np.asarray(sound)
    before = view.copy()
    for grow in (lambda: sound.append_note(A, 4, 0.01, 8), lambda: sound.concatenate(sound),
                 lambda: sound.concatenate(note)):
        with pytest.raises(BufferError, match="Existing exports of data"):
            grow()
    assert len(sound) == before.size and np.array_equal(view, before)
    del view
    gc.collect()
    sound.append_note(A, 4, 0.01, 8)
    assert len(sound) == 2 * before.size


def test_reading_a_view_while_saving_is_allowed(tmp_path):
    sound = scoretone.Sound()
    sound.append_note(A, 4, 0.01, 8)
    with memoryview(sound):
        sound.save(tmp_path / "out.wav")
    assert (tmp_path / "out.wav").stat().st_size == 44 + 2 * len(sound)


def test_a_sound_that_another_thread_changes_is_not_used_meanwhile(tmp_path):
    sound = scoretone.Sound()
    started = threading.Event()

    def grow():
        started.set()
        sound.append_note(A, 4, 20.0, 100)  # long enough to be met while it renders

    worker = threading.Thread(target=grow)
    worker.start()
    started.wait()
    # Once the worker is inside append_note, every other use is refused until it returns.
    while True:
        try:
            len(sound)
        except RuntimeError as error:
            assert str(error) == "Sound is in use by another thread"
            break
        assert worker.is_alive()
    uses = [(BufferError, lambda: memoryview(sound)),
            (BufferError, lambda: np.asarray(sound)),
            (RuntimeError, lambda: sound.append_note(A, 4, 0.01, 1)),
            (RuntimeError, lambda: sound.concatenate(sound)),
            (RuntimeError, lambda: scoretone.Sound().concatenate(sound)),
            (RuntimeError, lambda: sound.save(tmp_path / "out.wav"))]
    for kind, use in uses:
        with pytest.raises(kind, match="^Sound is in use by another thread$"):
            use()
    worker.join()
    assert len(sound) == int(np.float32(20.0) * np.float32(44100))
    assert not (tmp_path / "out.wav").exists()


def test_repr_gives_the_length_in_samples_and_seconds():
    sound = scoretone.Sound()
    assert repr(sound) == "<scoretone.Sound: 0 samples, 0 s>"
    sound.append_note(A, 4, 1.0, 1)
    assert repr(sound) == "<scoretone.Sound: 44100 samples, 1 s>"
    sound.concatenate(np.zeros(22050, np.float32))
    assert repr(sound) == "<scoretone.Sound: 66150 samples, 1.5 s>"


# Bit patterns that a round trip through another type would change: NaNs with payloads,
# -0.0, infinities, the smallest subnormal.
ODD_BITS = np.array([0x7FC00001, 0xFFA00000, 0x80000000, 0x7F800000, 0xFF800000, 0x00000001],
                    dtype=np.uint32)


def sound_of_odd_samples():
    sound = scoretone.Sound(ODD_BITS.view(np.float32))
    sound.append_note(A, 4, 0.01, 8)
    return sound


def append_a_note(sound):
    sound.append_note(A, 4, 0.01, 8)
    return sound


def test_pickle_and_copy_keep_every_bit():
    sound = sound_of_odd_samples()
    expected = bits(sound).copy()
    copies = [pickle.loads(pickle.dumps(sound, protocol))
              for protocol in range(2, pickle.HIGHEST_PROTOCOL + 1)]
    copies += [copy.copy(sound), copy.deepcopy(sound)]
    for other in copies:
        assert type(other) is scoretone.Sound
        assert np.array_equal(bits(other), expected)
        assert not np.shares_memory(np.asarray(other), np.asarray(sound))
    # Neither the original nor a copy keeps a view: both still grow.
    sound.append_note(A, 4, 0.01, 8)
    copies[0].append_note(A, 4, 0.01, 8)


def test_a_sound_goes_to_a_worker_process_and_back():
    sound = sound_of_odd_samples()
    expected = np.concatenate([bits(sound), bits(scoretone.create_note(A, 4, 0.01, 8))])
    with multiprocessing.get_context("fork").Pool(1) as pool:
        returned = pool.apply(append_a_note, (sound,))
    assert np.array_equal(bits(returned), expected)


def test_a_sound_never_initialised_refuses_every_use(tmp_path):
    blank = scoretone.Sound.__new__(scoretone.Sound)
    uses = [lambda: len(blank),
            lambda: blank.append_note(A, 4, 0.01, 2),
            lambda: blank.concatenate(np.zeros(2, np.float32)),
            lambda: blank.concatenate(blank),
            lambda: scoretone.Sound().concatenate(blank),
            lambda: scoretone.Sound(blank),
            lambda: blank.save(tmp_path / "out.wav"),
            lambda: scoretone.save_audio(tmp_path / "out.wav", blank),
            lambda: memoryview(blank),
            lambda: np.asarray(blank),
            lambda: blank.__array__(),
            lambda: pickle.dumps(blank),
            lambda: blank._repr_html_()]
    for use in uses:
        with pytest.raises(TypeError, match="^this Sound was never initialised: "
                                            "Sound.__init__ was not called$"):
            use()
    assert repr(blank) == "<scoretone.Sound: not initialised>"
    assert not (tmp_path / "out.wav").exists()
