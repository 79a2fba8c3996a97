"""Audio: a player for notebooks over a FLAC file of the 16-bit PCM that save_audio writes,
embedded in the page."""

import base64
import html
import os
import tempfile
import typing

import numpy as np
import numpy.typing as npt

from ._audio import _Samples
from ._flac import MAX_RATE, flac_file
from ._scoretone import SAMPLE_RATE, _float_samples, _save_audio
from ._wav import read_wav

# Notebooks keep the players they show in the page and its saved file: a page of more
# than this holds a player of the first part of a sound only. FLAC halves what WAV takes
# (a 5-minute WAV file is 35 MB as base64), and base64 adds a third.
PAGE_BYTES = 16_000_000
_PLAYER_BYTES = PAGE_BYTES * 3 // 4 - 4096  # of FLAC, leaving room for the HTML around it


def _pcm16(samples: npt.NDArray[np.float32]) -> npt.NDArray[np.int16]:
    """The 16-bit PCM that save_audio writes of `samples` (float32, 1-D)."""
    with tempfile.TemporaryDirectory(prefix="scoretone-") as folder:
        path = os.path.join(folder, "sound.wav")
        _save_audio(path, samples)
        return np.frombuffer(read_wav(path)[4], dtype="<i2")


def _time(samples: int, rate: int) -> str:
    seconds = int(samples // rate)
    return f"{seconds // 60}:{seconds % 60:02d}"


class Audio:
    """A sound that a notebook shows as an audio player: Audio(samples) of a Sound, a 1-D
    array of floats as save_audio takes it, or an (n, 2) array of a stereo sound, at `rate`
    samples per second. The player plays the 16-bit PCM that save_audio writes, as a
    lossless FLAC file in the page; of a sound whose file would make the page larger than
    PAGE_BYTES it holds the first part, and says so under it."""

    def __init__(self, samples: _Samples, rate: int = SAMPLE_RATE) -> None:
        array = np.asarray(samples)
        channels: typing.List[_Samples] = (
            [array[:, 0], array[:, 1]] if array.ndim == 2 and array.shape[1] == 2 else [samples])
        self.channels = [np.array(_float_samples("samples", channel), dtype=np.float32)
                         for channel in channels]
        if not 1 <= rate <= MAX_RATE:
            raise ValueError(f"rate must be from 1 to {MAX_RATE} samples a second, got {rate}")
        self.rate = int(rate)

    def __len__(self) -> int:
        return self.channels[0].size

    def __repr__(self) -> str:
        return (f"<scoretone.Audio: {len(self)} samples, {len(self) / self.rate:.6g} s, "
                f"{len(self.channels)} channel{'s' if len(self.channels) > 1 else ''}>")

    def _repr_html_(self) -> str:
        # A FLAC file takes at least a bit a sample: more than this never fits.
        most = _PLAYER_BYTES * 8 // len(self.channels)
        pcm = np.stack([_pcm16(channel[:most]) for channel in self.channels], axis=1)
        data, held = flac_file(pcm, self.rate, _PLAYER_BYTES)
        player = ('<audio controls src="data:audio/flac;base64,'
                  + base64.b64encode(data).decode("ascii") + '"></audio>')
        if held == len(self):
            return player
        return (player + f"<p>{html.escape(repr(self))}: the player holds its first "
                f"{_time(held, self.rate)} of {_time(len(self), self.rate)}, since a notebook "
                f"page holds at most {PAGE_BYTES // 1_000_000} MB of it; save_audio() the "
                "whole sound and open the file.</p>")
