"""What a run says of each score, and the errors that stop a run."""

import signal
import typing

MANIFEST = "manifest.csv"
EXIT_FAILED = 1
EXIT_INTERRUPTED = 128 + signal.SIGINT

RENDERED, SKIPPED, FAILED, INTERRUPTED = "rendered", "skipped", "failed", "interrupted"
# Not settled yet when the manifest was written: the run still went on, or it was killed.
PENDING = "pending"


class ScoreResult(typing.NamedTuple):
    """What became of one score: `status` is "rendered", "skipped", "failed" or
    "interrupted" (not finished when Ctrl-C stopped the run), and in a manifest written
    while the run goes on, "pending"; `notes` and `samples` are None
    where unknown; `seconds` is the WAV's length; `worker` is the address of the Dask worker
    that rendered it, empty when skipped; `error` is empty unless it failed, then the
    library's message, such as 'Line 3: unknown note "H"'."""

    score: str
    wav: str
    status: str
    notes: typing.Optional[int]
    samples: typing.Optional[int]
    seconds: typing.Optional[float]
    worker: str
    error: str


COLUMNS = ScoreResult._fields


def unfinished(score: str, wav: str, status: str, error: str = "",
               worker: str = "") -> ScoreResult:
    """The row of a score that has no WAV file of this run."""
    return ScoreResult(score, wav, status, None, None, None, worker, error)


class Rows(typing.List[ScoreResult]):
    """The rows of a run, one per score in input order, and what else the run did:
    `other_files`, the files below the folders given that are not scores;
    `stale`, the WAV files of failed scores moved aside to NAME.wav.stale;
    `manifest_error`, why the manifest could not be written, or None."""

    def __init__(self, rows: typing.Iterable[ScoreResult] = (), other_files: int = 0,
                 stale: typing.Sequence[str] = (),
                 manifest_error: typing.Optional[str] = None) -> None:
        super().__init__(rows)
        self.other_files = other_files
        self.stale = list(stale)
        self.manifest_error = manifest_error


class CorpusError(ValueError):
    """A corpus that cannot be rendered as asked: a missing input, two scores for one WAV
    file, an output folder that is a file or in use by another run, a setting out of range.
    Raised before any work."""


class ClusterError(RuntimeError):
    """The cluster cannot render: its scheduler was lost or no worker can import the
    package. Raised once the manifest is written, with its rows in `rows`."""

    def __init__(self, message: str, rows: typing.Optional[Rows] = None) -> None:
        super().__init__(message)
        self.rows = rows if rows is not None else Rows()


class ManifestError(OSError):
    """The run ended but its manifest could not be written; the message names it and the
    reason, and `rows` are the run's rows."""

    def __init__(self, message: str, rows: Rows) -> None:
        super().__init__(message)
        self.rows = rows

    def __str__(self) -> str:
        return str(self.args[0])


class CorpusInterrupted(KeyboardInterrupt):
    """Ctrl-C stopped the run; `rows` says what was done, as the manifest does."""

    def __init__(self, rows: Rows) -> None:
        super().__init__()
        self.rows = rows
