"""What renders a batch of scores, on a thread of this process or on a Dask worker: each
score into its staged WAV file, and its labels beside it where asked."""

import threading
import typing

import scoretone

from . import _dependencies

# One score of a batch: its path, the staged WAV file it is rendered into and the staged
# labels file that goes beside it ("" for none).
Item = typing.Tuple[str, str, str]
# What became of it: notes, samples and the library's message, empty unless it failed.
Outcome = typing.Tuple[typing.Optional[int], typing.Optional[int], str]


def message_of(error: BaseException) -> str:
    """The library's message with its hint after it, on one line:
    'Line 1: unknown note "c"; hint: note names are upper case: write C'."""
    hint = getattr(error, "hint", None)  # every hint is given by _errors.add_hint
    return f"{error}; hint: {hint}" if hint else str(error)


def render_batch(items: typing.Sequence[Item], unit: typing.Optional[float], harmonics: int,
                 stop: typing.Optional[threading.Event] = None) -> typing.List[Outcome]:
    """Renders each score with score2wav on this thread, one after the other, until `stop`
    is set, at `unit` (None: a MIDI file's own, any other score's the default). A score that
    cannot be rendered is an outcome, not a failure of the batch."""
    outcomes: typing.List[Outcome] = []
    for score, staged, labels in items:
        if stop is not None and stop.is_set():
            break
        try:
            rendered = scoretone.score2wav(score, staged, unit=unit, harmonics=harmonics,
                                           jobs=1, labels=labels or None)
        except (ValueError, OSError) as error:
            outcomes.append((None, None, message_of(error)))
        except MemoryError as error:  # too large for this worker, not for the rest of the batch
            outcomes.append((None, None, f"MemoryError: {error}"))
        else:
            outcomes.append((rendered.notes, rendered.samples, ""))
    return outcomes


def render_on_dask_worker(items: typing.Sequence[Item], unit: typing.Optional[float],
                          harmonics: int) -> typing.Tuple[str, typing.List[Outcome]]:
    """render_batch as a Dask task: this worker's address and the outcomes."""
    return _dependencies.distributed.get_worker().address, render_batch(items, unit, harmonics)
