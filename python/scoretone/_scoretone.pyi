import enum
from typing import NamedTuple, Optional, Tuple, Type, Union

import numpy as np
import numpy.typing as npt

from ._score import Score
from ._wav import Path as _Path

_Samples = Union["Sound", npt.ArrayLike]
_Score = Union[Score, _Path]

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

    @classmethod
    def from_name(cls, name: str) -> "Note": ...

class Settings(NamedTuple):
    """The settings of a render: seconds per duration unit, partials of every note and
    threads (None: one per core)."""

    unit: float
    harmonics: int
    jobs: Optional[int]

DEFAULT_SETTINGS: Settings

class Rendered(NamedTuple):
    """What score2wav wrote: the score's notes and the sound's samples."""

    notes: int
    samples: int

class ScoreError(ValueError):
    """A score that cannot be read or rendered by the fault of one of its lines or entries."""

    line: Optional[int]
    path: Optional[str]
    hint: Optional[str]
    def __init__(self, message: str, line: Optional[int] = None,
                 path: Optional[str] = None, hint: Optional[str] = None) -> None: ...

class ScoreWarning(UserWarning):
    """Text of a score that the reader ignored, such as ".5" after a duration."""

    line: Optional[int]
    path: Optional[str]
    def __init__(self, message: str, line: Optional[int] = None,
                 path: Optional[str] = None) -> None: ...

class FileError(OSError):
    """A file that cannot be read or written; str() is the libraries' message and the
    system's reason."""

    def __init__(self, message: str, errno: Optional[int] = None,
                 filename: Optional[str] = None) -> None: ...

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
def parse_score_text(text: Union[str, bytes]) -> Score: ...
def create_note(note: Union[Note, int], height: int, duration: float,
                harmonics: int) -> npt.NDArray[np.float32]: ...
# The defaults of the settings are the library's, DEFAULT_SETTINGS.
def render_score(score: _Score, unit: float = ..., harmonics: int = ...,
                 jobs: Optional[int] = None) -> npt.NDArray[np.float32]: ...
def score2wav(score: _Score, wav_path: _Path, unit: Optional[float] = ..., harmonics: int = ...,
              jobs: Optional[int] = None, labels: Optional[_Path] = None) -> Rendered: ...
def read_midi(path: _Path, track: Optional[int] = None, top: bool = False) -> Score: ...
def write_midi(score: _Score, path: _Path, unit: float = ...) -> None: ...
def note_spans(score: _Score, unit: float = ...) -> npt.NDArray[np.void]: ...
def check_settings(unit: Union[float, str] = ..., harmonics: Union[int, str] = ...,
                   jobs: Union[int, str, None] = None) -> Settings: ...
def _float_samples(name: str, samples: _Samples) -> npt.NDArray[np.float32]: ...
def _save_audio(path: _Path, samples: _Samples) -> None: ...
def _score_entries(list: str, sequence: npt.ArrayLike) -> npt.NDArray[np.int32]: ...
def _score_text(score: Score) -> str: ...
