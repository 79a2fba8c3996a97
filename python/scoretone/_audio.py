"""Samples to WAV files: save_audio, which says when it clips, and mix."""

import typing
import warnings

import numpy as np
import numpy.typing as npt

from . import _scoretone
from ._errors import ClippingWarning
from ._scoretone import _float_samples, _save_audio
from ._wav import Path


_Samples = typing.Union["_scoretone.Sound", npt.ArrayLike]


def save_audio(path: Path, samples: _Samples, normalize: bool = False) -> None:
    """Writes `samples` to `path` as a 16-bit mono PCM WAV file at 44100 Hz, each sample
    scaled by 32767; a sample past -1 or 1 is written as -1 or 1, since 16-bit PCM holds no
    more, and a ClippingWarning says how many were and the peak. With `normalize`, the
    samples are first scaled so that their peak is 1 (a silent sound stays as it is).

    `samples` is a Sound or a 1-D array or sequence of floating-point numbers of any width,
    converted to float32 as NumPy's astype converts it; anything else is refused before any
    file is touched: TypeError for integers or booleans (16-bit PCM becomes floats as
    pcm / 32767, as load_audio reads it), complex numbers or other objects, ValueError for
    another number of dimensions. An existing file is replaced only once the new one is
    complete, as score2wav replaces its output, so a failure such as a full disk leaves it
    as it was. FileError, an OSError, when the file cannot be written."""
    floats = _float_samples("samples", samples)
    if normalize:
        _save_audio(path, _at_peak_one(floats))
        return
    magnitudes = np.abs(floats)
    clipped = int(np.count_nonzero(magnitudes > 1))
    if clipped:
        peak = float(np.nanmax(magnitudes))
        warnings.warn(ClippingWarning(
            f"{clipped} of {floats.size} samples are past -1 or 1 (peak {peak:.6g}) and were "
            "clipped; save_audio(path, samples, normalize=True) or scoretone.mix scales them to "
            "peak 1", clipped, peak), stacklevel=2)
    _save_audio(path, samples if isinstance(samples, _scoretone.Sound) else floats)


def mix(*sounds: _Samples) -> npt.NDArray[np.float32]:
    """The sum of `sounds` (Sounds or 1-D arrays of floats, as save_audio takes them), each
    starting at the first sample and of any length, scaled so that its peak is 1: a chord
    of notes that render_score or create_note gave. A float32 array; empty for no sounds."""
    arrays = [_float_samples(f"sounds[{i}]", sound) for i, sound in enumerate(sounds)]
    total = np.zeros(max((array.size for array in arrays), default=0), dtype=np.float64)
    for array in arrays:
        total[:array.size] += array
    return _at_peak_one(total)


def _at_peak_one(samples: npt.NDArray[np.floating]) -> npt.NDArray[np.float32]:
    """`samples` as float32 scaled so that the largest magnitude is 1; as they are when all
    are 0. ValueError for an infinite sample, which no scale brings to 1."""
    magnitudes = np.abs(samples)
    peak = np.nanmax(magnitudes) if samples.size and not np.isnan(magnitudes).all() else 0
    if np.isinf(peak):
        raise ValueError("samples hold an infinite value: no scale brings their peak to 1")
    scaled = samples / peak if peak > 0 else samples
    return np.asarray(scaled, dtype=np.float32)
