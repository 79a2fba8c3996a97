"""What runs on a worker: a batch of scores rendered, each into its staged WAV file."""

import os
import typing

import scoretone

from . import _dependencies

# One score of a batch: its path, the staged WAV file it is rendered into, and its WAV file,
# which an error names in place of the staged one.
Item = typing.Tuple[str, str, str]
# What became of it: notes, samples and the library's message, empty unless it failed.
Outcome = typing.Tuple[typing.Optional[int], typing.Optional[int], str]


def labels_of(wav: str) -> str:
    """The labels file beside the WAV file `wav`: NAME.csv of NAME.wav."""
    return os.path.splitext(wav)[0] + ".csv"


def render_batch(items: typing.Sequence[Item], unit: typing.Optional[float], harmonics: int,
                 labels: bool = False) -> typing.Tuple[str, typing.List[Outcome]]:
    """Renders each score with score2wav on one thread (the worker's threads render other
    batches), at `unit` (None: a MIDI file's own), with its labels beside its WAV file where
    `labels`. A score that cannot be rendered is a result, not a failure of the task.
    Returns this worker's address and one outcome per item."""
    outcomes: typing.List[Outcome] = []
    for score, staged, wav in items:
        try:
            rendered = scoretone.score2wav(score, staged, unit=unit, harmonics=harmonics,
                                           jobs=1, labels=labels_of(wav) if labels else None)
        except (ValueError, OSError) as error:
            outcomes.append((None, None, str(error).replace(staged, wav)))
        except MemoryError as error:  # too large for this worker, not for the rest of the batch
            outcomes.append((None, None, f"MemoryError: {error}"))
        else:
            outcomes.append((rendered.notes, rendered.samples, ""))
    return _dependencies.distributed.get_worker().address, outcomes
