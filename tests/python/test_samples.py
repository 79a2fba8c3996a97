"""Samples in: any real floating-point array or sequence, converted as astype(float32)
converts it; integers, booleans, complex numbers and other objects are refused before
anything is written."""

import numpy as np
import pytest

import scoretone
from conftest import bits

# Values that float32 rounds, and some beyond its range (infinite once converted).
WIDE = np.concatenate([np.linspace(-1.5, 1.5, 1001), [1e300, -1e300, np.nan, -0.0]])

ACCEPTED = {
    "float64": WIDE,
    "float32": WIDE.astype(np.float32),
    "float16": WIDE.astype(np.float16),
    "longdouble": WIDE.astype(np.longdouble),
    "big-endian float64": WIDE.astype(">f8"),
    "big-endian float32": WIDE.astype(">f4"),
    "strided": np.repeat(WIDE, 2)[::2],
    "reversed": WIDE[::-1],
    "list": WIDE.tolist(),
    "tuple": tuple(WIDE.tolist()),
    "empty list": [],
}

REFUSED = {
    "int16": (TypeError, np.zeros(4, np.int16)),
    "int64": (TypeError, np.zeros(4, np.int64)),
    "uint8": (TypeError, np.zeros(4, np.uint8)),
    "bool": (TypeError, np.ones(4, bool)),
    "list of ints": (TypeError, [0, 1]),
    "complex64": (TypeError, np.zeros(4, np.complex64)),
    "complex128": (TypeError, [0.5j]),
    "object": (TypeError, np.array([0.5, None], dtype=object)),
    "text": (TypeError, "samples"),
    "2-D": (ValueError, np.zeros((2, 2), np.float32)),
    "0-D": (ValueError, np.float32(0.5)),
}


def wav(path, samples):
    scoretone.save_audio(path, samples)
    return path.read_bytes()


@pytest.mark.filterwarnings("ignore:overflow encountered in cast:RuntimeWarning")
@pytest.mark.parametrize("name", ACCEPTED)
def test_floats_of_any_width_layout_or_byte_order_convert_as_astype(tmp_path, name):
    samples = ACCEPTED[name]
    expected = np.asarray(samples).astype(np.float32)
    assert wav(tmp_path / "given.wav", samples) == wav(tmp_path / "expected.wav", expected)
    concatenated = scoretone.Sound()
    concatenated.concatenate(samples)
    for sound in (scoretone.Sound(samples), concatenated):
        assert np.array_equal(bits(sound), bits(expected))


@pytest.mark.parametrize("name", REFUSED)
def test_other_samples_are_refused_before_anything_is_written(tmp_path, name):
    kind, samples = REFUSED[name]
    out = tmp_path / "out.wav"
    out.write_bytes(b"previous")
    sound = scoretone.Sound([0.5])
    calls = [("samples", lambda: scoretone.save_audio(out, samples)),
             ("other", lambda: sound.concatenate(samples)),
             ("samples", lambda: scoretone.Sound(samples))]
    for parameter, call in calls:
        with pytest.raises(kind) as error:
            call()
        assert str(error.value).startswith(parameter + " must be ")
    assert out.read_bytes() == b"previous"
    assert np.array_equal(np.asarray(sound), [0.5])


def test_integers_are_refused_with_the_way_from_pcm(tmp_path):
    for samples, dtype in ((np.zeros(4, np.int16), "int16"), (np.ones(4, bool), "bool")):
        with pytest.raises(TypeError) as error:
            scoretone.save_audio(tmp_path / "out.wav", samples)
        assert str(error.value) == (f"samples must be floating-point, got {dtype} "
                                    "(16-bit PCM becomes floats as pcm / 32767)")


def test_pcm_divided_by_32767_saves_as_the_very_same_pcm(tmp_path):
    pcm = np.arange(-32767, 32768).astype(np.int16)
    written = wav(tmp_path / "out.wav", pcm / 32767)
    assert np.array_equal(np.frombuffer(written, dtype="<i2", offset=44), pcm)
