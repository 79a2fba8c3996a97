"""One run over planned jobs: skips what is up to date, renders the rest on a cluster in
batches, reruns a batch whose worker was lost, and ends with the manifest, however it ends."""

import os
import tempfile
import typing

import scoretone

from . import _dependencies
from .batches import batches
from .cluster import ClientSpec, connected, scheduler_lost
from .manifest import read_manifest, write_manifest
from .out_dir import STAGING_PREFIX, held, remove
from .planning import Job
from .progress import Progress
from .resume import NO_RECORD, Record, read_score, settings_text, wav_identity
from .results import (FAILED, INTERRUPTED, MANIFEST, RENDERED, SKIPPED, ClusterError,
                      CorpusInterrupted, ScoreResult, unfinished)
from .signals import sigint_held, sigint_ignored
from .worker import render_batch

OnResult = typing.Optional[typing.Callable[[ScoreResult], None]]


class Run:
    def __init__(self, jobs: typing.List[Job], out_dir: str, unit: typing.Optional[float],
                 harmonics: int, retries: int, on_result: OnResult, labels: bool = False) -> None:
        self.jobs = jobs
        self.out_dir = out_dir
        self.unit = unit
        self.harmonics = harmonics
        self.labels = labels
        self.settings = settings_text(unit, harmonics, labels)
        self.retries = retries
        self.on_result = on_result
        self.rows: typing.List[typing.Optional[ScoreResult]] = [None] * len(jobs)
        self.records: typing.List[Record] = [NO_RECORD] * len(jobs)
        self.digests: typing.List[str] = [""] * len(jobs)
        self.sizes: typing.List[int] = [0] * len(jobs)
        self.progress: typing.Optional[Progress] = None

    def execute(self, client: ClientSpec, workers: typing.Optional[int], force: bool,
                progress: bool) -> typing.List[ScoreResult]:
        """The rows; CorpusInterrupted on Ctrl-C, ClusterError for a cluster that cannot
        render. `client` as render_corpus takes it."""
        with held(self.out_dir):
            previous = {} if force else read_manifest(
                os.path.join(self.out_dir, MANIFEST), self.out_dir)
            self.progress = Progress(len(self.jobs), 0, progress)
            try:
                sizes = list(self._inspect(previous))
                if sizes:
                    self._render_on_cluster(client, workers, sizes)
            except BaseException as error:
                with sigint_ignored():
                    self.progress.close()
                    if isinstance(error, KeyboardInterrupt):
                        raise CorpusInterrupted(self._finish(INTERRUPTED, "")) from None
                    if isinstance(error, ClusterError):
                        raise ClusterError(str(error), self._finish(FAILED, str(error))) \
                            from None
                    else:
                        self._finish(FAILED, f"not rendered: {type(error).__name__}: {error}")
                raise
            self.progress.close()
            return self._finish(FAILED, "")

    def _inspect(self, previous: typing.Dict[str, typing.Tuple[ScoreResult, Record]]):
        """Reads every score; settles those that cannot be read and those whose WAV file
        this run would make again the same. Yields (index, size) of the others."""
        for index, job in enumerate(self.jobs):
            if job.refused:
                self._settle(index, unfinished(job.score, job.wav, FAILED, job.refused))
                continue
            try:
                digest, size = read_score(job.score_path)
            except OSError as error:
                self._settle(index, unfinished(job.score, job.wav, FAILED, _reason(error)))
                continue
            self.digests[index], self.sizes[index] = digest, size
            earlier = previous.get(job.relative_wav)
            if earlier and earlier[1] == Record(digest, self.settings,
                                                wav_identity(job.wav_path) or ""):
                row = earlier[0]
                self.records[index] = earlier[1]
                self._settle(index, ScoreResult(job.score, job.wav, SKIPPED, row.notes,
                                                row.samples, _seconds(row.samples), "", ""))
            else:
                yield index, size

    def _render_on_cluster(self, client: ClientSpec, workers: typing.Optional[int],
                           sizes: typing.List[typing.Tuple[int, int]]) -> None:
        # Each task makes its WAV files in this hidden folder and the run renames them into
        # place; the folder goes once the cluster is done, with whatever a lost worker left.
        staging = tempfile.mkdtemp(prefix=STAGING_PREFIX, dir=self.out_dir)
        try:
            assert self.progress is not None
            self.progress.starting(False)
            with connected(client, workers) as (reached, usable):
                self.progress.starting(True)
                threads = sum(reached.nthreads().values())
                self._render(reached, usable, batches(sizes, threads), staging)
        finally:
            with sigint_ignored():
                remove(staging)

    def _settle(self, index: int, row: ScoreResult) -> None:
        self.rows[index] = row
        assert self.progress is not None
        self.progress.advance(row)
        if self.on_result:
            self.on_result(row)

    def _fail(self, batch: typing.List[int], reason: str) -> None:
        """Settles every score of `batch` as failed for `reason`."""
        for index in batch:
            job = self.jobs[index]
            self._settle(index, unfinished(job.score, job.wav, FAILED, reason))

    def _submit(self, client, usable, staging, batch, attempt):
        items = [(self.jobs[index].score_path,
                  os.path.join(staging, f"{index}.{attempt}.wav"), self.jobs[index].wav_path)
                 for index in batch]
        return client.submit(render_batch, items, self.unit, self.harmonics, self.labels,
                             pure=False,
                             workers=usable,
                             priority=sum(self.sizes[index] for index in batch)), items

    def _publish(self, index: int, staged: str, worker: str, notes: typing.Optional[int],
                 samples: typing.Optional[int], error: str) -> ScoreResult:
        """Renames the staged WAV file onto the job's and records what made it."""
        job = self.jobs[index]
        if not error:
            try:
                os.makedirs(os.path.dirname(job.wav_path), exist_ok=True)
                os.replace(staged, job.wav_path)
            except OSError as failure:
                error = f"{job.wav}: {_reason(failure)}"
        if error:
            return unfinished(job.score, job.wav, FAILED, error, worker)
        self.records[index] = Record(self.digests[index], self.settings,
                                     wav_identity(job.wav_path) or "")
        return ScoreResult(job.score, job.wav, RENDERED, notes, samples, _seconds(samples),
                           worker, "")

    def _settle_batch(self, future, batch: typing.List[int], items) -> bool:
        """Settles the rows of a future that is done; False when its worker was lost (the
        task failed with KilledWorker, or the scheduler cancelled it). A WAV file is renamed
        into place here, by the run itself, so that none appears that the manifest does not
        list, whatever tasks still finish after a run was stopped."""
        if future.status == "finished":
            worker, outcomes = future.result()
            for index, (_, staged, _), (notes, samples, error) in zip(batch, items, outcomes):
                with sigint_held():  # a WAV file in place has its row
                    self._settle(index, self._publish(index, staged, worker, notes, samples,
                                                      error))
            return True
        if future.status == "error":
            error = future.exception()
            if not isinstance(error, _dependencies.distributed.KilledWorker):
                self._fail(batch, f"{type(error).__name__}: {error}")
                return True
        return False

    def _render(self, client, usable: typing.Optional[typing.List[str]], grouped: typing.List[typing.List[int]],
                staging: str) -> None:
        """Renders the batches and settles each score's row."""
        futures: typing.Dict[object, typing.Tuple[int, int, list]] = {}
        scheduler = client.scheduler.address
        try:
            for number, batch in enumerate(grouped):
                future, items = self._submit(client, usable, staging, batch, 0)
                futures[future] = number, 0, items
            finished = _dependencies.distributed.as_completed(futures)
            for future in finished:
                number, attempt, items = futures.pop(future)
                batch = grouped[number]
                if self._settle_batch(future, batch, items):
                    continue
                if scheduler_lost(client):
                    raise ClusterError(f"lost the scheduler {scheduler}")
                if attempt < self.retries:
                    rerun, items = self._submit(client, usable, staging, batch, attempt + 1)
                    futures[rerun] = number, attempt + 1, items
                    finished.add(rerun)
                else:
                    self._fail(batch, f"its worker was lost (tries: {attempt + 1})")
        finally:
            if futures and not scheduler_lost(client):
                with sigint_ignored():
                    client.cancel(list(futures))

    def _finish(self, status: str, reason: str) -> typing.List[ScoreResult]:
        """Writes the manifest and returns the rows, each job never settled with `status`
        and `reason`."""
        rows = [row or unfinished(job.score, job.wav, status, reason)
                for job, row in zip(self.jobs, self.rows)]
        write_manifest(os.path.join(self.out_dir, MANIFEST), zip(rows, self.records))
        return rows


def _seconds(samples: typing.Optional[int]) -> typing.Optional[float]:
    return None if samples is None else samples / scoretone.SAMPLE_RATE


def _reason(error: OSError) -> str:
    """An OSError's reason without its files, which the row names: "Permission denied"."""
    return error.strerror or str(error)

