"""render_corpus: the whole of a run, from Python."""

import logging
import os
import typing

import scoretone

from .cluster import ClientSpec
from .planning import PathText, plan_corpus
from .results import CorpusError, Rows
from .run import OnResult, Run
from .score_files import SCORE_PATTERNS
from .worker import message_of


def check_settings(unit: typing.Union[None, float, str],
                   harmonics: typing.Union[int, str]) -> typing.Tuple[typing.Optional[float], int]:
    """The settings as the library checks them (a unit of None stays None: each score's
    own); CorpusError with its message, which names the setting, and its hint, when it
    refuses one."""
    try:
        settings = scoretone.check_settings(
            unit=scoretone.DEFAULT_SETTINGS.unit if unit is None else unit, harmonics=harmonics)
        return None if unit is None else settings.unit, settings.harmonics
    except (ValueError, TypeError, OverflowError) as error:
        raise CorpusError(message_of(error)) from None


def render_corpus(scores: typing.Iterable[PathText], out_dir: PathText,
                  unit: typing.Optional[float] = None,
                  harmonics: int = scoretone.DEFAULT_SETTINGS.harmonics,
                  client: ClientSpec = None, *, workers: typing.Optional[int] = None,
                  dask: bool = False, retries: int = 2, force: bool = False,
                  progress: bool = False, on_result: OnResult = None,
                  labels: bool = False) -> Rows:
    """Renders every score of `scores` (score files and folders, a folder standing for every
    *.txt, *.mid and *.midi below it, in any case) into a WAV file in `out_dir`, at `unit`
    seconds a duration unit (None: a MIDI file's own, any other score's the default), with
    NAME.csv, the labels of every note's samples, beside each NAME.wav where `labels`: on `workers` threads of this
    process (default one per core), or on the Dask cluster of `client` (a
    distributed.Client or a scheduler's address, such as "tcp://host:8786"), or with
    `dask` on a new local Dask cluster of `workers` threads; a cluster is reached only when
    some score is to be rendered. A score is skipped, unless `force`, when its WAV file is
    the one an earlier run made from the same bytes with the same settings and is untouched
    since; a score whose Dask worker is lost is rerun up to `retries` times. `progress`
    shows a bar on standard error; `on_result` is called with each row as its score is
    settled. A folder with no score below it is named on the log "scoretone.corpus".

    Returns one ScoreResult per score, in input order, as Rows (which also count the other
    files and name the WAV files moved aside), written to out_dir/manifest.csv as the run
    goes, atomically, and when it ends. CorpusError, before any work, for what plan_corpus
    and the library's settings refuse, a negative `retries` or an `out_dir` that another
    run holds; ClusterError for a lost scheduler or workers that lack the package,
    CorpusInterrupted on Ctrl-C, each once the manifest is written, and ManifestError when
    it cannot be.
    """
    checked_unit, checked_harmonics = check_settings(unit, harmonics)
    return render_checked(scores, out_dir, checked_unit, checked_harmonics, client,
                          workers=workers, dask=dask, retries=retries, force=force,
                          progress=progress, on_result=on_result, labels=labels)


def render_checked(scores: typing.Iterable[PathText], out_dir: PathText,
                   unit: typing.Optional[float], harmonics: int, client: ClientSpec, *,
                   workers: typing.Optional[int], dask: bool, retries: int, force: bool,
                   progress: bool, on_result: OnResult, labels: bool) -> Rows:
    """render_corpus for a unit and harmonics that check_settings gave, not checked again."""
    if retries < 0:
        raise CorpusError(f"retries must be 0 or more, got {retries}")
    plan = plan_corpus(scores, out_dir)
    for folder in plan.empty_folders:
        logging.getLogger("scoretone.corpus").warning("%s: no %s below this folder", folder,
                                                      SCORE_PATTERNS)
    run = Run(plan, os.fsdecode(os.fspath(out_dir)), unit, harmonics, retries, on_result,
              labels)
    return run.execute(client, workers, dask, force, progress)
