"""Score, the named tuple of three int32 arrays in which the package hands scores out and
takes them in, with the lines and path that the reader read them from."""

import typing

import numpy as np
import numpy.typing as npt

if typing.TYPE_CHECKING:
    from ._notebook import Audio

_Int32s = npt.NDArray[np.int32]


class _Fields(typing.NamedTuple):
    notes: _Int32s
    heights: _Int32s
    durations: _Int32s


def _int32_entries(name: str, values: npt.ArrayLike) -> _Int32s:
    """`values`, the list `name` of a Score, as a 1-D int32 array: the array itself when it is
    one, else its entries converted one by one, each refused by its list and index when it
    is no integer that an int32 holds ("notes[2] must be an integer, got float")."""
    if isinstance(values, np.ndarray) and values.dtype == np.int32 and values.ndim == 1:
        return values
    from ._scoretone import _score_entries  # a Score is first made once the module is loaded

    return _score_entries(name, values)


class Score(_Fields):
    """A score: three parallel int32 arrays, one entry per note line, as parse_music_file
    and parse_score_text read it; Score(notes, heights, durations) takes any three integer
    sequences. `lines` holds each note's line (an int32 array) and `path` the score file's
    path (a str) when the reader read it, so that render_score and score2wav name them in
    their errors as they would for the file; both are None for a Score built by hand.
    `warnings` holds the message of every warning the reader gave, all of them, though at
    most ten are issued as ScoreWarnings; () for a Score built by hand. A
    Score that read_midi read has no lines (an empty array) and its `unit`, the seconds per
    duration unit read from the file; `unit` is None for any other.
    """

    __module__ = "scoretone"  # where users and pickle find it
    lines: typing.Optional[_Int32s] = None
    path: typing.Optional[str] = None
    unit: typing.Optional[float] = None
    warnings: typing.Tuple[str, ...] = ()

    def __new__(cls, notes: npt.ArrayLike, heights: npt.ArrayLike, durations: npt.ArrayLike, *,
                lines: typing.Optional[npt.ArrayLike] = None,
                path: typing.Optional[str] = None,
                unit: typing.Optional[float] = None,
                warnings: typing.Sequence[str] = ()) -> "Score":
        score = super().__new__(cls, *(_int32_entries(name, values) for name, values in
                                       zip(cls._fields, (notes, heights, durations))))
        score.lines = None if lines is None else _int32_entries("lines", lines)
        score.path = path
        score.unit = unit
        score.warnings = tuple(warnings)
        return score

    def _replace(self, **fields: npt.ArrayLike) -> "Score":
        """As a named tuple's, keeping the lines, path, unit and warnings."""
        values: typing.List[npt.ArrayLike] = [fields.pop(name, value)
                                              for name, value in zip(self._fields, self)]
        return type(self)(*values, lines=self.lines, path=self.path, unit=self.unit,
                          warnings=self.warnings, **fields)

    def to_text(self) -> str:
        """The score as score text: a line "NAME HEIGHT DURATION" for each note, names with
        sharps ("C# 4 2"), each line ended by a line feed. parse_score_text reads it back to
        the same notes, heights and durations. ValueError for an entry that a score cannot
        hold."""
        from ._scoretone import _score_text

        return _score_text(self)

    def play(self, unit: typing.Optional[float] = None, harmonics: typing.Optional[int] = None,
             jobs: typing.Optional[int] = None) -> "Audio":
        """An Audio player, for notebooks, of render_score(self, unit, harmonics, jobs);
        None for unit or harmonics is the default of render_score."""
        from . import _notebook, _scoretone

        defaults = _scoretone.DEFAULT_SETTINGS
        return _notebook.Audio(_scoretone.render_score(
            self, defaults.unit if unit is None else unit,
            defaults.harmonics if harmonics is None else harmonics, jobs))
