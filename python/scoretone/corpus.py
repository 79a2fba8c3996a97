"""Renders a corpus of score files to WAV files on a Dask cluster, one task per score.

    python3 -m scoretone.corpus SCORES... OUT_DIR [--unit S] [--harmonics N] [--workers N]
        [--scheduler ADDRESS] [--retries N] [--force] [--quiet]

SCORES are score files and folders; a folder stands for every *.txt below it. Each score is
rendered on a worker with scoretone.score2wav into OUT_DIR, and OUT_DIR/manifest.csv says,
one row per score in input order, what became of it. From Python: render_corpus().
"""

import argparse
import collections
import contextlib
import csv
import importlib
import logging
import math
import os
import shutil
import signal
import struct
import sys
import tempfile
import threading
import time

import scoretone


def _import_or_explain(*modules):
    """Imports `modules`, a (module, Debian package) pair each, or says which to install."""
    imported, missing = [], []
    for name, package in modules:
        try:
            imported.append(importlib.import_module(name))
        except ImportError:
            missing.append((name, package))
    if missing:
        raise ImportError(
            "scoretone.corpus needs the Python packages "
            + " and ".join(name for name, _ in missing)
            + " (Debian: " + " ".join(package for _, package in missing) + ")")
    return imported


dask, distributed, tqdm = _import_or_explain(("dask", "python3-distributed"),
                                             ("distributed", "python3-distributed"),
                                             ("tqdm", "python3-tqdm"))

MANIFEST = "manifest.csv"
COLUMNS = ("score", "wav", "status", "notes", "samples", "seconds", "worker", "error")
EXIT_FAILED = 1
EXIT_INTERRUPTED = 128 + signal.SIGINT

ScoreResult = collections.namedtuple("ScoreResult", COLUMNS)
ScoreResult.__doc__ = """What became of one score: `status` is "rendered", "skipped" or
"failed"; `notes` and `samples` are None where unknown; `seconds` is the WAV's length; `worker`
is the address of the Dask worker that rendered it, empty when skipped; `error` is empty unless
it failed, then the library's message, such as 'Line 3: unknown note "H"'."""

# One score to render: the paths as given and as workers see them.
_Job = collections.namedtuple("_Job", "score wav score_path wav_path")


def _failed(job, error, worker=""):
    return ScoreResult(job.score, job.wav, "failed", None, None, None, worker, error)


class CorpusError(ValueError):
    """A corpus that cannot be rendered as asked: a missing input, two scores for one WAV
    file, an output folder that is a file, a setting out of range. Raised before any work."""


class CorpusInterrupted(KeyboardInterrupt):
    """Ctrl-C stopped the run; `rows` says what was done, as the manifest does."""

    def __init__(self, rows):
        super().__init__()
        self.rows = rows


# --- Which scores go to which WAV files -------------------------------------------------

def _wav_name(score_name):
    stem = score_name[:-len(".txt")] if score_name.endswith(".txt") else score_name
    return stem + ".wav"


def _scores_below(folder):
    """Every *.txt below `folder`, in sorted order, with its path relative to `folder`."""
    for top, folders, files in os.walk(folder):
        folders.sort()
        for name in sorted(files):
            if name.endswith(".txt"):
                path = os.path.join(top, name)
                yield path, os.path.relpath(path, folder)


def plan_corpus(scores, out_dir):
    """The (score, wav) pairs of `scores` (files and folders) rendered into `out_dir`, in
    input order. CorpusError for a missing input, an `out_dir` that is not a folder, or two
    scores that would be written to the same WAV file."""
    out_dir = os.fsdecode(os.fspath(out_dir))
    if os.path.exists(out_dir) and not os.path.isdir(out_dir):
        raise CorpusError(f"{out_dir}: the output folder is not a folder")
    pairs = []
    for given in map(os.fsdecode, map(os.fspath, scores)):
        if os.path.isdir(given):
            pairs.extend((path, os.path.join(out_dir, _wav_name(relative)))
                         for path, relative in _scores_below(given))
        elif os.path.exists(given):
            pairs.append((given, os.path.join(out_dir, _wav_name(os.path.basename(given)))))
        else:
            raise CorpusError(f"{given}: no such score file or folder")
    first_for_wav = {}
    for score, wav in pairs:
        key = os.path.normcase(os.path.abspath(wav))
        if key in first_for_wav:
            raise CorpusError(f"{first_for_wav[key]} and {score} would both be written to {wav}")
        first_for_wav[key] = score
    return [_Job(score, wav, os.path.abspath(score), os.path.abspath(wav))
            for score, wav in pairs]


def check_settings(unit, harmonics):
    """CorpusError naming the setting when the road refuses `unit` or `harmonics`: an empty
    score rendered with them, so that the rules stay the road's."""
    try:
        scoretone.render_score(scoretone.Score([], [], []), unit=unit, harmonics=harmonics,
                               jobs=1)
    except (ValueError, TypeError) as error:
        raise CorpusError(str(error)) from None


# --- WAV files that are already done -----------------------------------------------------

def complete_wav_samples(path):
    """The samples of the WAV file at `path` when its size agrees with its 44-byte header
    (RIFF size 36 + data size, file size 44 + data size); None for any other file."""
    try:
        with open(path, "rb") as wav:
            header = wav.read(44)
            size = os.fstat(wav.fileno()).st_size
    except OSError:
        return None
    if len(header) < 44 or header[0:4] != b"RIFF" or header[8:12] != b"WAVE" \
            or header[36:40] != b"data":
        return None
    riff_size, = struct.unpack_from("<I", header, 4)
    data_size, = struct.unpack_from("<I", header, 40)
    if riff_size != 36 + data_size or size != 44 + data_size:
        return None
    return data_size // 2


def _skipped(job):
    """The row of a score whose WAV file is complete and not older than the score, else None."""
    try:
        if os.stat(job.wav_path).st_mtime_ns < os.stat(job.score_path).st_mtime_ns:
            return None
    except OSError:
        return None
    samples = complete_wav_samples(job.wav_path)
    if samples is None:
        return None
    return ScoreResult(job.score, job.wav, "skipped", None, samples,
                       samples / scoretone.SAMPLE_RATE, "", "")


# --- What runs on a worker ---------------------------------------------------------------

def render_on_worker(score, staged, unit, harmonics):
    """Renders `score` into the WAV file `staged` with score2wav on this worker's threads.
    Returns (worker address, notes, samples, error): the library's message for a score that
    cannot be rendered, which is a result, not a failure of the task."""
    worker = distributed.get_worker()
    try:
        rendered = scoretone.score2wav(score, staged, unit=unit, harmonics=harmonics,
                                       jobs=worker.state.nthreads)
    except (ValueError, OSError) as error:
        return worker.address, None, None, str(error)
    return worker.address, rendered.notes, rendered.samples, ""


# --- The run on the cluster --------------------------------------------------------------

@contextlib.contextmanager
def _sigint_ignored():
    """SIGINT ignored within: worker processes started here inherit it, so that Ctrl-C
    reaches only this process, which stops the run itself; and cleanup is not cut short."""
    if threading.current_thread() is not threading.main_thread():
        yield
        return
    previous = signal.signal(signal.SIGINT, signal.SIG_IGN)
    try:
        yield
    finally:
        signal.signal(signal.SIGINT, previous)


@contextlib.contextmanager
def _sigint_held():
    """Ctrl-C within takes effect at its end, so that what is within is done whole."""
    if threading.current_thread() is not threading.main_thread():
        yield
        return
    held = []
    previous = signal.signal(signal.SIGINT, lambda number, frame: held.append(number))
    try:
        yield
    finally:
        signal.signal(signal.SIGINT, previous)
    if held and callable(previous):
        previous(signal.SIGINT, None)


def default_workers():
    """One worker per core that this process may run on."""
    return len(os.sched_getaffinity(0))


@contextlib.contextmanager
def local_client(workers=None):
    """A client of a new LocalCluster: `workers` processes on 127.0.0.1 (default one per
    core) of one thread each, no dashboard, and the scheduler's own HTTP server on a free
    port. The scheduler itself reruns no task of a lost worker, so that every rerun is one
    that render_corpus counts."""
    with _sigint_ignored(), dask.config.set({"distributed.scheduler.allowed-failures": 0}):
        cluster = distributed.LocalCluster(
            n_workers=workers or default_workers(), threads_per_worker=1, processes=True,
            host="127.0.0.1", dashboard_address=None, silence_logs=logging.ERROR,
            scheduler_kwargs={"dashboard_address": "127.0.0.1:0"})
    try:
        with distributed.Client(cluster) as client:
            yield client
    finally:
        with _sigint_ignored():
            cluster.close()


class _Progress:
    """The bar on standard error: scores done of all, audio rendered, rate and time left."""

    def __init__(self, total, done, shown):
        self.audio = 0.0
        self.bar = tqdm.tqdm(total=total, initial=done, disable=not shown, file=sys.stderr,
                             unit=" scores", dynamic_ncols=True, postfix=self._audio_text(),
                             bar_format="{percentage:3.0f}%|{bar}| {n_fmt}/{total_fmt} scores"
                                        "{postfix} [{elapsed}<{remaining}, {rate_noinv_fmt}]")

    def _audio_text(self):
        return f"{self.audio:.1f} s of audio"

    def advance(self, row):
        if row.status == "rendered":
            self.audio += row.seconds
        self.bar.set_postfix_str(self._audio_text(), refresh=False)
        self.bar.update(1)

    def close(self):
        self.bar.close()


def _remove_folder(path):
    """Removes the folder `path` and everything in it. A task that goes on running on a
    cluster that the run has left may add a file while it goes: then again, a few times."""
    for _ in range(10):
        shutil.rmtree(path, ignore_errors=True)
        if not os.path.lexists(path):
            return


class _Run:
    """One run over planned jobs: skips those up to date, renders the others on a cluster,
    rerunning a score whose worker was lost up to `retries` times, and ends with the manifest,
    one row per job, however it ends."""

    def __init__(self, jobs, out_dir, unit, harmonics, retries, on_result):
        self.jobs = jobs
        self.out_dir = out_dir
        self.unit = unit
        self.harmonics = harmonics
        self.retries = retries
        self.on_result = on_result
        self.rows = [None] * len(jobs)
        self.progress = None

    def execute(self, client, workers, force, progress):
        """The rows; CorpusInterrupted on Ctrl-C. `client` as render_corpus takes it."""
        os.makedirs(self.out_dir, exist_ok=True)
        if not force:
            for index, job in enumerate(self.jobs):
                self.rows[index] = _skipped(job)
        pending = [index for index, row in enumerate(self.rows) if row is None]
        self.progress = _Progress(len(self.jobs), len(self.jobs) - len(pending), progress)
        try:
            if pending:
                self._render_on_cluster(client, workers, pending)
        except BaseException as error:
            with _sigint_ignored():
                self.progress.close()
                if isinstance(error, KeyboardInterrupt):
                    raise CorpusInterrupted(self._finish("interrupted")) from None
                self._finish(f"not rendered: {type(error).__name__}: {error}")
            raise
        self.progress.close()
        return self._finish("")

    def _render_on_cluster(self, client, workers, pending):
        # Each task makes its WAV file in this hidden folder and renames it into place; the
        # folder goes once the cluster is done, with whatever a lost worker left in it.
        staging = tempfile.mkdtemp(prefix=".corpus-", dir=self.out_dir)
        try:
            with contextlib.ExitStack() as stack:
                if client is None:
                    client = stack.enter_context(local_client(workers))
                elif isinstance(client, str):
                    client = stack.enter_context(distributed.Client(client, timeout="10s"))
                self._render(client, pending, staging)
        finally:
            with _sigint_ignored():
                _remove_folder(staging)

    def _settle(self, index, row):
        self.rows[index] = row
        self.progress.advance(row)
        if self.on_result:
            self.on_result(row)

    def _submit(self, client, staging, index, attempt):
        job = self.jobs[index]
        staged = os.path.join(staging, f"{index}.{attempt}.wav")
        # Long scores first (by file size), so that no long one is left to the end alone.
        future = client.submit(render_on_worker, job.score_path, staged, self.unit,
                               self.harmonics, pure=False,
                               priority=os.stat(job.score_path).st_size)
        return future, staged

    @staticmethod
    def _publish(staged, job):
        """Renames the staged WAV file onto the job's; OSError's message when that fails."""
        try:
            os.makedirs(os.path.dirname(job.wav_path), exist_ok=True)
            os.replace(staged, job.wav_path)
        except OSError as error:
            return str(error)
        return ""

    def _row(self, future, staged, job):
        """The row of a future that is done, or None when its worker was lost (the task
        failed with KilledWorker, or the scheduler cancelled or lost it). A WAV file is
        renamed into place here, by the run itself, so that none appears that the manifest
        does not list, whatever tasks still finish after a run was stopped."""
        if future.status == "finished":
            worker, notes, samples, error = future.result()
            error = error or self._publish(staged, job)
            if error:
                return _failed(job, error, worker)
            return ScoreResult(job.score, job.wav, "rendered", notes, samples,
                               samples / scoretone.SAMPLE_RATE, worker, "")
        if future.status == "error":
            error = future.exception()
            if not isinstance(error, distributed.KilledWorker):
                return _failed(job, f"{type(error).__name__}: {error}")
        return None

    def _render(self, client, pending, staging):
        """Renders the jobs at the indices `pending` and settles each one's row."""
        futures = {}
        try:
            reruns = collections.Counter()
            for index in pending:
                future, staged = self._submit(client, staging, index, 0)
                futures[future] = index, staged
            finished = distributed.as_completed(futures)
            for future in finished:
                index, staged = futures.pop(future)
                job = self.jobs[index]
                with _sigint_held():  # a WAV file in place has its row
                    row = self._row(future, staged, job)
                    if row:
                        self._settle(index, row)
                if row:
                    continue
                if reruns[index] < self.retries:
                    reruns[index] += 1
                    rerun, staged = self._submit(client, staging, index, reruns[index])
                    futures[rerun] = index, staged
                    finished.add(rerun)
                else:
                    self._settle(index, _failed(
                        job, f"its worker was lost (tries: {reruns[index] + 1})"))
        finally:
            if futures:
                with _sigint_ignored():
                    client.cancel(list(futures))

    def _finish(self, reason):
        """Writes the manifest and returns the rows, a job never settled (the run stopped) as
        failed for `reason`."""
        for index, job in enumerate(self.jobs):
            if self.rows[index] is None:
                self.rows[index] = _failed(job, reason)
        write_manifest(os.path.join(self.out_dir, MANIFEST), self.rows)
        return self.rows


def _field(value):
    if value is None:
        return ""
    if isinstance(value, float):
        return f"{value:g}"
    return value


def write_manifest(path, rows):
    """Writes the rows as CSV to `path`, replaced atomically."""
    folder = os.path.dirname(path) or "."
    descriptor, temporary = tempfile.mkstemp(prefix=".manifest.", dir=folder)
    try:
        with os.fdopen(descriptor, "w", newline="", encoding="utf-8") as out:
            writer = csv.writer(out, lineterminator="\n")
            writer.writerow(COLUMNS)
            writer.writerows([_field(value) for value in row] for row in rows)
        os.chmod(temporary, 0o666 & ~_umask())
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def _umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def render_corpus(scores, out_dir, unit=0.25, harmonics=8, client=None, *, workers=None,
                  retries=2, force=False, progress=False, on_result=None):
    """Renders every score of `scores` (score files and folders, a folder standing for every
    *.txt below it) into a WAV file in `out_dir`, one Dask task per score, on the cluster of
    `client` (a distributed.Client or a scheduler's address, such as "tcp://host:8786") or,
    without one, on a new LocalCluster of `workers` processes (default one per core); a
    cluster is reached only when some score is to be rendered. A score whose WAV file is complete and not older than it is skipped unless
    `force`; a score whose worker is lost is rerun up to `retries` times. `progress` shows a
    bar on standard error; `on_result` is called with each row as its score is settled.

    Returns one ScoreResult per score, in input order, also written to out_dir/manifest.csv,
    atomically, when the run ends. CorpusError, before any work, for what plan_corpus and
    check_settings refuse or a negative `retries`; CorpusInterrupted, once the manifest is
    written, on Ctrl-C.
    """
    check_settings(unit, harmonics)
    if retries < 0:
        raise CorpusError(f"retries must be 0 or more, got {retries}")
    run = _Run(plan_corpus(scores, out_dir), os.fsdecode(os.fspath(out_dir)), unit, harmonics,
               retries, on_result)
    return run.execute(client, workers, force, progress)


# --- The command ---------------------------------------------------------------------------

def summary(rows, wall_seconds):
    """The line printed at the end, e.g. "30 rendered, 2 skipped, 1 failed: 412.5 s of audio
    in 9.8 s"."""
    counts = collections.Counter(row.status for row in rows)
    audio = math.fsum(row.seconds for row in rows if row.status == "rendered")
    return (f"{counts['rendered']} rendered, {counts['skipped']} skipped, "
            f"{counts['failed']} failed: {audio:.1f} s of audio in {wall_seconds:.1f} s")


def _count(minimum):
    def parse(text):
        value = int(text)
        if value < minimum:
            raise argparse.ArgumentTypeError(f"must be {minimum} or more, got {value}")
        return value
    return parse


def _parser():
    parser = argparse.ArgumentParser(
        prog="python3 -m scoretone.corpus",
        description="Renders score files to WAV files in OUT_DIR on a Dask cluster, one task a "
                    "score, and writes OUT_DIR/manifest.csv.")
    parser.add_argument("scores", nargs="+", metavar="SCORES",
                        help="score files and folders; a folder stands for every *.txt below it")
    parser.add_argument("out_dir", metavar="OUT_DIR", help="the folder for the WAV files")
    parser.add_argument("--unit", type=float, default=0.25, help="seconds per duration unit")
    parser.add_argument("--harmonics", type=int, default=8, help="partials of every note")
    parser.add_argument("--workers", type=_count(1),
                        help="worker processes of the local cluster (default: one per core)")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="render on the cluster of this scheduler, e.g. tcp://host:8786")
    parser.add_argument("--retries", type=_count(0), default=2,
                        help="reruns of a score whose worker is lost (default 2)")
    parser.add_argument("--force", action="store_true",
                        help="render every score, also where its WAV file is up to date")
    parser.add_argument("--quiet", action="store_true", help="print nothing but errors")
    return parser


def _print_failure(row):
    if row.status == "failed":
        tqdm.tqdm.write(f"{row.score}: {row.error}", file=sys.stderr)


def main(argv=None):
    """The command line; returns the exit code: 0 when every score was rendered or up to
    date, 1 when any failed, 2 for a command line that cannot be used, 130 on Ctrl-C."""
    parser = _parser()
    options = parser.parse_args(argv)
    if options.workers and options.scheduler:
        parser.error("--workers sizes a local cluster; with --scheduler the cluster's own "
                     "workers render")
    start = time.perf_counter()
    try:
        rows = render_corpus(options.scores, options.out_dir, options.unit, options.harmonics,
                             options.scheduler, workers=options.workers,
                             retries=options.retries, force=options.force,
                             progress=not options.quiet and sys.stderr.isatty(),
                             on_result=_print_failure)
        code = EXIT_FAILED if any(row.status == "failed" for row in rows) else 0
    except CorpusError as error:
        parser.error(str(error))
    except CorpusInterrupted as interrupted:
        print("scoretone.corpus: interrupted", file=sys.stderr)
        rows, code = interrupted.rows, EXIT_INTERRUPTED
    except OSError as error:
        print(f"scoretone.corpus: {error}", file=sys.stderr)
        return EXIT_FAILED
    if not options.quiet:
        print(summary(rows, time.perf_counter() - start))
    return code


if __name__ == "__main__":
    # The functions that workers run must come from the module scoretone.corpus, which they
    # import, not from this copy of it under the name __main__.
    from scoretone.corpus import main as corpus_main
    sys.exit(corpus_main())
