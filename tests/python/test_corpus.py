"""scoretone.corpus: a corpus of scores rendered on threads and on Dask clusters on
127.0.0.1, against score2wav --jobs 1 byte for byte, with its manifest, skips, reruns after a
lost worker, Ctrl-C, killed runs and schedulers, and the command lines it refuses."""

import concurrent.futures
import csv
import fcntl
import hashlib
import json
import os
import pty
import random
import re
import shutil
import signal
import stat
import struct
import subprocess
import sys
import termios
import time

import pytest

import distributed
import scoretone
from conftest import environment_path
from scoretone import corpus
from scoretone.corpus.batches import batches

NAMES = "C C# Db D D# Eb E F F# Gb G G# Ab A A# Bb B".split()
UNIT, HARMONICS = 0.125, 5  # not the defaults, so that the settings must reach the workers
# Scores that fail, by path in the corpus, with the row's error.
BAD_SCORES = {
    "a/bad_note.txt": ("C 4 1\nD 4 2\nH 4 1\n", 'Line 3: unknown note "H"'),
    "a/b/bad_height.txt": ("# a comment\nC 9 1\n", "Line 2: height 9 out of range [0, 8]"),
    "c/no_sample_count.txt": ("C 4 1\n\nA 4 100000000\n",
                              "Line 3: duration 100000000 gives no valid sample count"),
    "c/lower_case.txt": ("c 4 1\n", 'Line 1: unknown note "c"; hint: note names are upper '
                                    'case: write C'),
    "too_long.txt": ("C 4 200000\nA 4 200000\n",
                     "score too long for a WAV file: 2204999936 samples (50000.0 s), at most "
                     "2147483629 samples (48695.8 s)"),
}


def random_score(rng, notes):
    return "".join(f"{rng.choice(NAMES)} {rng.randint(1, 7)} {rng.randint(1, 4)}\n"
                   for _ in range(notes))


def score2wav(score, wav, unit, harmonics):
    subprocess.run([environment_path("SCORETONE_SCORE2WAV"), score, wav, "--jobs", "1",
                    "--unit", str(unit), "--harmonics", str(harmonics), "--quiet"], check=True)
    return wav.read_bytes()


def run_corpus(*args, **popen):
    """`python3 -m scoretone.corpus ARGS` started, as a user starts it."""
    streams = dict(stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    return subprocess.Popen([sys.executable, "-m", "scoretone.corpus", *map(str, args)],
                            text=True, **{**streams, **popen})


# What a run leaves in its output folder besides the WAV files.
RUN_FILES = [".corpus.lock", "manifest.csv"]


def manifest(out):
    """The manifest's rows as dicts, its names as Python's file names hold them."""
    with open(out / "manifest.csv", newline="", errors="surrogateescape") as rows:
        reader = csv.DictReader(rows)
        assert reader.fieldnames == list(corpus.COLUMNS) + [
            "score_sha256", "settings", "wav_identity"]
        return list(reader)


def identity(path):
    status = os.stat(path)
    return f"{status.st_ino}:{status.st_size}:{status.st_mtime_ns}:{status.st_ctime_ns}"


def own_lines(stderr):
    """The lines of standard error that the command printed, without Dask's own log lines
    ("2024-01-01 10:00:00,000 - distributed.diskutils - INFO - Found stale lock file ...")."""
    return [line for line in stderr.splitlines()
            if not re.match(r"\d{4}-\d\d-\d\d [\d:,]+ - distributed\.", line)]


def files_below(folder):
    return sorted(os.path.relpath(os.path.join(top, name), folder)
                  for top, _, names in os.walk(folder) for name in names)


class Corpus:
    """Score files below `folder`, in the order a walk of it gives, and their WAV files as
    score2wav writes them."""

    def __init__(self, folder, scores, unit, harmonics):
        self.folder = folder
        self.unit, self.harmonics = unit, harmonics
        self.scores = list(scores)  # (relative path, text), in walk order
        references = folder.parent / f"{folder.name}_references"
        for name, text in self.scores:
            for path in (folder / name, references / name):
                path.parent.mkdir(parents=True, exist_ok=True)
            (folder / name).write_text(text)
        good = [name for name, _ in self.scores if name not in BAD_SCORES]
        with concurrent.futures.ThreadPoolExecutor(8) as threads:
            self.expected = dict(zip(good, threads.map(
                lambda name: score2wav(folder / name, references / f"{name}.wav", unit,
                                       harmonics), good)))

    def wav_names(self):
        return [name.replace(".txt", ".wav") for name, _ in self.scores]

    def check_wavs(self, out, names):
        for name in names:
            assert (out / name.replace(".txt", ".wav")).read_bytes() == self.expected[name], name


@pytest.fixture(scope="module")
def small_corpus(tmp_path_factory):
    """Forty scores in nested folders, four of them bad, one with CR LF line ends."""
    rng = random.Random(7)
    scores = []
    for folder, count in (("", 10), ("a/", 10), ("a/b/", 8), ("c/", 8)):
        scores += [(f"{folder}s{i:02d}.txt", random_score(rng, rng.randint(1, 12)))
                   for i in range(count)]
    scores[3] = ("s03.txt", "# CR LF\r\nC# 4 2\r\nBb 3 1\r\n")
    scores += [(name, text) for name, (text, _) in BAD_SCORES.items()]
    # As a walk finds them: a folder's own files by name, then its folders by name.
    scores.sort(key=lambda score: (os.path.dirname(score[0]).split("/"), score[0]))
    return Corpus(tmp_path_factory.mktemp("small") / "corpus", scores, UNIT, HARMONICS)


@pytest.fixture(scope="module")
def slow_corpus(tmp_path_factory):
    """Scores that take a few tenths of a second each, for a run to stop midway."""
    rng = random.Random(11)
    scores = [(f"slow{i:02d}.txt", random_score(rng, 24)) for i in range(24)]
    return Corpus(tmp_path_factory.mktemp("slow") / "corpus", scores, 0.5, 16)


@pytest.fixture(scope="module")
def client():
    """A LocalCluster of two worker threads for the tests that need no cluster of their own."""
    with corpus.local_client(2) as connected:
        yield connected


@pytest.mark.parametrize("renderer, worker", [([], r"thread_\d+"),
                                              (["--dask"], r"tcp://127\.0\.0\.1:\d+")])
def test_a_corpus_renders_as_score2wav_does_and_its_bad_scores_are_reported(
        small_corpus, tmp_path, renderer, worker):
    # Beside the corpus: scores of any case of .txt among other files, and one given by name.
    more = tmp_path / "more"
    (more / "sub").mkdir(parents=True)
    extra = {"UP.TXT": "A 4 3\nE 5 1\n", "sub/Mixed.Txt": "G 2 1\n"}
    for name, text in {**extra, "notes.md": "", "cover.png": "", "sub/README": ""}.items():
        (more / name).write_text(text)
    song = tmp_path / "song.score"
    song.write_text("D 4 2\n")
    out = tmp_path / "out"
    run = run_corpus(small_corpus.folder, more, song, out, "--workers", 2, "--unit", UNIT,
                     "--harmonics", HARMONICS, *renderer)
    stdout, stderr = run.communicate()
    assert run.returncode == 1, stderr
    good_count = len(small_corpus.expected) + 3
    assert re.fullmatch(rf"{good_count} rendered, 0 skipped, {len(BAD_SCORES)} failed: "
                        r"[\d.]+ s of audio in [\d.]+ s; 3 other files left alone\n", stdout)
    assert sorted(own_lines(stderr)) == sorted(
        f"{small_corpus.folder / name}: {error}" for name, (_, error) in BAD_SCORES.items())

    rows = manifest(out)
    extra_wavs = ["UP.wav", "sub/Mixed.wav", "song.wav"]
    scores = [str(small_corpus.folder / name) for name, _ in small_corpus.scores] + [
        str(more / name) for name in extra] + [str(song)]
    wavs = [str(out / name) for name in small_corpus.wav_names() + extra_wavs]
    assert [(row["score"], row["wav"]) for row in rows] == list(zip(scores, wavs))
    names = [name for name, _ in small_corpus.scores]
    settings = f"unit={UNIT!r} harmonics={HARMONICS} scoretone={scoretone.__version__}"
    for name, row in zip(names, rows):
        assert re.fullmatch(worker, row["worker"]), row
        if name in BAD_SCORES:
            assert (row["status"], row["error"]) == ("failed", BAD_SCORES[name][1])
            assert row["notes"] == row["samples"] == row["seconds"] == row["wav_identity"] == ""
        else:
            samples = (len(small_corpus.expected[name]) - 44) // 2
            notes = len(scoretone.parse_music_file(small_corpus.folder / name).notes)
            assert (row["status"], row["error"]) == ("rendered", "")
            assert (int(row["notes"]), int(row["samples"])) == (notes, samples)
            assert float(row["seconds"]) == pytest.approx(samples / 44100, rel=1e-5)
            assert row["score_sha256"] == hashlib.sha256(
                (small_corpus.folder / name).read_bytes()).hexdigest()
            assert (row["settings"], row["wav_identity"]) == (settings, identity(row["wav"]))
    assert len({row["worker"] for row in rows}) == 2
    small_corpus.check_wavs(out, [name for name in names if name not in BAD_SCORES])
    for score, wav in zip(scores[-3:], extra_wavs):
        assert (out / wav).read_bytes() == score2wav(score, tmp_path / "reference.wav", UNIT,
                                                     HARMONICS)
    # Nothing but the WAV files and the run's own files: no temporary, no staging folder.
    good = [wav for name, wav in zip(names, small_corpus.wav_names()) if name not in BAD_SCORES]
    assert files_below(out) == sorted(good + extra_wavs + RUN_FILES)


def test_a_second_run_skips_every_complete_wav_and_force_renders_all_again(small_corpus,
                                                                           tmp_path, client):
    out = tmp_path / "out"
    render = dict(unit=UNIT, harmonics=HARMONICS, client=client)
    first = corpus.render_corpus([small_corpus.folder], out, **render)
    good = [name for name, _ in small_corpus.scores if name not in BAD_SCORES]
    wav = {name: out / name.replace(".txt", ".wav") for name in good}
    before = {name: (path.stat().st_mtime_ns, path.read_bytes()) for name, path in wav.items()}

    rows = corpus.render_corpus([small_corpus.folder], out, **render)
    assert [row.status for row in rows] == [
        "failed" if name in BAD_SCORES else "skipped" for name, _ in small_corpus.scores]
    for name, path in wav.items():
        assert (path.stat().st_mtime_ns, path.read_bytes()) == before[name]
    # A skipped row has the figures of the row that made its WAV file.
    assert [row._replace(status="skipped", worker="") for row in first if row.status ==
            "rendered"] == [row for row in rows if row.status == "skipped"]
    assert [row["status"] for row in manifest(out)] == [row.status for row in rows]

    # A WAV file changed after its run, even one whose time is set back, is rendered again.
    damaged = dict(zip(good, [
        lambda path: path.unlink(),
        lambda path: os.truncate(path, path.stat().st_size - 2),  # shorter than its header
        lambda path: path.write_bytes(path.read_bytes() + b"\0\0"),  # longer than its header
        lambda path: path.write_bytes(path.read_bytes()[:40] + b"\0\0\0\0"
                                      + path.read_bytes()[44:]),  # header's data size wrong
        lambda path: path.write_bytes(path.read_bytes()[:4] + b"\0\0\0\0"
                                      + path.read_bytes()[8:]),  # only the RIFF size wrong
        lambda path: os.utime(path, ns=(0, 0)),  # older than its score
        lambda path: path.write_bytes(path.read_bytes()),  # the same bytes, written again
    ]))
    for name, damage in damaged.items():
        damage(wav[name])
    rows = corpus.render_corpus([small_corpus.folder], out, **render)
    status = {name: row.status for (name, _), row in zip(small_corpus.scores, rows)}
    assert {name for name, value in status.items() if value == "rendered"} == set(damaged)
    assert {name for name, value in status.items() if value == "skipped"} == \
        set(good) - set(damaged)
    small_corpus.check_wavs(out, good)

    rows = corpus.render_corpus([small_corpus.folder], out, force=True, **render)
    assert [row.status for row in rows] == [
        "failed" if name in BAD_SCORES else "rendered" for name, _ in small_corpus.scores]
    small_corpus.check_wavs(out, good)
    assert all(wav[name].stat().st_mtime_ns > before[name][0] for name in good)


def test_the_bar_shows_on_a_terminal_and_quiet_prints_only_errors(small_corpus, tmp_path,
                                                                  client):
    scores = [small_corpus.folder / "s00.txt", small_corpus.folder / "a" / "bad_note.txt"]
    error = f"{scores[1]}: Line 3: unknown note \"H\"\n"
    address = client.scheduler.address

    run = run_corpus(*scores, tmp_path / "quiet", "--scheduler", address, "-q")
    assert run.communicate() == ("", error) and run.returncode == 1

    run = run_corpus(*scores, tmp_path / "plain", "--scheduler", address, "--force")
    stdout, stderr = run.communicate()
    assert stderr == error and stdout.startswith("1 rendered, 0 skipped, 1 failed: ")

    terminal, screen = pty.openpty()
    fcntl.ioctl(screen, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 120, 0, 0))
    run = run_corpus(*scores, tmp_path / "terminal", "--scheduler", address, stderr=screen)
    os.close(screen)
    shown = b""
    with open(terminal, "rb", buffering=0) as lines:
        while True:
            try:
                chunk = lines.read(4096)
            except OSError:  # the other end closed
                break
            if not chunk:
                break
            shown += chunk
    run.wait()
    shown = shown.decode()
    assert "100%|" in shown and "| 2/2 scores, " in shown and " s of audio [" in shown
    assert "scores/s]" in shown and error.strip() in shown


def test_bad_command_lines_are_refused_before_any_work(small_corpus, tmp_path, capsys):
    folder = small_corpus.folder
    a_file = tmp_path / "a_file"
    a_file.write_text("")
    out = tmp_path / "out"
    cases = [
        ([folder / "s00.txt", folder / "a" / "s00.txt", out],
         f"{folder / 's00.txt'} and {folder / 'a' / 's00.txt'} would both be written to "
         f"{out / 's00.wav'}"),
        ([folder, folder / "s01.txt", out],
         f"{folder / 's01.txt'} and {folder / 's01.txt'} would both be written to "
         f"{out / 's01.wav'}"),
        ([folder, tmp_path / "missing.txt", out],
         f"{tmp_path / 'missing.txt'}: no such score file or folder"),
        ([folder, a_file], f"{a_file}: the output folder is not a folder"),
        # In score2wav's words, with the option named.
        ([folder, out, "--unit", "0"], 'error: --unit must be finite seconds above 0, got "0"'),
        ([folder, out, "--unit", "abc"],
         'error: --unit must be finite seconds above 0, got "abc"'),
        ([folder, out, "--unit", "nan"], "error: --unit must be finite seconds above 0"),
        ([folder, out, "--harmonics", "1001"],
         'error: --harmonics must be an integer from 1 to 1000, got "1001"'),
        ([folder, out, "--harmonics", "2.5"],
         'error: --harmonics must be an integer from 1 to 1000, got "2.5"'),
        ([folder, out, "--workers", "0"], "argument --workers: must be 1 or more, got 0"),
        ([folder, out, "--retries", "-1"], "argument --retries: must be 0 or more, got -1"),
        ([folder, out, "--workers", "2", "--scheduler", "tcp://127.0.0.1:1"],
         "--workers sizes a local cluster"),
        ([folder, out, "--dask", "--scheduler", "tcp://127.0.0.1:1"],
         "--dask starts a local cluster"),
        ([folder, out, "--unknown"], "unrecognized arguments: --unknown"),
        ([out], "the following arguments are required: OUT_DIR"),
    ]
    for argv, message in cases:
        with pytest.raises(SystemExit) as exit_code:
            corpus.main([str(arg) for arg in argv])
        assert exit_code.value.code == 2, argv
        stderr = capsys.readouterr().err
        assert message in stderr, (argv, stderr)
        assert not out.exists(), argv
    # From Python, in the library's words, with no folder made.
    refused = [
        ([folder, folder / "s01.txt"], {},
         f"{folder / 's01.txt'} and {folder / 's01.txt'} would both be written to "
         f"{out / 's01.wav'}"),
        ([folder], dict(retries=-1), "retries must be 0 or more, got -1"),
        ([folder], dict(harmonics=0), "harmonics must be an integer from 1 to 1000, got 0"),
        ([folder], dict(harmonics=2.5), "harmonics must be an integer, got float"),
        ([folder], dict(unit="x"), 'unit must be finite seconds above 0, got "x"'),
    ]
    for scores, settings, message in refused:
        with pytest.raises(corpus.CorpusError) as error:
            corpus.render_corpus(scores, out, **settings)
        assert str(error.value) == message, settings
        assert not out.exists(), settings


class DaskProcesses:
    """A dask-scheduler and dask-worker processes on 127.0.0.1, started as the commands and
    stopped by their process ids. The scheduler reruns no task of a lost worker on its own
    (allowed-failures 0), so that every rerun is the corpus's own."""

    def __init__(self, folder):
        self.folder = folder
        self.environment = dict(os.environ, DASK_DISTRIBUTED__SCHEDULER__ALLOWED_FAILURES="0")
        self.processes = []
        scheduler_file = folder / "scheduler.json"
        self.start("dask-scheduler", "--host", "127.0.0.1", "--port", "0", "--no-dashboard",
                   "--dashboard-address", "127.0.0.1:0", "--scheduler-file", scheduler_file)
        deadline = time.monotonic() + 60
        while not scheduler_file.exists() or not scheduler_file.stat().st_size:
            assert time.monotonic() < deadline, "dask-scheduler did not start"
            time.sleep(0.05)
        self.address = json.loads(scheduler_file.read_text())["address"]

    def start(self, command, *args, env=None, cwd=None):
        program = shutil.which(command)
        assert program, f"{command} not found (Debian: python3-distributed)"
        log = open(self.folder / f"{command}.{len(self.processes)}.log", "w")
        self.processes.append(subprocess.Popen([program, *map(str, args)],
                                               env=env or self.environment, cwd=cwd,
                                               stdout=log, stderr=subprocess.STDOUT))
        log.close()
        return self.processes[-1]

    def start_worker(self, env=None, cwd=None):
        return self.start("dask-worker", self.address, "--host", "127.0.0.1", "--nthreads", "1",
                          "--no-nanny", "--no-dashboard", "--local-directory", self.folder,
                          env=env, cwd=cwd)

    def stop(self):
        for process in self.processes:
            process.kill()
            process.wait()


@pytest.fixture
def dask_processes(tmp_path):
    processes = DaskProcesses(tmp_path)
    yield processes
    processes.stop()


def wav_in_place(out):
    """Whether a WAV file of the slow corpus is in place in `out` (not one in the making)."""
    return out.exists() and any(name.endswith(".wav") for name in os.listdir(out))


def wait_until(condition, what):
    deadline = time.monotonic() + 60
    while not condition():
        assert time.monotonic() < deadline, what
        time.sleep(0.02)


@pytest.mark.parametrize("retries", [2, 0])
def test_a_killed_worker_s_scores_are_rendered_again_elsewhere(slow_corpus, dask_processes,
                                                               tmp_path, retries):
    workers = [dask_processes.start_worker() for _ in range(2)]
    with distributed.Client(dask_processes.address) as watcher:
        watcher.wait_for_workers(2, timeout=60)
        address_of = {pid: address for address, pid in watcher.run(os.getpid).items()}
        victim = address_of[workers[1].pid]
        out = tmp_path / "out"
        run = run_corpus(slow_corpus.folder, out, "--scheduler", dask_processes.address,
                         "--retries", retries, "--unit", slow_corpus.unit, "--harmonics",
                         slow_corpus.harmonics)
        # Killed while it renders, after the run has made some progress.
        wait_until(lambda: wav_in_place(out), "no WAV file appeared")
        wait_until(lambda: watcher.processing(workers=[victim])[victim], "the worker is idle")
        workers[1].send_signal(signal.SIGKILL)
        stdout, stderr = run.communicate()
    rows = manifest(out)
    rendered = [name for (name, _), row in zip(slow_corpus.scores, rows)
                if row["status"] == "rendered"]
    slow_corpus.check_wavs(out, rendered)
    assert files_below(out) == sorted([name.replace(".txt", ".wav") for name in rendered]
                                      + RUN_FILES)
    lost = [row for row in rows if row["status"] != "rendered"]
    if retries:
        assert run.returncode == 0 and not lost, stderr
    else:
        assert run.returncode == 1 and lost, stdout
        assert {(row["status"], row["error"]) for row in lost} == {
            ("failed", "its worker was lost (tries: 1)")}


LIMITED_RUN = """
import resource, sys
from scoretone import corpus
from scoretone.corpus.batches import batches
with corpus.local_client(1) as client:
    # Once the cluster is up, a limit 1 GiB above the address space it holds.
    with open("/proc/self/status") as status:
        size = next(int(line.split()[1]) for line in status if line.startswith("VmSize:"))
    resource.setrlimit(resource.RLIMIT_AS, ((size << 10) + (1 << 30), resource.RLIM_INFINITY))
    corpus.render_corpus([sys.argv[1]], sys.argv[2], client=client)
"""


def test_a_score_too_large_for_its_worker_fails_alone_with_its_memory_error(tmp_path):
    scores = tmp_path / "scores"
    scores.mkdir()
    # All of one size, so that the large score shares its task with a small one.
    (scores / "large.txt").write_text("A 4 150000\n\n")
    small = [f"small{i}.txt" for i in range(8)]
    for name in small:
        (scores / name).write_text("C 4 1\nD 4 2\n")
    out = tmp_path / "out"
    subprocess.run([sys.executable, "-c", LIMITED_RUN, scores, out], check=True)
    rows = manifest(out)
    assert [(os.path.basename(row["score"]), row["status"]) for row in rows] == \
        [("large.txt", "failed")] + [(name, "rendered") for name in small]
    assert re.fullmatch(r"MemoryError: out of memory: the score's 1653750016 samples need "
                        r"\d+ MiB to be rendered", rows[0]["error"]), rows[0]
    assert files_below(out) == sorted([name.replace(".txt", ".wav") for name in small]
                                      + RUN_FILES)


def test_ctrl_c_leaves_the_unfinished_scores_interrupted_for_the_next_run(slow_corpus,
                                                                          tmp_path):
    out = tmp_path / "out"
    settings = ["--workers", 2, "--unit", slow_corpus.unit, "--harmonics",
                slow_corpus.harmonics]
    # In a session of its own, so that Ctrl-C goes to the run as from a terminal.
    run = run_corpus(slow_corpus.folder, out, *settings, start_new_session=True)
    wait_until(lambda: wav_in_place(out), "no WAV file appeared")
    os.killpg(run.pid, signal.SIGINT)
    stdout, stderr = run.communicate()
    assert run.returncode == 128 + signal.SIGINT, stderr
    assert own_lines(stderr) == ["scoretone.corpus: interrupted"]
    rows = manifest(out)
    rendered = [name for (name, _), row in zip(slow_corpus.scores, rows)
                if row["status"] == "rendered"]
    assert 0 < len(rendered) < len(rows)
    assert {(row["status"], row["error"]) for row in rows if row["status"] != "rendered"} == {
        ("interrupted", "")}
    slow_corpus.check_wavs(out, rendered)
    assert files_below(out) == sorted([name.replace(".txt", ".wav") for name in rendered]
                                      + RUN_FILES)
    assert stdout.startswith(
        f"{len(rendered)} rendered, 0 skipped, 0 failed, {len(rows) - len(rendered)} "
        "interrupted: ")

    run = run_corpus(slow_corpus.folder, out, *settings)
    stdout, stderr = run.communicate()
    assert run.returncode == 0, stderr
    assert stdout.startswith(f"{len(rows) - len(rendered)} rendered, {len(rendered)} skipped, "
                             "0 failed: "), stdout
    slow_corpus.check_wavs(out, [name for name, _ in slow_corpus.scores])


def test_ctrl_c_from_on_result_stops_the_run_with_that_row_rendered(tmp_path, client):
    scores = tmp_path / "scores"
    scores.mkdir()
    for name in ("a.txt", "b.txt", "c.txt"):
        (scores / name).write_text("C 4 1\n")
    out = tmp_path / "out"
    seen = []

    def interrupt(row):
        seen.append(row)
        if len(seen) == 1:
            os.kill(os.getpid(), signal.SIGINT)

    with pytest.raises(corpus.CorpusInterrupted) as interrupted:
        corpus.render_corpus([scores], out, client=client, on_result=interrupt)
    rows = interrupted.value.rows
    assert len(seen) == 1 and seen[0].status == "rendered" and seen[0] in rows
    assert [row.status for row in rows if row != seen[0]] == ["interrupted"] * 2
    assert [row["status"] for row in manifest(out)] == [row.status for row in rows]
    assert files_below(out) == sorted([os.path.basename(seen[0].wav)] + RUN_FILES)


@pytest.mark.parametrize("umask, mode", [(0o022, 0o644), (0o077, 0o600)])
def test_the_manifest_has_the_mode_of_the_umask_which_the_run_leaves_alone(tmp_path, umask,
                                                                           mode):
    previous = os.umask(umask)
    try:
        corpus.render_corpus([], tmp_path / "out")
    finally:
        assert os.umask(previous) == umask
    assert stat.S_IMODE((tmp_path / "out" / "manifest.csv").stat().st_mode) == mode
    assert stat.S_IMODE((tmp_path / "out" / ".corpus.lock").stat().st_mode) == 0o600


def test_a_resume_renders_again_what_other_settings_or_bytes_would_make(tmp_path, client):
    scores = tmp_path / "scores"
    scores.mkdir()
    for name, text in (("a.txt", "C 4 2\nE 4 1\n"), ("b.txt", "G 3 1\n"), ("c.txt", "A 4 4\n")):
        (scores / name).write_text(text)
    out = tmp_path / "out"

    def statuses(**settings):
        rows = corpus.render_corpus([scores], out, client=client, **settings)
        return "".join(row.status[0] for row in rows)

    assert statuses() == "rrr"
    assert statuses() == "sss"
    assert statuses(unit=0.5) == "rrr"
    assert corpus.render_corpus([scores], out, client=client, unit=0.5)[2].seconds == 2.0
    assert statuses(unit=0.5, harmonics=3) == "rrr"
    # An edit of the same size, with the file's old time put back, as a checkout leaves it.
    edited = scores / "b.txt"
    times = edited.stat()
    edited.write_text("A 3 1\n")
    os.utime(edited, ns=(times.st_atime_ns, times.st_mtime_ns))
    assert statuses(unit=0.5, harmonics=3) == "srs"
    assert (out / "b.wav").read_bytes() == score2wav(edited, tmp_path / "b.wav", 0.5, 3)

    # A skipped row's figures are those of the WAV file it checked, whatever the manifest
    # was edited to say.
    rows = manifest(out)
    rows[0].update(samples="999999999", seconds="7")
    with open(out / "manifest.csv", "w", newline="") as edited_manifest:
        writer = csv.DictWriter(edited_manifest, list(rows[0]), lineterminator="\r\n")
        writer.writeheader()
        writer.writerows(rows)
    skipped = corpus.render_corpus([scores], out, client=client, unit=0.5, harmonics=3)[0]
    samples = ((out / "a.wav").stat().st_size - 44) // 2
    assert (skipped.status, skipped.samples, skipped.seconds) == ("skipped", samples,
                                                                  samples / 44100)

    # A score edited into an error leaves no WAV file under its name.
    (scores / "c.txt").write_text("H 4 1\n")
    rows = corpus.render_corpus([scores], out, client=client, unit=0.5, harmonics=3)
    assert rows[2].status == "failed" and rows.stale == [str(out / "c.wav.stale")]
    assert not (out / "c.wav").exists() and (out / "c.wav.stale").exists()
    assert corpus.summary(rows, 1).endswith(
        "; 1 earlier WAV file of failed scores moved aside to .wav.stale")


def test_odd_names_round_trip_and_unreadable_scores_fail_alone(tmp_path, client):
    scores = tmp_path / "scores"
    scores.mkdir()
    odd = ["with\rreturn.txt", "with\nline.txt", 'quote"and,comma.txt',
           os.fsdecode(b"caf\xe9.txt")]
    for name in odd:
        (scores / name).write_text("C 4 1\n")
    os.mkfifo(scores / "fifo.txt")
    (scores / "dangling.txt").symlink_to("nowhere")
    (scores / "loop.txt").symlink_to("loop.txt")
    secret = tmp_path / "secret.txt"
    secret.write_text("E 4 1\n")
    (scores / "outside.txt").symlink_to(secret)
    out = tmp_path / "out"
    # What a killed run leaves behind goes with the next run.
    (out / ".corpus-dead").mkdir(parents=True)
    (out / ".corpus-dead" / "0.0.wav").write_bytes(b"RIFF")
    (out / ".manifest.dead").write_text("")
    os.mkfifo(out / "fifo_out.wav")
    (scores / "fifo_out.txt").write_text("D 4 1\n")

    rows = {os.path.basename(row.score): row
            for row in corpus.render_corpus([scores], out, client=client)}
    assert {name: row.error for name, row in rows.items() if row.status == "failed"} == {
        "fifo.txt": "not a regular file",
        "dangling.txt": "No such file or directory",
        "loop.txt": "Too many levels of symbolic links",
        "outside.txt": f"a link out of {scores}, not followed",
    }
    assert {name for name, row in rows.items() if row.status == "rendered"} == \
        set(odd) | {"fifo_out.txt"}
    listed = manifest(out)
    assert len(listed) == len(rows)
    for row in listed:
        assert os.path.lexists(row["score"]), row
        assert row["status"] != "rendered" or os.path.isfile(row["wav"]), row
    assert [name for name in os.listdir(out) if name.startswith(".")] == [".corpus.lock"]
    # A link given by itself is followed.
    assert corpus.render_corpus([scores / "outside.txt"], tmp_path / "given",
                                client=client)[0].status == "rendered"


def test_one_run_at_a_time_renders_into_a_folder_and_only_its_owner_can_hold_it(
        slow_corpus, tmp_path):
    out = tmp_path / "out"
    out.mkdir()
    # Another who can read the folder and locks it holds no run back.
    folder = os.open(out, os.O_RDONLY)
    fcntl.flock(folder, fcntl.LOCK_EX)
    first = run_corpus(slow_corpus.folder, out, "--workers", 1, "--unit", slow_corpus.unit,
                       "--harmonics", slow_corpus.harmonics)
    try:
        wait_until(lambda: wav_in_place(out), "no WAV file appeared")
        with pytest.raises(corpus.CorpusError,
                           match=f"^{out}: another run renders into this folder$"):
            corpus.render_corpus([slow_corpus.folder], out)
    finally:
        os.close(folder)
        first.kill()
        first.communicate()
    assert stat.S_IMODE((out / ".corpus.lock").stat().st_mode) == 0o600


def test_a_killed_run_keeps_what_it_finished_for_its_resume(slow_corpus, tmp_path):
    out = tmp_path / "out"
    assert run_corpus(slow_corpus.folder, out, "--unit", 0.25, "--harmonics", 2).wait() == 0
    # Again at other settings, killed once its manifest lists some scores rendered.
    settings = ["--unit", slow_corpus.unit, "--harmonics", slow_corpus.harmonics]
    now = f"unit={slow_corpus.unit!r} harmonics={slow_corpus.harmonics} "
    run = run_corpus(slow_corpus.folder, out, "--workers", 1, *settings)

    def some_rendered():
        return any(row["settings"].startswith(now) for row in manifest(out))

    wait_until(some_rendered, "the manifest lists nothing rendered")
    run.kill()
    run.communicate()
    rows = manifest(out)
    done = [name for (name, _), row in zip(slow_corpus.scores, rows) if row["wav_identity"]]
    assert 0 < len(done) < len(rows)
    # No row describes a file that is not what it says; the others are pending.
    for (name, _), row in zip(slow_corpus.scores, rows):
        if name in done:
            assert row["status"] == "rendered" and row["settings"].startswith(now), row
            assert row["wav_identity"] == identity(row["wav"]), row
        else:
            assert (row["status"], row["settings"]) == ("pending", ""), row
    slow_corpus.check_wavs(out, done)

    run = run_corpus(slow_corpus.folder, out, *settings)
    stdout, stderr = run.communicate()
    assert run.returncode == 0, stderr
    assert stdout.startswith(f"{len(rows) - len(done)} rendered, {len(done)} skipped, "), stdout
    slow_corpus.check_wavs(out, [name for name, _ in slow_corpus.scores])
    assert files_below(out) == sorted(slow_corpus.wav_names() + RUN_FILES)


def test_a_manifest_that_cannot_be_written_is_named_and_the_summary_still_printed(tmp_path):
    (tmp_path / "a.txt").write_text("C 4 1\n")
    out = tmp_path / "out"
    (out / "manifest.csv" / "in_the_way").mkdir(parents=True)
    run = run_corpus(tmp_path / "a.txt", out)
    stdout, stderr = run.communicate()
    assert run.returncode == 1
    assert stderr == (f"scoretone.corpus: cannot write the manifest {out / 'manifest.csv'}: "
                      "Is a directory\n")
    assert stdout.startswith("1 rendered, 0 skipped, 0 failed: ")
    with pytest.raises(corpus.ManifestError, match="^cannot write the manifest ") as error:
        corpus.render_corpus([tmp_path / "a.txt"], out, force=True)
    assert [row.status for row in error.value.rows] == ["rendered"]
    assert sorted(os.listdir(out)) == [".corpus.lock", "a.wav", "manifest.csv"]


def test_batches_hold_the_largest_scores_first():
    sizes = [(0, 10), (1, 5000), (2, 300), (3, 4000), (4, 20), (5, 300)]
    assert batches(sizes, 1) == [[1], [3], [2, 5, 4, 0]]


@pytest.mark.parametrize("on_dask", [False, True])
def test_a_batch_whose_task_raises_fails_at_once_with_its_message(tmp_path, monkeypatch,
                                                                  client, on_dask):
    scores = tmp_path / "scores"
    scores.mkdir()
    for name in ("a.txt", "b.txt", "c.txt"):
        (scores / name).write_text("C 4 1\n")
    rendered = scoretone.score2wav

    def boom(score, *args, **kwargs):
        if score.endswith("b.txt"):
            raise RuntimeError("boom")
        return rendered(score, *args, **kwargs)

    monkeypatch.setattr(scoretone, "score2wav", boom)
    rows = corpus.render_corpus([scores], tmp_path / "out", client=client if on_dask else None,
                                workers=2, retries=2)
    assert [(row.status, row.error) for row in rows] == [
        ("rendered", ""), ("failed", "RuntimeError: boom"), ("rendered", "")]


def test_relative_paths_render_on_a_worker_in_another_folder_and_a_lost_scheduler_is_named(
        slow_corpus, dask_processes, tmp_path):
    elsewhere, work = tmp_path / "elsewhere", tmp_path / "work"
    elsewhere.mkdir()
    work.mkdir()
    for _ in range(2):
        dask_processes.start_worker(cwd=elsewhere)
    with distributed.Client(dask_processes.address) as watcher:
        watcher.wait_for_workers(2, timeout=60)
    address = dask_processes.address
    scores = os.path.relpath(slow_corpus.folder, work)
    settings = ["--scheduler", address, "--unit", 0.125, "--harmonics", 2]
    run = run_corpus(scores, "wavs", *settings, cwd=work)
    stdout, stderr = run.communicate()
    assert run.returncode == 0 and stdout.startswith(f"{len(slow_corpus.scores)} rendered"), \
        stderr

    run = run_corpus(scores, "again", *settings[:2], "--unit", slow_corpus.unit, "--harmonics",
                     slow_corpus.harmonics, cwd=work)
    wait_until(lambda: wav_in_place(work / "again"), "no WAV file appeared")
    dask_processes.processes[0].kill()  # the scheduler
    stdout, stderr = run.communicate()
    assert run.returncode == 1
    assert stderr == f"scoretone.corpus: lost the scheduler {address}\n"
    assert {row["error"] for row in manifest(work / "again") if row["status"] != "rendered"} \
        == {f"lost the scheduler {address}"}


def test_a_folder_without_scores_is_named(tmp_path):
    (tmp_path / "empty" / "sub").mkdir(parents=True)
    (tmp_path / "empty" / "notes.md").write_text("")
    run = run_corpus(tmp_path / "empty", tmp_path / "out")
    stdout, stderr = run.communicate()
    assert run.returncode == 0
    assert own_lines(stderr) == [f"scoretone.corpus: {tmp_path / 'empty'}: no *.txt or *.mid or "
                                 "*.midi below this folder"]
    assert stdout.startswith("0 rendered, 0 skipped, 0 failed: ")


def test_midi_files_are_scores_at_their_own_unit_and_labels_go_beside_the_wavs(tmp_path):
    scores = tmp_path / "scores"
    scores.mkdir()
    scoretone.write_midi(scoretone.Score([0, 4, 7], [4, 4, 4], [2, 2, 4]), scores / "song.mid",
                         unit=0.3)
    (scores / "tune.txt").write_text("A 4 1\nB 4 2\n")
    out = tmp_path / "out"
    run = run_corpus(scores, out, "--labels", "--workers", "1", "--quiet")
    assert run.communicate() == ("", "") and run.returncode == 0
    assert files_below(out) == sorted(RUN_FILES + ["song.csv", "song.wav", "tune.csv", "tune.wav"])
    for name, options in (("song.mid", []), ("tune.txt", ["--unit", "0.25"])):
        stem = name.split(".")[0]
        tool = tmp_path / f"tool_{stem}"
        subprocess.run([environment_path("SCORETONE_SCORE2WAV"), scores / name, f"{tool}.wav",
                        "--labels", f"{tool}.csv", "--quiet", *options], check=True)
        assert (out / f"{stem}.wav").read_bytes() == (tmp_path / f"tool_{stem}.wav").read_bytes()
        assert (out / f"{stem}.csv").read_text() == (tmp_path / f"tool_{stem}.csv").read_text()


@pytest.mark.parametrize("with_package", [0, 1])
def test_workers_without_the_package_are_named_once(small_corpus, dask_processes, tmp_path,
                                                    with_package):
    lacking = dict(dask_processes.environment)
    del lacking["PYTHONPATH"]
    dask_processes.start_worker(env=lacking)
    for _ in range(with_package):
        dask_processes.start_worker()
    with distributed.Client(dask_processes.address) as watcher:
        watcher.wait_for_workers(1 + with_package, timeout=60)
        bad = next(address for address, path in watcher.run(os.getenv, "PYTHONPATH").items()
                   if path is None)
    out = tmp_path / "out"
    run = run_corpus(small_corpus.folder, out, "--scheduler", dask_processes.address,
                     "--unit", UNIT, "--harmonics", HARMONICS)
    stdout, stderr = run.communicate(timeout=120)
    lines = [line for line in own_lines(stderr) if "scoretone.corpus" in line]
    assert len(lines) == 1 and bad in lines[0] and "docs/corpus.md" in lines[0], stderr
    assert "ModuleNotFoundError: No module named 'scoretone'" in lines[0]
    if with_package:
        assert lines[0].startswith("scoretone.corpus: rendering on 1 of 2 workers; ")
        assert stdout.startswith(f"{len(small_corpus.expected)} rendered, 0 skipped, "), stdout
    else:
        assert run.returncode == 1 and "Traceback" not in stderr
        assert lines[0].startswith("scoretone.corpus: no worker can import scoretone.corpus: ")
        assert {row["status"] for row in manifest(out)} == {"failed"}


def test_without_distributed_or_tqdm_the_import_says_what_to_install():
    for module, package in (("tqdm", "python3-tqdm"), ("distributed", "python3-distributed")):
        blocked = subprocess.run(
            [sys.executable, "-c", f"import sys; sys.modules[{module!r}] = None; "
                                   "import scoretone.corpus"],
            capture_output=True, text=True)
        assert blocked.returncode == 1
        last_line = blocked.stderr.strip().splitlines()[-1]
        assert last_line.startswith("ImportError: scoretone.corpus needs the Python package")
        assert module in last_line and f"(Debian: {package}" in last_line
