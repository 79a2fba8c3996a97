"""scoretone.corpus: a corpus of scores rendered on Dask clusters on 127.0.0.1, against
score2wav --jobs 1 byte for byte, with its manifest, skips, reruns after a lost worker, Ctrl-C
and the command lines it refuses."""

import concurrent.futures
import csv
import fcntl
import json
import os
import pty
import random
import shutil
import signal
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

NAMES = "C C# Db D D# Eb E F F# Gb G G# Ab A A# Bb B".split()
UNIT, HARMONICS = 0.125, 5  # not the defaults, so that the settings must reach the workers
# Scores that fail, by path in the corpus, with the row's error.
BAD_SCORES = {
    "a/bad_note.txt": ("C 4 1\nD 4 2\nH 4 1\n", 'Line 3: unknown note "H"'),
    "a/b/bad_height.txt": ("# a comment\nC 9 1\n", "Line 2: height 9 out of range [0, 8]"),
    "c/no_sample_count.txt": ("C 4 1\n\nA 4 100000000\n",
                              "Line 3: duration 100000000 gives no valid sample count"),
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


def manifest(out):
    with open(out / "manifest.csv", newline="") as rows:
        reader = csv.reader(rows)
        assert next(reader) == list(corpus.COLUMNS)
        return [dict(zip(corpus.COLUMNS, row)) for row in reader]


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
    """Twelve scores that take a few tenths of a second each, for a run to stop midway."""
    rng = random.Random(11)
    scores = [(f"slow{i:02d}.txt", random_score(rng, 24)) for i in range(12)]
    return Corpus(tmp_path_factory.mktemp("slow") / "corpus", scores, 0.5, 16)


@pytest.fixture(scope="module")
def client():
    """A LocalCluster of two worker processes for the tests that need no cluster of their own."""
    with corpus.local_client(2) as connected:
        yield connected


def test_a_corpus_renders_as_score2wav_does_and_its_bad_scores_are_reported(small_corpus,
                                                                            tmp_path):
    extra = tmp_path / "extra" / "single.txt"
    extra.parent.mkdir()
    extra.write_text("A 4 3\nE 5 1\n")
    out = tmp_path / "out"
    run = run_corpus(small_corpus.folder, extra, out, "--workers", 2, "--unit", UNIT,
                     "--harmonics", HARMONICS)
    stdout, stderr = run.communicate()
    assert run.returncode == 1, stderr
    assert stdout.startswith("37 rendered, 0 skipped, 4 failed: "), stdout
    assert sorted(stderr.splitlines()) == sorted(
        f"{small_corpus.folder / name}: {error}" for name, (_, error) in BAD_SCORES.items())

    rows = manifest(out)
    scores = [str(small_corpus.folder / name) for name, _ in small_corpus.scores] + [str(extra)]
    wavs = [str(out / name) for name in small_corpus.wav_names()] + [str(out / "single.wav")]
    assert [(row["score"], row["wav"]) for row in rows] == list(zip(scores, wavs))
    names = [name for name, _ in small_corpus.scores]
    for name, row in zip(names, rows):
        assert row["worker"].startswith("tcp://127.0.0.1:"), row
        if name in BAD_SCORES:
            assert (row["status"], row["error"]) == ("failed", BAD_SCORES[name][1])
            assert row["notes"] == row["samples"] == row["seconds"] == ""
        else:
            samples = (len(small_corpus.expected[name]) - 44) // 2
            notes = len(scoretone.parse_music_file(small_corpus.folder / name).notes)
            assert (row["status"], row["error"]) == ("rendered", "")
            assert (int(row["notes"]), int(row["samples"])) == (notes, samples)
            assert float(row["seconds"]) == pytest.approx(samples / 44100, rel=1e-5)
    assert len({row["worker"] for row in rows}) == 2
    small_corpus.check_wavs(out, [name for name in names if name not in BAD_SCORES])
    assert (out / "single.wav").read_bytes() == score2wav(extra, tmp_path / "single.wav",
                                                          UNIT, HARMONICS)
    # Nothing but the WAV files and the manifest: no temporary, no staging folder.
    good = [wav for name, wav in zip(names, small_corpus.wav_names()) if name not in BAD_SCORES]
    assert files_below(out) == sorted(good + ["single.wav", "manifest.csv"])


def test_a_second_run_skips_every_complete_wav_and_force_renders_all_again(small_corpus,
                                                                           tmp_path, client):
    out = tmp_path / "out"
    render = dict(unit=UNIT, harmonics=HARMONICS, client=client)
    corpus.render_corpus([small_corpus.folder], out, **render)
    good = [name for name, _ in small_corpus.scores if name not in BAD_SCORES]
    wav = {name: out / name.replace(".txt", ".wav") for name in good}
    before = {name: (path.stat().st_mtime_ns, path.read_bytes()) for name, path in wav.items()}

    rows = corpus.render_corpus([small_corpus.folder], out, **render)
    assert [row.status for row in rows] == [
        "failed" if name in BAD_SCORES else "skipped" for name, _ in small_corpus.scores]
    for name, path in wav.items():
        assert (path.stat().st_mtime_ns, path.read_bytes()) == before[name]
    skipped = next(row for row in rows if row.status == "skipped")
    assert (skipped.notes, skipped.worker, skipped.error) == (None, "", "")
    assert skipped.samples == (os.path.getsize(skipped.wav) - 44) // 2
    assert [row["status"] for row in manifest(out)] == [row.status for row in rows]

    # What is not complete, or older than its score, is rendered again; the rest is skipped.
    damaged = dict(zip(good, [
        lambda path: path.unlink(),
        lambda path: os.truncate(path, path.stat().st_size - 2),  # shorter than its header
        lambda path: path.write_bytes(path.read_bytes() + b"\0\0"),  # longer than its header
        lambda path: path.write_bytes(path.read_bytes()[:40] + b"\0\0\0\0"
                                      + path.read_bytes()[44:]),  # header's data size wrong
        lambda path: os.utime(path, ns=(0, 0)),  # older than its score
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

    run = run_corpus(*scores, tmp_path / "quiet", "--scheduler", address, "--quiet")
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
        ([folder, out, "--unit", "0"], "unit must be finite seconds above 0, got 0.0"),
        ([folder, out, "--unit", "nan"], "unit must be finite seconds above 0"),
        ([folder, out, "--harmonics", "1001"], "harmonics must be an integer from 1 to 1000, got 1001"),
        ([folder, out, "--workers", "0"], "argument --workers: must be 1 or more, got 0"),
        ([folder, out, "--retries", "-1"], "argument --retries: must be 0 or more, got -1"),
        ([folder, out, "--workers", "2", "--scheduler", "tcp://127.0.0.1:1"],
         "--workers sizes a local cluster"),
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
    with pytest.raises(corpus.CorpusError, match="would both be written to"):
        corpus.render_corpus([folder, folder / "s01.txt"], out)
    with pytest.raises(corpus.CorpusError, match="retries must be 0 or more, got -1"):
        corpus.render_corpus([folder], out, retries=-1)
    assert not out.exists()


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

    def start(self, command, *args):
        program = shutil.which(command)
        assert program, f"{command} not found (Debian: python3-distributed)"
        log = open(self.folder / f"{command}.{len(self.processes)}.log", "w")
        self.processes.append(subprocess.Popen([program, *map(str, args)], env=self.environment,
                                               stdout=log, stderr=subprocess.STDOUT))
        log.close()
        return self.processes[-1]

    def start_worker(self):
        return self.start("dask-worker", self.address, "--host", "127.0.0.1", "--nthreads", "1",
                          "--no-nanny", "--no-dashboard", "--local-directory", self.folder)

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
                                      + ["manifest.csv"])
    lost = [row for row in rows if row["status"] != "rendered"]
    if retries:
        assert run.returncode == 0 and not lost, stderr
    else:
        assert run.returncode == 1 and lost, stdout
        assert {(row["status"], row["error"]) for row in lost} == {
            ("failed", "its worker was lost (tries: 1)")}


def test_ctrl_c_stops_the_run_and_the_manifest_says_what_was_done(slow_corpus, tmp_path):
    out = tmp_path / "out"
    # In a session of its own, so that Ctrl-C goes to the run and the workers it started, as
    # from a terminal.
    run = run_corpus(slow_corpus.folder, out, "--workers", 2, "--unit", slow_corpus.unit,
                     "--harmonics", slow_corpus.harmonics, start_new_session=True)
    wait_until(lambda: wav_in_place(out), "no WAV file appeared")
    os.killpg(run.pid, signal.SIGINT)
    stdout, stderr = run.communicate()
    assert run.returncode == 128 + signal.SIGINT, stderr
    assert "Traceback" not in stderr
    rows = manifest(out)
    rendered = [name for (name, _), row in zip(slow_corpus.scores, rows)
                if row["status"] == "rendered"]
    assert 0 < len(rendered) < len(rows)
    assert all(row["error"] == "interrupted" for row in rows if row["status"] != "rendered")
    slow_corpus.check_wavs(out, rendered)
    assert files_below(out) == sorted([name.replace(".txt", ".wav") for name in rendered]
                                      + ["manifest.csv"])
    assert stdout.startswith(
        f"{len(rendered)} rendered, 0 skipped, {len(rows) - len(rendered)} failed: ")
    assert stderr == "scoretone.corpus: interrupted\n"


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
