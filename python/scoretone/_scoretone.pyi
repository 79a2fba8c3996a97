import enum
import os
from typing import NamedTuple, Optional, Tuple, Type, Union

import numpy as np
import numpy.typing as npt

_Path = Union[str, bytes, os.PathLike[str], os.PathLike[bytes]]
_Samples = Union["Sound", npt.ArrayLike]

__version__: str
SAMPLE_RATE: int

class Note(enum.IntEnum):
    """The twelve pitch classes, numbered by semitones above C."""

    C = 0
    Cs = 1
    D = 2
    Ds = 3
    E = 4
    F = 5
    Fs = 6
    G = 7
    Gs = 8
    A = 9
    As = 10
    B = 11

class Score(NamedTuple):
    """A score as read: three parallel int32 arrays, one entry per note line."""

    notes: npt.NDArray[np.int32]
    heights: npt.NDArray[np.int32]
    durations: npt.NDArray[np.int32]

class ScoreError(ValueError):
    """A line of a score file that cannot be read; `line` is its number, counted from 1."""

    line: int

class Sound:
    """A mono sound at 44100 samples per second that grows note by note.

    ``numpy.asarray(sound)`` is a writable float32 view of its samples. While a view
    exists the sound cannot grow (BufferError); while one thread works on it, another
    cannot change it (RuntimeError). It pickles with its samples bit for bit, and a
    notebook shows it as an audio player.
    """

    def __init__(self, samples: Optional[_Samples] = None) -> None: ...
    def __len__(self) -> int: ...
    def __repr__(self) -> str: ...
    def _repr_html_(self) -> str: ...
    def __reduce__(self) -> Tuple[Type["Sound"], Tuple[npt.NDArray[np.float32]]]: ...
    def __buffer__(self, flags: int) -> memoryview: ...
    def __array__(self, dtype: npt.DTypeLike = None,
                  copy: Optional[bool] = None) -> npt.NDArray[np.float32]: ...
    def append_note(self, note: Union[Note, int], height: int, duration: float,
                    harmonics: int) -> None: ...
    def concatenate(self, other: _Samples) -> None: ...
    def save(self, path: _Path) -> None: ...

def parse_music_file(path: _Path) -> Score: ...
def create_note(note: Union[Note, int], height: int, duration: float,
                harmonics: int) -> npt.NDArray[np.float32]: ...
def save_audio(path: _Path, samples: _Samples) -> None: ...
def render_score(path: _Path, unit: float = 0.25, harmonics: int = 8,
                 jobs: Optional[int] = None) -> npt.NDArray[np.float32]: ...
