"""End-to-end tests of score2wav as a command-line tool: atomic output, pipes, length limits
checked before rendering, the progress line, the summary, threads, the version, the manual
page and the bash completion.

Usage: score2wav_tool_test.py SCORE2WAV MANUAL_PAGE README COMPLETION VERSION
       [unittest arguments...]
The environment variable SCORETONE_SANITIZE, when not empty, names the sanitizers of the
build; tests that limit the address space then skip.
"""

import itertools
import math
import os
import pty
import re
import resource
import select
import shutil
import signal
import stat
import struct
import subprocess
import sys
import tempfile
import time
import unittest

import score2wav_test as base
from score2wav_test import Workspace, run

MANUAL_PAGE = ""
README = ""
COMPLETION = ""
VERSION = ""
MAX_WAV_SAMPLES = 2147483629
SANITIZED = bool(os.environ.get("SCORETONE_SANITIZE"))


def read_bytes(path):
    with open(path, "rb") as file:
        return file.read()


def run_bytes(*args, **kwargs):
    return subprocess.run([base.SCORE2WAV, *args], capture_output=True, check=False, **kwargs)


def run_measured(*args, limits=None):
    """(exit code, stderr, seconds, peak resident KiB) of one run, its memory its own."""
    def limit():
        for which, value in (limits or {}).items():
            resource.setrlimit(which, (value, value))
    start = time.monotonic()
    child = subprocess.Popen([base.SCORE2WAV, *args], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, preexec_fn=limit)
    stderr = child.stderr.read().decode()
    _, status, usage = os.wait4(child.pid, 0)
    child.returncode = os.waitstatus_to_exitcode(status)
    child.stderr.close()
    return child.returncode, stderr, time.monotonic() - start, usage.ru_maxrss


def run_on_terminal(args, stream):
    """Runs with `stream` ("stdout" or "stderr") on a pseudo-terminal, the others piped:
    (exit code, what the terminal showed, the piped output)."""
    master, slave = pty.openpty()
    piped = "stderr" if stream == "stdout" else "stdout"
    child = subprocess.Popen([base.SCORE2WAV, *args], stdin=subprocess.DEVNULL,
                             **{stream: slave, piped: subprocess.PIPE})
    os.close(slave)
    shown = b""
    while True:
        ready, _, _ = select.select([master], [], [], 0.1)
        if ready:
            try:
                chunk = os.read(master, 65536)
            except OSError:  # the terminal's last user has gone
                chunk = b""
            if not chunk:
                break
            shown += chunk
        elif child.poll() is not None:
            break
    stdout, stderr = child.communicate()
    os.close(master)
    return child.returncode, shown.decode(), (stderr if stdout is None else stdout).decode()


class AtomicOutput(Workspace):
    def setUp(self):
        super().setUp()
        self.score = self.write_score("a.txt", "A 4 2\n")  # 22050 samples, 44144 bytes
        self.out = self.output("out.wav")
        self.assertEqual(run(self.score, self.out).returncode, 0)
        self.good = read_bytes(self.out)

    def test_write_cut_short_keeps_the_old_file(self):
        with open(self.out, "wb") as old:
            old.write(b"previous render")
        # Every job count streams, and so knows the system's reason.
        cases = [(["--jobs", "2"], ": File too large"), (["--jobs", "1"], ": File too large")]
        for (options, reason), ignore_signal in itertools.product(cases, (True, False)):
            def limit(ignore_signal=ignore_signal):
                resource.setrlimit(resource.RLIMIT_FSIZE, (10240, 10240))
                if ignore_signal:
                    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            with self.subTest(options=options, sigxfsz_ignored=ignore_signal):
                result = subprocess.run([base.SCORE2WAV, self.score, self.out, *options],
                                        capture_output=True, text=True, preexec_fn=limit,
                                        check=False)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (1, "", f'score2wav: cannot write "{self.out}"{reason}\n'))
                self.assertEqual(read_bytes(self.out), b"previous render")
                self.assertEqual(os.listdir(self.outputs), ["out.wav"])

    def test_mode_of_a_replaced_file_is_kept(self):
        os.chmod(self.out, 0o640)
        with open(self.out, "wb") as old:
            old.write(b"previous render")
        self.assertEqual(run(self.score, self.out).returncode, 0)
        self.assertEqual(stat.S_IMODE(os.stat(self.out).st_mode), 0o640)
        self.assertEqual(read_bytes(self.out), self.good)
        self.assertEqual(os.listdir(self.outputs), ["out.wav"])

    def test_new_file_gets_the_mode_of_the_umask(self):
        for mask in (0o022, 0o077, 0o002):
            with self.subTest(umask=oct(mask)):
                new = self.output(f"new_{mask:o}.wav")
                result = subprocess.run([base.SCORE2WAV, self.score, new], capture_output=True,
                                        preexec_fn=lambda mask=mask: os.umask(mask), check=False)
                self.assertEqual(result.returncode, 0)
                self.assertEqual(stat.S_IMODE(os.stat(new).st_mode), 0o666 & ~mask)

    def test_link_stays_a_link_to_the_new_file(self):
        link = self.output("link.wav")
        os.symlink("out.wav", link)
        with open(self.out, "wb") as old:
            old.write(b"previous render")
        self.assertEqual(run(self.score, link).returncode, 0)
        self.assertEqual(os.readlink(link), "out.wav")
        self.assertEqual(read_bytes(self.out), self.good)
        self.assertEqual(sorted(os.listdir(self.outputs)), ["link.wav", "out.wav"])

    def test_pipe_as_output_is_written_directly(self):
        fifo = self.output("fifo")
        os.mkfifo(fifo)
        child = subprocess.Popen([base.SCORE2WAV, self.score, fifo], stdout=subprocess.PIPE)
        with open(fifo, "rb") as reader:
            received = reader.read()
        self.assertEqual(child.wait(), 0)
        child.stdout.close()
        self.assertEqual(received, self.good)
        self.assertTrue(stat.S_ISFIFO(os.stat(fifo).st_mode))


class TwoNotes(Workspace):
    """A score of two notes, `score`, and its WAV file as rendered to `out`, `good`."""

    def setUp(self):
        super().setUp()
        self.score = self.write_score("a.txt", "# two notes\nA 4 2\nC# 5 1\n")
        self.out = self.output("out.wav")
        self.assertEqual(run(self.score, self.out).returncode, 0)
        self.good = read_bytes(self.out)


class Pipes(TwoNotes):
    def test_standard_output_gets_the_file_and_stderr_the_summary(self):
        result = run_bytes(self.score, "-")
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (0, self.good, b"standard output: 2 notes, 0.75 s\n"))

    def test_standard_input_gives_the_same_wav(self):
        text = read_bytes(self.score)
        for args in (["-", self.output("in.wav")], ["-", "-", "--quiet"]):
            with self.subTest(args=args):
                result = run_bytes(*args, input=text)
                self.assertEqual(result.returncode, 0, result.stderr)
                wav = result.stdout if args[1] == "-" else read_bytes(args[1])
                self.assertEqual(wav, self.good)

    def test_standard_input_errors_name_the_line(self):
        result = run_bytes("-", self.out, input=b"C 4 1\n\nH 4 1\n")
        self.assertEqual((result.returncode, result.stderr),
                         (1, b'score2wav: standard input: Line 3: unknown note "H"\n'))
        self.assertEqual(read_bytes(self.out), self.good)

    def test_terminal_is_refused(self):
        code, shown, stderr = run_on_terminal([self.score, "-"], "stdout")
        self.assertEqual((code, shown), (2, ""))
        self.assertEqual(stderr, "score2wav: will not write a WAV file to a terminal; "
                                 "redirect standard output or name a file\n")


    def test_closed_standard_streams_are_refused(self):
        out = self.output("in.wav")
        cases = [
            (1, [self.score, "-"], 2, "score2wav: standard output is closed\n"),
            (0, ["-", out], 1, "score2wav: cannot read the score from standard input: Bad file descriptor\n"),
        ]
        for closed, args, code, message in cases:
            with self.subTest(closed=closed):
                result = subprocess.run([base.SCORE2WAV, *args], stderr=subprocess.PIPE,
                                        text=True, preexec_fn=lambda fd=closed: os.close(fd),
                                        check=False)
                self.assertEqual((result.returncode, result.stderr), (code, message))
                self.assertFalse(os.path.exists(out))


class Limits(Workspace):
    def check_refused(self, score, message, *options):
        """Refused, with `message`, in well under a second and with no more memory than a
        run that only prints the version; no file is left."""
        out = self.output("out.wav")
        _, _, _, baseline_kib = run_measured("--version")
        code, stderr, seconds, kib = run_measured(score, out, *options)
        self.assertEqual((code, stderr), (1, f"score2wav: {message}\n"))
        self.assertLess(seconds, 1.0)
        self.assertLess(kib - baseline_kib, 8 * 1024, "KiB beyond the baseline")
        self.assertEqual(os.listdir(self.outputs), [])

    def test_score_longer_than_a_wav_file_holds(self):
        cases = [
            # Notes of 80,000 units: 882,000,000 samples each, three past the limit.
            ("C 4 80000\nD 4 80000\nE 4 80000\n", [], 2646000000),
            # 2,147,478,912 and 4,718 samples: one past the limit.
            ("C 4 48695666\nC 4 107\n", ["--unit", "0.001"], MAX_WAV_SAMPLES + 1),
        ]
        for text, options, total in cases:
            with self.subTest(text=text):
                score = self.write_score("long.txt", text)
                self.check_refused(score, f"score too long for a WAV file: {total} samples "
                                          f"({total / 44100:.1f} s), at most 2147483629 "
                                          "samples (48695.8 s)", *options)

    def test_note_without_a_sample_count_names_its_line(self):
        cases = [
            ("C 4 100000000\n", [], 1),
            ("C 4 1\n\n  # comment\n\t\r\n \tC# 4 2 # sharp\nD 4 100000000\nE 4 1\n", [], 6),
            # At 20,000 s a unit, 1 unit has a sample count and 3 have none.
            ("C 4 1\r\n# C 4 3\r\n  \r\nD 4 3\r\n", ["--unit", "20000"], 4),
        ]
        for text, options, line in cases:
            with self.subTest(text=text, options=options):
                score = self.write_score("bad.txt", text)
                duration = text.splitlines()[line - 1].split()[2]
                self.check_refused(score, f"{score}: Line {line}: duration {duration} gives no valid "
                                          "sample count", *options)

    def test_note_without_a_sample_count_on_standard_input(self):
        result = run_bytes("-", self.output("out.wav"), input=b"# first\nC 4 1\nD 4 100000000\n")
        self.assertEqual((result.returncode, result.stderr),
                         (1, b"score2wav: standard input: Line 3: duration 100000000 gives no valid sample "
                             b"count\n"))
        self.assertEqual(os.listdir(self.outputs), [])

    @unittest.skipIf(SANITIZED, "sanitizers need all of the address space")
    def test_out_of_memory_says_how_much_the_score_needs(self):
        # Every job count streams: it holds the renderings of the score's distinct notes,
        # each at least its float and its 16-bit samples.
        cases = [
            ("A 4 45352\n", ["--jobs", "1"], 500005792, 6),
            ("A 4 45352\n", [], 500005792, 6),
            # 2,147,482,880 and 749 samples: the most a WAV file holds, so not refused.
            ("C 4 48695757\nC 4 17\n", ["--unit", "0.001"], MAX_WAV_SAMPLES, 6),
        ]
        for text, options, samples, bytes_per_sample in cases:
            with self.subTest(text=text, options=options):
                score = self.write_score("big.txt", text)
                code, stderr, _, _ = run_measured(score, self.output("out.wav"), *options,
                                                  limits={resource.RLIMIT_AS: 1 << 30})
                message = re.fullmatch(r"score2wav: out of memory: the score's (\d+) samples "
                                       r"need (\d+) MiB to be rendered\n", stderr)
                self.assertEqual(code, 1)
                self.assertTrue(message, stderr)
                self.assertEqual(int(message[1]), samples)
                least = -(-samples * bytes_per_sample // (1 << 20))
                self.assertGreaterEqual(int(message[2]), least)
                self.assertEqual(os.listdir(self.outputs), [])


class Progress(Workspace):
    """Renders of about three seconds, whatever the speed of the machine and the build."""

    NAMES = ["C", "D", "E", "F", "G", "A"]
    OPTIONS = ["--jobs", "1", "--harmonics", "60"]

    @classmethod
    def setUpClass(cls):
        # Notes of 2 s each, as many as take about three seconds; timed on a few first.
        with tempfile.TemporaryDirectory() as folder:
            probe = cls.write_notes(os.path.join(folder, "probe.txt"), 6)
            start = time.monotonic()
            subprocess.run([base.SCORE2WAV, probe, os.path.join(folder, "probe.wav"),
                            *cls.OPTIONS], check=True, capture_output=True)
            per_note = (time.monotonic() - start) / 6
        cls.count = max(6, min(3000, math.ceil(3.0 / per_note)))

    @classmethod
    def write_notes(cls, path, count):
        with open(path, "w", encoding="ascii") as score:
            # Each note distinct, so that no rendering is reused.
            score.write("".join(f"{cls.NAMES[i % 6]} {i // 6 % 9} {8 + i // 54}\n"
                                for i in range(count)))
        return path

    @staticmethod
    def line(count, on_terminal=True):
        return re.compile((r"\r\x1b\[K" if on_terminal else "") +
                          rf"rendering: (\d+) of {count} notes, (\d+) %, "
                          r"(\d+:\d\d) elapsed(?:, (\d+:\d\d) left)?")

    def check_figures(self, count, lines):
        """Each line's notes done never fall, its percentage is theirs, rounded down, and
        the time left is the elapsed time's share for the notes to come."""
        def seconds(clock):
            minutes, rest = clock.split(":")
            return 60 * int(minutes) + int(rest)
        done = [int(line[0]) for line in lines]
        self.assertEqual(done, sorted(done))
        for notes, percent, elapsed, left in lines:
            with self.subTest(line=(notes, percent, elapsed, left)):
                notes = int(notes)
                self.assertEqual(int(percent), notes * 100 // count)
                if notes > 0:
                    # The elapsed time is shown cut to the second, the time left rounded.
                    share = (count - notes) / notes
                    self.assertGreaterEqual(seconds(left), seconds(elapsed) * share - 0.5)
                    self.assertLessEqual(seconds(left), (seconds(elapsed) + 1) * share + 0.5)

    def long_render(self, runner, *options):
        """(note count, what `runner` gives) of a render that lasted two seconds at least, so
        that its line had time to appear: a machine that was busy while the notes were
        timed may render the first score in less, and then gets one twice as long."""
        count = self.count
        while True:
            score = self.write_notes(os.path.join(self.folder, "long.txt"), count)
            start = time.monotonic()
            result = runner([score, self.output("out.wav"), *self.OPTIONS, *options])
            if time.monotonic() - start >= 2.0 or count >= 8 * self.count:
                return count, result
            count *= 2

    def test_terminal_shows_a_line_that_is_cleared_before_the_summary(self):
        count, (code, shown, stdout) = self.long_render(
            lambda args: run_on_terminal(args, "stderr"))
        self.assertEqual(code, 0, shown)
        self.assertIn(f": {count} notes, ", stdout)
        line = self.line(count)
        lines = line.findall(shown)
        self.assertGreater(len(lines), 0, repr(shown))
        self.assertEqual(line.sub("", shown), "\r\x1b[K", "only lines, then cleared")
        self.check_figures(count, lines)

    def test_terminal_shows_nothing_of_a_short_render(self):
        score = self.write_score("short.txt", "C 4 1\n")
        code, shown, stdout = run_on_terminal([score, self.output("out.wav")], "stderr")
        self.assertEqual((code, shown), (0, ""), stdout)

    def test_forced_lines_on_a_pipe_are_plain(self):
        def timed(args):
            start = time.monotonic()
            return run_bytes(*args), time.monotonic() - start
        count, (result, seconds) = self.long_render(timed, "--progress")
        self.assertEqual(result.returncode, 0)
        self.assertIn(f": {count} notes, ", result.stdout.decode())
        stderr = result.stderr.decode()
        self.assertIsNone(re.search(r"[\x00-\x09\x0b-\x1f\x7f]", stderr), repr(stderr))
        self.assertTrue(stderr.endswith("\n"), repr(stderr))
        lines = [self.line(count, on_terminal=False).fullmatch(shown)
                 for shown in stderr.splitlines()]
        self.assertTrue(lines and all(lines), repr(stderr))
        self.check_figures(count, [line.groups() for line in lines])
        # The first after a second, then one every five, never redrawn as on a terminal.
        self.assertLessEqual(len(lines), 1 + math.ceil(seconds / 5))

    def test_pipe_gets_no_line(self):
        _, result = self.long_render(lambda args: run(*args))
        self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_a_closed_standard_stream_never_gets_the_file(self):
        # Each is taken by /dev/null, else the WAV file would be opened on its number.
        stderr_line = self.line(r"\d+", on_terminal=False).pattern
        cases = {
            0: (0, "summary", f"({stderr_line}\n)*"),
            1: (1, "", f"({stderr_line}\n)*score2wav: cannot write the summary to standard "
                       "output: Bad file descriptor\n"),
            2: (0, "summary", ""),
        }
        for (closed, (code, stdout, stderr)), jobs in itertools.product(cases.items(),
                                                                          ("-j1", "-j4")):
            with self.subTest(closed=closed, jobs=jobs):
                count, (result, opened) = self.long_render(
                    lambda args, fd=closed: self.run_watching(args, fd), "--progress", jobs)
                self.assertIn("/dev/null", opened)
                self.assertEqual([path for path in opened if path.startswith(self.outputs)],
                                 [])
                self.assertEqual(result.returncode, code, result.stderr)
                self.assertEqual(result.stdout.startswith(self.output("out.wav") + ": "),
                                 stdout == "summary", result.stdout)
                self.assertRegex(result.stderr, f"^{stderr}$")
                wav = read_bytes(self.output("out.wav"))
                data = 2 * sum(base.sample_count(8 + i // 54, 0.25) for i in range(count))
                self.assertEqual(len(wav), 44 + data)
                self.assertEqual(struct.unpack_from("<I", wav, 4)[0], len(wav) - 8)
                self.assertEqual(struct.unpack_from("<I", wav, 40)[0], data)
                self.assertNotIn(b"rendering:", wav)
                self.assertNotIn(b"notes,", wav)

    @staticmethod
    def run_watching(args, closed):
        """(the finished run, the files that descriptor `closed` was seen open on while it
        ran) of a run started with that descriptor closed."""
        child = subprocess.Popen([base.SCORE2WAV, *args], stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE, text=True,
                                 preexec_fn=lambda: os.close(closed))
        opened = set()
        while child.poll() is None:
            try:
                opened.add(os.readlink(f"/proc/{child.pid}/fd/{closed}"))
            except OSError:  # not yet taken, or the run has ended
                pass
            time.sleep(0.01)
        stdout, stderr = child.communicate()
        return subprocess.CompletedProcess(args, child.returncode, stdout, stderr), opened

    def test_quiet_prints_nothing(self):
        for options in (["--quiet"], ["--quiet", "--progress"]):
            with self.subTest(options=options):
                _, result = self.long_render(lambda args: run_on_terminal(args, "stderr"),
                                             *options)
                self.assertEqual(result, (0, "", ""))


class Summary(Workspace):
    def test_lengths_of_a_minute_or_more_are_minutes_and_seconds(self):
        # One partial renders a minute of sound fast; under a minute stays in seconds.
        cases = [
            ("A 4 2\n", [], "1 note, 0.5 s"),
            ("A 4 1\nC 4 1\n", ["--unit", "29.99"], "2 notes, 59.98 s"),
            ("A 4 1\nC 4 1\n", ["--unit", "30"], "2 notes, 1:00.00"),
            ("A 4 1\n", ["--unit", "62.5"], "1 note, 1:02.50"),
        ]
        out = self.output("out.wav")
        for text, options, summary in cases:
            with self.subTest(summary=summary):
                score = self.write_score("score.txt", text)
                result = run(score, out, "--harmonics", "1", *options)
                self.assertEqual((result.returncode, result.stdout, result.stderr),
                                 (0, f"{out}: {summary}\n", ""))

    def test_summary_that_cannot_be_written_is_a_failure(self):
        score = self.write_score("a.txt", "A 4 1\n")
        out = self.output("out.wav")
        cases = [
            ([score, out], 1,
             "score2wav: cannot write the summary to standard output: No space left on device\n"),
            ([score, out, "--quiet"], 0, ""),
            (["--help"], 1, "score2wav: cannot write to standard output\n"),
            (["--version"], 1, "score2wav: cannot write to standard output\n"),
        ]
        for options, code, message in cases:
            with self.subTest(options=options), open("/dev/full", "w") as full:
                result = subprocess.run([base.SCORE2WAV, *options],
                                        stdout=full, stderr=subprocess.PIPE, text=True,
                                        check=False)
                self.assertEqual((result.returncode, result.stderr), (code, message))


    def test_a_wav_file_for_a_full_standard_output_fails_with_the_reason(self):
        score = self.write_score("a.txt", "A 4 1\n")
        for jobs in ("1", "2"):
            with self.subTest(jobs=jobs), open("/dev/full", "wb") as full:
                result = subprocess.run([base.SCORE2WAV, score, "-", "--jobs", jobs],
                                        stdout=full, stderr=subprocess.PIPE, text=True,
                                        check=False)
                self.assertEqual((result.returncode, result.stderr),
                                 (1, 'score2wav: cannot write "standard output": No space left on device\n'))


class Threads(Workspace):
    """How many threads render, counted in /proc while they run, not timed: the helper
    threads of a window all live until its distinct notes are rendered."""

    @unittest.skipUnless(os.path.isdir("/proc/self/task"), "no /proc to count threads in")
    def test_threads_of_a_render(self):
        # 84 distinct notes, rendered in a second or so on one thread.
        names = ["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"]
        score = self.write_score("distinct.txt", "".join(
            f"{name} {height} 1\n" for height in range(1, 8) for name in names))
        help_text = run("--help").stdout
        default = int(re.search(r"\(default (\d+), one per core\)", help_text)[1])
        if (os.cpu_count() or 1) > 1:
            self.assertGreater(default, 1, "one thread per core")
        cases = [([], min(default, 84)), (["--jobs", "1"], 1), (["-j3"], 3), (["-j", "3"], 3)]
        # ThreadSanitizer starts a thread of its own beside the program's first.
        own = "thread" in os.environ.get("SCORETONE_SANITIZE", "")
        for options, threads in cases:
            with self.subTest(options=options):
                self.assertEqual(self.peak_threads(score, *options),
                                 threads + (own and threads > 1))

    def peak_threads(self, score, *options):
        child = subprocess.Popen([base.SCORE2WAV, score, self.output("out.wav"),
                                  "--harmonics", "100", *options],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        peak = 0
        while child.poll() is None:
            try:
                peak = max(peak, len(os.listdir(f"/proc/{child.pid}/task")))
            except FileNotFoundError:
                break
            time.sleep(0.001)
        self.assertEqual(child.returncode, 0)
        return peak


@unittest.skipIf(shutil.which("bash") is None, "bash is not installed")
class Completion(Workspace):
    """The completion function called as bash calls it, which splits "--unit=0.5" into the
    words "--unit", "=" and "0.5"; it needs none of bash-completion's helpers."""

    SCRIPT = r"""
source "$1" || exit
[[ $(complete -p score2wav) == "complete -F _score2wav score2wav" ]] || exit
# Only a completion that bash itself runs may change its options: they are printed instead.
compopt() { printf 'compopt %s\n' "$*"; }
cur=$2
shift 2
COMP_WORDS=(score2wav "$@")
COMP_CWORD=$#
_score2wav score2wav "$cur" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
"""

    def complete(self, *words):
        """The replies for the last of `words`, as a set; the options the completion asked
        bash for are kept in self.compopt."""
        cur = "" if words[-1] == "=" else words[-1]
        result = subprocess.run(["bash", "--norc", "--noprofile", "-c", self.SCRIPT, "bash",
                                 COMPLETION, cur, *words], cwd=self.folder,
                                capture_output=True, text=True, check=False)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        lines = set(result.stdout.split("\n")) - {""}
        self.compopt = {line[len("compopt "):] for line in lines if line.startswith("compopt ")}
        return {line for line in lines if not line.startswith("compopt ")}

    def test_every_option_of_the_help_is_offered(self):
        # Those that take a value with their "=".
        options = set(re.findall(r"(?<![\w-])(--?[a-z]+=?)", run("--help").stdout)) | {"--"}
        self.assertIn("-j", options)
        self.assertEqual(self.complete("-"), options)

    def test_replies(self):
        for name in ("song.txt", "other.txt", "take.wav", "notes.md"):
            self.write_score(name, "")
        cores = {str(jobs) for jobs in range(1, min(os.cpu_count() or 1, 256) + 1)}
        scores, wavs = {"out", "other.txt", "song.txt"}, {"out", "take.wav"}
        cases = [
            (["--h"], {"--harmonics=", "--help"}),
            (["--un", "0.5", ""], scores),  # a long option cut short takes its value
            (["--un", ""], set()),
            (["--j", ""], cores),
            (["--j", "=", ""], cores),
            (["--prog", ""], scores),
            ([""], scores),
            (["s"], {"song.txt"}),
            (["n"], {"notes.md"}),  # no score of that start: any file
            (["--unit", "=", "0.5", "-q", "song.txt", ""], wavs),
            (["song.txt", "-j", "4", ""], wavs),
            (["a", "=", "b.txt", ""], wavs),  # a path with "="
            (["song.txt", "take.wav", ""], set()),
            (["--", ""], scores),
            (["--", "-q", ""], wavs),  # after "--" a path
            (["--unit", ""], set()),
            (["--unit", "="], set()),
            (["--harmonics", "=", "1"], set()),
            (["--quiet", "="], set()),
            (["--jobs", ""], cores),
            (["-j", ""], cores),
            (["-qj", ""], cores),
            (["--jobs", "="], cores),
            (["--jobs", "=", "1"], {jobs for jobs in cores if jobs.startswith("1")}),
        ]
        for words, replies in cases:
            with self.subTest(words=words):
                self.assertEqual(self.complete(*words), replies)

    def test_no_space_after_an_option_that_waits_for_its_value(self):
        cases = [("--u", {"--unit="}, True), ("--jo", {"--jobs="}, True),
                 ("--q", {"--quiet"}, False), ("--h", {"--harmonics=", "--help"}, False)]
        for word, replies, no_space in cases:
            with self.subTest(word=word):
                self.assertEqual(self.complete(word), replies)
                self.assertEqual("-o nospace" in self.compopt, no_space)


class Installed(unittest.TestCase):
    def test_version(self):
        result = run("--version")
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (0, f"score2wav {VERSION}\n", ""))

    def test_manual_page_and_readme_state_the_settings_as_help_does(self):
        # --help prints the library's own defaults and limits; the page and the README are
        # written by hand.
        help_text = run("--help").stdout
        unit = re.search(r"--unit=SECONDS .*\(default ([^)]+)\)", help_text).group(1)
        most, harmonics = re.search(r"--harmonics=N .* 1 to (\d+) \(default (\d+)\)",
                                    help_text).groups()
        jobs = re.search(r"--jobs=N .* 1 to (\d+) ", help_text).group(1)
        with open(MANUAL_PAGE, encoding="utf-8") as page:
            manual = page.read()
        self.assertIn(f"a finite number above 0 (default {unit}).", manual)
        self.assertIn(f"Partials summed for every note, 1 to {most} (default {harmonics}).",
                      manual)
        self.assertIn(f"Threads that render notes, 1 to {jobs} (default one per core).", manual)
        with open(README, encoding="utf-8") as readme:
            shown = " ".join(readme.read().split())
        self.assertIn(f"`--unit` seconds (default {unit})", shown)
        self.assertIn(f"partials (1 to {most}, default {harmonics})", shown)

    @unittest.skipIf(shutil.which("groff") is None, "groff is not installed")
    def test_manual_page_is_clean_under_groff(self):
        result = subprocess.run(["groff", "-man", "-ww", "-z", MANUAL_PAGE],
                                capture_output=True, text=True, check=False)
        self.assertEqual((result.returncode, result.stderr), (0, ""))


if __name__ == "__main__":
    base.SCORE2WAV, MANUAL_PAGE, README, COMPLETION, VERSION = sys.argv[1:6]
    unittest.main(argv=[sys.argv[0], *sys.argv[6:]])
