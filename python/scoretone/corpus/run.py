"""One run over planned jobs: skips what is up to date, renders the rest in batches, on
threads of this process or on a Dask cluster, reruns a batch whose worker was lost, and keeps
the manifest as it goes, however the run ends."""

import contextlib
import os
import tempfile
import time
import typing

import scoretone

from .batches import batches
from .cluster import ClientSpec, dask_cluster
from .manifest import read_manifest, write_manifest
from .out_dir import STAGING_PREFIX, STALE_ENDING, held, move_aside, remove
from .planning import Plan
from .progress import Progress
from .resume import NO_RECORD, Record, read_score, settings_text, wav_identity, wav_samples
from .results import (FAILED, INTERRUPTED, MANIFEST, PENDING, RENDERED, SKIPPED, ClusterError,
                      CorpusInterrupted, ManifestError, Rows, ScoreResult, unfinished)
from .score_files import labels_name
from .signals import sigint_held, sigint_ignored
from .threads import Threads

OnResult = typing.Optional[typing.Callable[[ScoreResult], None]]
# The manifest is written again at most this often while the run goes on, so that a run
# that is killed leaves what it finished for the next one.
SAVE_SECONDS = 2.0


def _renderer(client: ClientSpec, workers: typing.Optional[int], dask: bool):
    """Threads of this process, unless a cluster is named or asked for: a context manager of
    an object that renders, with `threads` (how many batches render at once), `submit`,
    `completed` (the futures as they are done), `outcome` of a future, `lost` (what to say
    of a lost cluster, or None) and `cancel`."""
    if client is None and not dask:
        return Threads(workers)
    return dask_cluster(client, workers)


class Run:
    def __init__(self, plan: Plan, out_dir: str, unit: typing.Optional[float], harmonics: int,
                 retries: int, on_result: OnResult, labels: bool = False) -> None:
        self.jobs = plan.jobs
        self.other_files = plan.other_files
        self.out_dir = out_dir
        self.manifest = os.path.join(out_dir, MANIFEST)
        self.unit = unit
        self.harmonics = harmonics
        self.labels = labels
        self.settings = settings_text(unit, harmonics, labels)
        self.retries = retries
        self.on_result = on_result
        self.rows: typing.List[typing.Optional[ScoreResult]] = [None] * len(self.jobs)
        self.records: typing.List[Record] = [NO_RECORD] * len(self.jobs)
        self.digests: typing.List[str] = [""] * len(self.jobs)
        self.sizes: typing.List[int] = [0] * len(self.jobs)
        self.stale: typing.List[str] = []
        self.manifest_error: typing.Optional[str] = None
        self.saved_at = time.monotonic()
        self.folders_made: typing.Set[str] = set()
        self.progress: typing.Optional[Progress] = None

    def execute(self, client: ClientSpec, workers: typing.Optional[int], dask: bool,
                force: bool, progress: bool) -> Rows:
        """The rows; CorpusInterrupted on Ctrl-C, ClusterError for a cluster that cannot
        render, ManifestError for a manifest that cannot be written. `client` as
        render_corpus takes it."""
        with held(self.out_dir):
            previous = {} if force else read_manifest(self.manifest, self.out_dir)
            self.progress = Progress(len(self.jobs), 0, progress)
            try:
                sizes = list(self._inspect(previous))
                if sizes:
                    # Before any WAV file is replaced, so that no earlier row describes it.
                    self._save(PENDING, "")
                    if self.manifest_error:
                        with contextlib.suppress(OSError):
                            os.unlink(self.manifest)
                    self._render_on(_renderer(client, workers, dask), sizes)
            except BaseException as error:
                with sigint_ignored():
                    self.progress.close()
                    if isinstance(error, KeyboardInterrupt):
                        raise CorpusInterrupted(self._finish(INTERRUPTED, "")) from None
                    if isinstance(error, ClusterError):
                        raise ClusterError(str(error), self._finish(FAILED, str(error))) \
                            from None
                    self._finish(FAILED, f"not rendered: {type(error).__name__}: {error}")
                raise
            self.progress.close()
            rows = self._finish(FAILED, "")
            if rows.manifest_error:
                raise ManifestError(rows.manifest_error, rows)
            return rows

    def _inspect(self, previous: typing.Dict[str, typing.Tuple[ScoreResult, Record]]):
        """Reads every score; settles those that cannot be read and those whose WAV file
        this run would make again the same. Yields (index, size) of the others."""
        for index, job in enumerate(self.jobs):
            if job.refused:
                self._settle(index, self._failed(index, job.refused))
                continue
            try:
                digest, size = read_score(job.score_path)
            except OSError as error:
                self._settle(index, self._failed(index, _reason(error)))
                continue
            self.digests[index], self.sizes[index] = digest, size
            earlier = previous.get(job.relative_wav)
            record = Record(digest, self.settings, wav_identity(job.wav_path) or "")
            if earlier and earlier[1] == record:
                # The figures of what was checked, not what the earlier row says of them.
                samples = wav_samples(record.wav_identity)
                self.records[index] = record
                self._settle(index, ScoreResult(job.score, job.wav, SKIPPED, earlier[0].notes,
                                                samples, _seconds(samples), "", ""))
            else:
                yield index, size

    def _render_on(self, renderer, sizes: typing.List[typing.Tuple[int, int]]) -> None:
        # Each batch makes its WAV files in this hidden folder, by its absolute path so that
        # a worker in another folder finds it, and the run renames them into place; the
        # folder goes once the rendering is done, with whatever a lost worker left.
        staging = tempfile.mkdtemp(prefix=STAGING_PREFIX, dir=os.path.abspath(self.out_dir))
        assert self.progress is not None
        try:
            self.progress.starting(isinstance(renderer, Threads))  # threads start at once
            with contextlib.ExitStack() as stack:
                try:
                    reached = stack.enter_context(renderer)
                    self.progress.starting(True)
                    self._render(reached, batches(sizes, reached.threads), staging)
                finally:
                    with sigint_ignored():  # the threads or the cluster stopped whole
                        stack.close()
        finally:
            with sigint_ignored():
                remove(staging)

    def _settle(self, index: int, row: ScoreResult) -> None:
        self.rows[index] = row
        assert self.progress is not None
        self.progress.advance(row)
        if self.on_result:
            self.on_result(row)
        if time.monotonic() - self.saved_at >= SAVE_SECONDS:
            self._save(PENDING, "")

    def _failed(self, index: int, reason: str, worker: str = "") -> ScoreResult:
        """The row of a score that failed. An earlier WAV file of it, no longer what the
        score makes, is moved aside to NAME.wav.stale."""
        job = self.jobs[index]
        try:
            if move_aside(job.wav_path):
                self.stale.append(job.wav + STALE_ENDING)
        except OSError as error:
            reason += f"; its earlier {job.wav} not moved aside: {_reason(error)}"
        return unfinished(job.score, job.wav, FAILED, reason, worker)

    def _fail(self, batch: typing.List[int], reason: str) -> None:
        for index in batch:
            self._settle(index, self._failed(index, reason))

    def _submit(self, renderer, staging: str, batch: typing.List[int], attempt: int):
        staged = [os.path.join(staging, f"{index}.{attempt}.wav") for index in batch]
        items = [(self.jobs[index].score_path, wav, labels_name(wav) if self.labels else "")
                 for index, wav in zip(batch, staged)]
        size = sum(self.sizes[index] for index in batch)
        return renderer.submit(items, self.unit, self.harmonics, size), items

    def _publish(self, index: int, staged: str, worker: str, notes: typing.Optional[int],
                 samples: typing.Optional[int], error: str) -> ScoreResult:
        """Renames the staged WAV file onto the job's, and its labels beside it, and records
        what made it."""
        job = self.jobs[index]
        if not error:
            try:
                folder = os.path.dirname(job.wav_path)
                if folder not in self.folders_made:
                    os.makedirs(folder, exist_ok=True)
                    self.folders_made.add(folder)
                if self.labels:
                    os.replace(labels_name(staged), labels_name(job.wav_path))
                os.replace(staged, job.wav_path)
            except OSError as failure:
                error = f"{job.wav}: {_reason(failure)}"
        if error:
            return self._failed(index, error, worker)
        self.records[index] = Record(self.digests[index], self.settings,
                                     wav_identity(job.wav_path) or "")
        return ScoreResult(job.score, job.wav, RENDERED, notes, samples, _seconds(samples),
                           worker, "")

    def _render(self, renderer, grouped: typing.List[typing.List[int]], staging: str) -> None:
        """Renders the batches and settles each score's row. A WAV file is renamed into
        place here, by the run itself, so that none appears that the manifest does not
        list, whatever tasks still finish after a run was stopped."""
        futures: typing.Dict[typing.Any, typing.Tuple[int, int, list]] = {}
        completed = renderer.completed()

        def submit(number: int, attempt: int) -> None:
            future, items = self._submit(renderer, staging, grouped[number], attempt)
            futures[future] = number, attempt, items
            completed.add(future)

        try:
            for number in range(len(grouped)):
                submit(number, 0)
            for future in completed:
                number, attempt, items = futures.pop(future)
                batch = grouped[number]
                kind, value = renderer.outcome(future)
                if kind == "finished":
                    worker, outcomes = value
                    for index, (_, staged, _), outcome in zip(batch, items, outcomes):
                        with sigint_held():  # a WAV file in place has its row
                            self._settle(index, self._publish(index, staged, worker, *outcome))
                elif kind == "error":
                    self._fail(batch, value)
                elif renderer.lost() is not None:
                    raise ClusterError(renderer.lost())
                elif attempt < self.retries:
                    submit(number, attempt + 1)
                else:
                    self._fail(batch, f"its worker was lost (tries: {attempt + 1})")
        except Exception as error:
            # However the loss of a scheduler shows (a closed stream, a cancelled future), it
            # is told as that loss.
            lost = renderer.lost()
            if lost is not None and not isinstance(error, ClusterError):
                raise ClusterError(lost) from None
            raise
        finally:
            with sigint_ignored():
                renderer.cancel(list(futures))

    def _rows(self, status: str, reason: str) -> typing.List[ScoreResult]:
        return [row or unfinished(job.score, job.wav, status, reason)
                for job, row in zip(self.jobs, self.rows)]

    def _save(self, status: str, reason: str) -> None:
        """Writes the manifest, each job not yet settled with `status` and `reason`; a
        failure is kept to be told once the run ends."""
        try:
            write_manifest(self.manifest, zip(self._rows(status, reason), self.records))
            self.manifest_error = None
        except OSError as error:
            self.manifest_error = f"cannot write the manifest {self.manifest}: {_reason(error)}"
        self.saved_at = time.monotonic()

    def _finish(self, status: str, reason: str) -> Rows:
        """The run's last manifest, each job never settled with `status` and `reason` (a
        failed one's earlier WAV file moved aside), and its rows."""
        for index, row in enumerate(self.rows):
            if row is None and status == FAILED:
                self.rows[index] = self._failed(index, reason)
        self._save(status, reason)
        return Rows(self._rows(status, reason), self.other_files, self.stale,
                    self.manifest_error)


def _seconds(samples: typing.Optional[int]) -> typing.Optional[float]:
    return None if samples is None else samples / scoretone.SAMPLE_RATE


def _reason(error: OSError) -> str:
    """An OSError's reason without its files, which the row names: "Permission denied"."""
    return error.strerror or str(error)
