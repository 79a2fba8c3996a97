"""End-to-end tests of score2wav against hostile surroundings: odd scores and outputs,
signals, file-size limits, non-blocking descriptors, another user racing for its files,
and text from the score that a terminal would act on.

Usage: score2wav_hostile_test.py SCORE2WAV [unittest arguments...]
"""

import fcntl
import itertools
import os
import pwd
import resource
import signal
import stat
import subprocess
import sys
import threading
import time
import unittest

import score2wav_test as base
from score2wav_test import Workspace, run
from score2wav_tool_test import TwoNotes, read_bytes, run_bytes, run_on_terminal

# Notes of 2 s at 1000 partials on one thread: a render that lasts long enough to be
# interrupted, whatever the machine.
LONG_SCORE = "".join(f"{name} 4 8\n" for name in "CDEFGA" * 40)
LONG_OPTIONS = ["--jobs", "1", "--harmonics", "1000"]


def usable_by_everybody(path):
    """True when every folder on the way to `path` and the file itself may be run by any user."""
    path = os.path.realpath(path)
    while path != "/":
        if not os.stat(path).st_mode & stat.S_IXOTH:
            return False
        path = os.path.dirname(path)
    return True


def limit_file_size(kib):
    def limit():
        resource.setrlimit(resource.RLIMIT_FSIZE, (kib * 1024, kib * 1024))
    return limit


class OddScoresAndOutputs(TwoNotes):
    def test_a_fifo_as_score_is_read_once_and_names_the_line(self):
        fifo = os.path.join(self.folder, "score.fifo")
        os.mkfifo(fifo)
        child = subprocess.Popen([base.SCORE2WAV, fifo, self.output("f.wav")],
                                 stderr=subprocess.PIPE, text=True)
        with open(fifo, "w", encoding="ascii") as writer:
            writer.write("C 4 1\n\nD 4 100000000\n")
        _, stderr = child.communicate(timeout=30)
        self.assertEqual((child.returncode, stderr),
                         (1, f"score2wav: {fifo}: Line 3: duration 100000000 gives no valid "
                             "sample count\n"))

    def test_a_path_to_standard_output_is_written_as_dash(self):
        log = os.path.join(self.folder, "app.log")
        with open(log, "wb") as file:
            file.write(b"earlier entries\n")
        for path in ("/dev/stdout", "/proc/self/fd/1", log):
            with self.subTest(path=path), open(log, "ab") as appended:
                before = read_bytes(log)
                result = subprocess.run([base.SCORE2WAV, self.score, path], stdout=appended,
                                        stderr=subprocess.PIPE, check=False)
                self.assertEqual((result.returncode, result.stderr),
                                 (0, b"standard output: 2 notes, 0.75 s\n"))
                self.assertEqual(read_bytes(log), before + self.good)
        piped = run_bytes(self.score, "/dev/stdout")
        self.assertEqual((piped.returncode, piped.stdout), (0, self.good))
        code, shown, _ = run_on_terminal([self.score, "/dev/stdout"], "stdout")
        self.assertEqual((code, shown), (2, ""))

    def test_a_dangling_link_is_replaced_like_a_link_that_resolves(self):
        link = self.output("dangling.wav")
        os.symlink("new.wav", link)
        cut_short = subprocess.run([base.SCORE2WAV, self.score, link], capture_output=True,
                                   preexec_fn=limit_file_size(20), check=False)
        self.assertEqual(cut_short.returncode, 1)
        self.assertEqual(sorted(os.listdir(self.outputs)), ["dangling.wav", "out.wav"])
        self.assertEqual(run(self.score, link).returncode, 0)
        self.assertEqual(os.readlink(link), "new.wav")
        self.assertEqual(read_bytes(self.output("new.wav")), self.good)

    def test_no_file_size_limit_applies_to_standard_streams(self):
        large_score = b"#" * 200_000 + b"\n" + read_bytes(self.score)
        for args, given in (([self.score, "-"], None), (["-", "-"], large_score)):
            with self.subTest(args=args):
                result = subprocess.run([base.SCORE2WAV, *args], input=given,
                                        capture_output=True, preexec_fn=limit_file_size(10),
                                        check=False)
                self.assertEqual((result.returncode, result.stdout), (0, self.good),
                                 result.stderr)

    def test_non_blocking_standard_streams_are_waited_on(self):
        long_score = self.write_score("long.txt", "A 4 40\n")  # 441,044 bytes of WAV
        expected = run_bytes(long_score, "-").stdout
        text = read_bytes(long_score)
        score_read, score_write = os.pipe()
        wav_read, wav_write = os.pipe()
        for end in (score_read, wav_write):
            fcntl.fcntl(end, fcntl.F_SETFL, fcntl.fcntl(end, fcntl.F_GETFL) | os.O_NONBLOCK)
        child = subprocess.Popen([base.SCORE2WAV, "-", "-"], stdin=score_read,
                                 stdout=wav_write, stderr=subprocess.PIPE)
        os.close(score_read)
        os.close(wav_write)
        time.sleep(0.3)  # a slow writer of the score
        os.write(score_write, text)
        os.close(score_write)
        received = b""
        while chunk := os.read(wav_read, 4096):  # and a slow reader of the WAV
            received += chunk
            time.sleep(0.001)
        os.close(wav_read)
        self.assertEqual(child.wait(), 0, child.stderr.read())
        child.stderr.close()
        self.assertEqual(received, expected)


class Signals(Workspace):
    def test_no_temporary_survives_an_ending_signal(self):
        score = self.write_score("long.txt", LONG_SCORE)
        out = self.output("out.wav")
        with open(out, "wb") as old:
            old.write(b"previous render")
        for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=number.name):
                child = subprocess.Popen([base.SCORE2WAV, score, out, *LONG_OPTIONS],
                                         stderr=subprocess.DEVNULL)
                time.sleep(0.5)
                child.send_signal(number)
                self.assertEqual(child.wait(timeout=30), -number)
                self.assertEqual(os.listdir(self.outputs), ["out.wav"])
                self.assertEqual(read_bytes(out), b"previous render")

    def test_a_hangup_ignored_from_the_start_lets_the_render_finish(self):
        # As under nohup: the signal stays ignored, and the file is written whole.
        score = self.write_score("six.txt", "".join(f"{name} 4 8\n" for name in "CDEFGA"))
        options = ["--harmonics", "500"]
        reference = self.output("reference.wav")
        self.assertEqual(run(score, reference, *options).returncode, 0)
        out = self.output("out.wav")
        for jobs in ("1", "2"):
            with self.subTest(jobs=jobs):
                child = subprocess.Popen(
                    [base.SCORE2WAV, score, out, *options, "--jobs", jobs],
                    stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                    preexec_fn=lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN))
                time.sleep(0.3)
                self.assertIsNone(child.poll(), "the render is still running")
                child.send_signal(signal.SIGHUP)
                _, stderr = child.communicate(timeout=60)
                self.assertEqual((child.returncode, stderr), (0, b""))
                self.assertEqual(read_bytes(out), read_bytes(reference))
                os.remove(out)


@unittest.skipUnless(os.geteuid() == 0, "needs root to run the other user as nobody")
class AnotherUser(Workspace):
    def test_a_swapped_temporary_never_redirects_the_write(self):
        """In a folder that everybody may write, nobody replaces every hidden file there
        with a link to root's own file while root renders into the folder: root's file
        stays as it was."""
        os.chmod(self.folder, 0o755)
        shared = os.path.join(self.folder, "shared")
        os.mkdir(shared)
        os.chmod(shared, 0o777)  # no sticky bit
        victim = os.path.join(self.folder, "root_only")
        with open(victim, "wb") as file:
            file.write(b"root's own data")
        score = self.write_score("long.txt", "".join(f"{n} 4 1\n" for n in "CDEFGAB" * 30))
        swapper = (
            "import os, sys, time\n"
            "folder, victim = sys.argv[1:3]\n"
            "end = time.monotonic() + float(sys.argv[3])\n"
            "while time.monotonic() < end:\n"
            "    for name in os.listdir(folder):\n"
            "        if name.startswith('.'):\n"
            "            path = os.path.join(folder, name)\n"
            "            try:\n"
            "                os.rename(path, path + '~')\n"
            "                os.symlink(victim, path)\n"
            "            except OSError:\n"
            "                pass\n")
        nobody = pwd.getpwnam("nobody")
        python = next((path for path in (sys.executable, "/usr/bin/python3")
                       if usable_by_everybody(path)), None)
        if python is None:
            self.skipTest("no Python interpreter that nobody may run")

        def become_nobody():
            os.setgid(nobody.pw_gid)
            os.setuid(nobody.pw_uid)
        attacker = subprocess.Popen([python, "-c", swapper, shared, victim, "5"],
                                    preexec_fn=become_nobody)
        try:
            for jobs in ("1", "4"):
                result = run(score, os.path.join(shared, "out.wav"), "--jobs", jobs)
                self.assertIn(result.returncode, (0, 1), result.stderr)
        finally:
            attacker.kill()
            attacker.wait()
        self.assertEqual(read_bytes(victim), b"root's own data")
        self.assertEqual(stat.S_IMODE(os.stat(victim).st_mode), 0o644)

    def test_a_link_that_nobody_left_in_a_shared_folder_is_not_followed(self):
        os.chmod(self.folder, 0o755)
        shared = os.path.join(self.folder, "shared")
        os.mkdir(shared)
        os.chmod(shared, 0o777)
        victim = os.path.join(self.folder, "root_only")
        with open(victim, "wb") as file:
            file.write(b"root's own data")
        out = os.path.join(shared, "out.wav")
        os.symlink(victim, out)
        nobody = pwd.getpwnam("nobody")
        os.lchown(out, nobody.pw_uid, nobody.pw_gid)
        score = self.write_score("a.txt", "A 4 1\n")
        self.assertEqual(run(score, out).returncode, 0)
        self.assertEqual(read_bytes(victim), b"root's own data")
        self.assertTrue(stat.S_ISREG(os.lstat(out).st_mode))


class OwnScore(Workspace):
    def test_the_score_is_never_its_own_output(self):
        score_text = "A 4 1\nC 4 2\n"
        self.write_score("song.txt", score_text)
        os.mkdir(os.path.join(self.folder, "sub"))
        os.symlink("song.txt", os.path.join(self.folder, "link.txt"))
        os.link(os.path.join(self.folder, "song.txt"), os.path.join(self.folder, "hard.txt"))
        names = ["song.txt", "./song.txt", "sub/../song.txt",
                 os.path.join(self.folder, "song.txt"), "link.txt", "hard.txt"]
        for name, jobs in itertools.product(names, ["1", "4"]):
            with self.subTest(name=name, jobs=jobs):
                result = run("song.txt", name, "--jobs", jobs, cwd=self.folder)
                self.assertEqual((result.returncode, result.stderr),
                                 (1, f'score2wav: will not write the WAV file "{name}" over '
                                     'its own score "song.txt"\n'))
                self.assertEqual(read_bytes(os.path.join(self.folder, "song.txt")),
                                 score_text.encode())

    def test_standard_input_or_output_open_on_the_score(self):
        score_text = "A 4 1\nC 4 2\n"
        score = self.write_score("song.txt", score_text)
        cases = [
            (["-", "song.txt"], "r",
             'will not write the WAV file "song.txt" over its own score on standard input'),
            (["song.txt", "-"], "a",
             'will not write the WAV file to standard output over its own score "song.txt"'),
            (["-", "/dev/stdout"], "r+",
             'will not write the WAV file "/dev/stdout" over its own score on standard input'),
        ]
        for args, mode, message in cases:
            with self.subTest(args=args), open(score, mode + "b") as stream:
                streams = {"stdin": stream} if mode == "r" else {"stdout": stream}
                if mode == "r+":
                    streams["stdin"] = stream
                result = subprocess.run([base.SCORE2WAV, *args], cwd=self.folder, stderr=subprocess.PIPE,
                                        text=True, **streams)
                self.assertEqual((result.returncode, result.stderr), (1, f"score2wav: {message}\n"))
                self.assertEqual(read_bytes(score), score_text.encode())
        # A score from standard input goes where it is told, over another copy of itself too.
        copy = self.write_score("copy.txt", score_text)
        with open(copy, "rb") as stream:
            result = run("-", "song.txt", "--to", "wav", "--quiet", stdin=stream,
                         cwd=self.folder)
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(read_bytes(score)[:4], b"RIFF")
        # A score that is no regular file is never its own output.
        result = run("/dev/null", "/dev/null", "--quiet")
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_the_same_file_is_device_and_inode(self):
        # Two fresh tmpfs mounts: their first files share an inode number.
        mounts = [os.path.join(self.folder, name) for name in ("one", "two")]
        for mount in mounts:
            os.mkdir(mount)
            if subprocess.run(["mount", "-t", "tmpfs", "none", mount],
                              stderr=subprocess.DEVNULL).returncode != 0:
                self.skipTest("needs to mount tmpfs (root)")
            self.addCleanup(subprocess.run, ["umount", mount])
        # Made in turn on each: song.txt and out.wav share one number, log and other.wav the next.
        score, log = (os.path.join(mounts[0], name) for name in ("song.txt", "log"))
        output, other = (os.path.join(mounts[1], name) for name in ("out.wav", "other.wav"))
        for path in (score, log, output, other):
            open(path, "wb").close()
        with open(score, "w") as file:
            file.write("A 4 1\n")
        self.assertEqual([os.stat(path).st_ino for path in (score, log)],
                         [os.stat(path).st_ino for path in (output, other)])
        result = run(score, output, "--quiet")
        self.assertEqual((result.returncode, result.stderr), (0, ""))
        self.assertEqual(read_bytes(output)[:4], b"RIFF")
        with open(log, "wb") as stream:
            result = subprocess.run([base.SCORE2WAV, score, other], stdout=stream,
                                    stderr=subprocess.PIPE)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertEqual(read_bytes(log), f"{other}: 1 note, 0.25 s\n".encode())
        self.assertEqual(read_bytes(other)[:4], b"RIFF")


class QuotedText(Workspace):
    def test_text_from_the_score_is_cut_and_escaped(self):
        head = 'score2wav: {}: Line 2: '
        cases = [
            (b"C 4 1\n" + b"x" * 1_000_000 + b"\n",
             'expected "<note> <height> <duration>", got: "' + "x" * 80 + '..."'),
            (b"C 4 1\n\x1b[2JC 4 1\n", 'unknown note "\\x1B[2JC"'),
            (b"C 4 1\nC\x00 4 1\n", 'unknown note "C\\x00"'),
            (b"C 4 1\nC\x00D 4 1\n", 'unknown note "C\\x00D"'),
            (b"C 4 1\n\xef\xbb\xbfC 4 1\n", 'unknown note "\\xEF\\xBB\\xBFC"'),
            (b"C 4 1\nC\xe9 4 1\n", 'unknown note "C\\xE9"'),
            (b"C 4 1\nC\xc3\xa9 4 1\n", 'unknown note "C\u00e9"'),
        ]
        for text, reason in cases:
            with self.subTest(reason=reason):
                score = os.path.join(self.folder, "bad.txt")
                with open(score, "wb") as file:
                    file.write(text)
                result = run_bytes(score, self.output("out.wav"))
                self.assertEqual((result.returncode, result.stderr.decode()),
                                 (1, head.format(score) + reason + "\n"))


if __name__ == "__main__":
    base.SCORE2WAV = sys.argv[1]
    unittest.main(argv=[sys.argv[0], *sys.argv[2:]])
