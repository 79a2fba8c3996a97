"""The command line: python3 -m scoretone.corpus."""

import argparse
import collections
import logging
import math
import sys
import time
import typing

import scoretone

from . import _dependencies
from .progress import write_line
from .render import check_settings, render_checked
from .results import (EXIT_FAILED, EXIT_INTERRUPTED, FAILED, INTERRUPTED, RENDERED, SKIPPED,
                      ClusterError, CorpusError, CorpusInterrupted, ManifestError, ScoreResult)

PROGRAM = "scoretone.corpus"
# What Dask, Tornado and asyncio would print on their own, such as the tracebacks of a lost
# scheduler: the command says what happened in its own words.
OTHERS_LOGS = ("distributed", "tornado", "asyncio")


def _counted(count: int, one: str, many: str) -> str:
    return f"{count} {one if count == 1 else many}"


def summary(rows: typing.Sequence[ScoreResult], wall_seconds: float) -> str:
    """The line printed at the end, e.g. "30 rendered, 2 skipped, 1 failed: 412.5 s of audio
    in 9.8 s"; the scores that Ctrl-C left unfinished are counted after the failed ones, and
    after the time, where there are any, the WAV files of failed scores moved aside and the
    files that are not scores."""
    counts = collections.Counter(row.status for row in rows)
    audio = math.fsum(row.seconds or 0.0 for row in rows if row.status == RENDERED)
    interrupted = f", {counts[INTERRUPTED]} interrupted" if counts[INTERRUPTED] else ""
    line = (f"{counts[RENDERED]} rendered, {counts[SKIPPED]} skipped, {counts[FAILED]} failed"
            f"{interrupted}: {audio:.1f} s of audio in {wall_seconds:.1f} s")
    stale = len(getattr(rows, "stale", ()))
    if stale:
        line += "; " + _counted(stale, "earlier WAV file", "earlier WAV files") + \
            " of failed scores moved aside to .wav.stale"
    other_files = getattr(rows, "other_files", 0)
    if other_files:
        line += "; " + _counted(other_files, "other file", "other files") + " left alone"
    return line


def _count(minimum: int) -> typing.Callable[[str], int]:
    def parse(text: str) -> int:
        value = int(text)
        if value < minimum:
            raise argparse.ArgumentTypeError(f"must be {minimum} or more, got {value}")
        return value
    return parse


def _parser() -> argparse.ArgumentParser:
    parser = argparse.ArgumentParser(
        prog="python3 -m scoretone.corpus",
        description="Renders score files to WAV files in OUT_DIR on a Dask cluster and writes "
                    "OUT_DIR/manifest.csv.")
    parser.add_argument("scores", nargs="+", metavar="SCORES",
                        help="score files and folders; a folder stands for every *.txt, "
                             "*.mid and *.midi below it, in any case")
    parser.add_argument("out_dir", metavar="OUT_DIR", help="the folder for the WAV files")
    parser.add_argument("--unit", help=f"seconds per duration unit (default "
                                        f"{scoretone.DEFAULT_SETTINGS.unit}, a MIDI file's own "
                                        f"for a MIDI file)")
    parser.add_argument("--labels", action="store_true",
                        help="write NAME.csv beside each NAME.wav: every note's samples")
    parser.add_argument("--harmonics", default=scoretone.DEFAULT_SETTINGS.harmonics,
                        help="partials of every note (default %(default)s)")
    parser.add_argument("--workers", type=_count(1),
                        help="threads that render on this machine (default: one per core)")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="render on the Dask cluster of this scheduler, e.g. "
                             "tcp://host:8786")
    parser.add_argument("--dask", action="store_true",
                        help="render on a local Dask cluster of --workers threads")
    parser.add_argument("--retries", type=_count(0), default=2,
                        help="reruns of a score whose worker is lost (default 2)")
    parser.add_argument("--force", action="store_true",
                        help="render every score, also where its WAV file is up to date")
    parser.add_argument("-q", "--quiet", action="store_true", help="print nothing but errors")
    return parser


class _ToStandardError(logging.Handler):
    """The run's messages on standard error, above the bar."""

    def emit(self, record: logging.LogRecord) -> None:
        write_line(f"{PROGRAM}: {record.getMessage()}")


def _silence(names: typing.Sequence[str]) -> None:
    """The logs `names` and those below them print nothing: this process is the command's
    own."""
    for name in list(logging.root.manager.loggerDict):
        if name.split(".")[0] in names:
            logging.getLogger(name).handlers.clear()
    for name in names:
        talker = logging.getLogger(name)
        talker.addHandler(logging.NullHandler())
        talker.propagate = False


def _print_failure(row: ScoreResult) -> None:
    if row.status == FAILED:
        write_line(f"{row.score}: {row.error}")


def main(argv: typing.Optional[typing.List[str]] = None) -> int:
    """The command line; returns the exit code: 0 when every score was rendered or up to
    date, 1 when any failed or the cluster could not render, 2 for a command line that
    cannot be used, 130 on Ctrl-C."""
    parser = _parser()
    options = parser.parse_args(argv)
    if options.workers and options.scheduler:
        parser.error("--workers sizes a local cluster; with --scheduler the cluster's own "
                     "workers render")
    if options.dask and options.scheduler:
        parser.error("--dask starts a local cluster; with --scheduler the cluster is there")
    try:
        unit, harmonics = check_settings(options.unit, options.harmonics)
    except CorpusError as error:
        parser.error(f"--{error}")  # the option, as score2wav names it
    if options.scheduler or options.dask:
        _dependencies.distributed  # imported now, as it sets up its logs
    _silence(OTHERS_LOGS)
    log = logging.getLogger(PROGRAM)
    handler = _ToStandardError()
    log.addHandler(handler)
    log.propagate = False
    start = time.perf_counter()
    try:
        rows = render_checked(options.scores, options.out_dir, unit, harmonics,
                              options.scheduler, workers=options.workers, dask=options.dask,
                              retries=options.retries, force=options.force,
                              progress=not options.quiet and sys.stderr.isatty(),
                              on_result=_print_failure, labels=options.labels)
        code = EXIT_FAILED if any(row.status == FAILED for row in rows) else 0
    except CorpusError as error:
        parser.error(str(error))
    except CorpusInterrupted as interrupted:
        print(f"{PROGRAM}: interrupted", file=sys.stderr)
        rows, code = interrupted.rows, EXIT_INTERRUPTED
    except ClusterError as error:
        print(f"{PROGRAM}: {error}", file=sys.stderr)
        rows, code = error.rows, EXIT_FAILED
    except ManifestError as error:  # told below, as after the other ends
        rows, code = error.rows, EXIT_FAILED
    except OSError as error:
        print(f"{PROGRAM}: {error}", file=sys.stderr)
        return EXIT_FAILED
    finally:
        log.removeHandler(handler)
        log.propagate = True
    if rows.manifest_error:
        print(f"{PROGRAM}: {rows.manifest_error}", file=sys.stderr)
        code = code or EXIT_FAILED
    if not options.quiet:
        print(summary(rows, time.perf_counter() - start))
    return code
