"""End-to-end tests of score2wav where it waits or leaves names behind: a FIFO with no
peer, as the score or as the output, ended by a signal; and a file system without unnamed
files (as NFS and FUSE), where a failed or stopped render leaves no hidden temporary.

Usage: score2wav_waiting_test.py SCORE2WAV NO_UNNAMED_FILES_LIBRARY [unittest arguments...]
"""

import os
import resource
import signal
import subprocess
import sys
import time
import unittest

import score2wav_test as base
from score2wav_test import Workspace
from score2wav_tool_test import read_bytes

NO_UNNAMED_FILES = ""

# Notes of 2 s at 1000 partials: long enough to be stopped midway on any machine.
LONG_SCORE = "".join(f"{name} 4 8\n" for name in "CDEFGA" * 40)


def limit_file_size():
    resource.setrlimit(resource.RLIMIT_FSIZE, (10240, 10240))


class FifosUnderSignals(Workspace):
    def test_a_fifo_with_no_peer_is_left_at_sigint(self):
        score = self.write_score("a.txt", "A 4 1\n")
        fifo = os.path.join(self.folder, "score.fifo")
        os.mkfifo(fifo)
        out_fifo = self.output("out.fifo")
        os.mkfifo(out_fifo)
        cases = [("score", fifo, self.output("out.wav")), ("output", score, out_fifo)]
        for (what, score_path, out), jobs in [(c, j) for c in cases for j in ("1", "4")]:
            with self.subTest(fifo=what, jobs=jobs):
                child = subprocess.Popen([base.SCORE2WAV, score_path, out, "--jobs", jobs],
                                         stderr=subprocess.PIPE, text=True)
                time.sleep(0.3)
                child.send_signal(signal.SIGINT)
                try:
                    returncode = child.wait(timeout=5)
                finally:
                    child.kill()
                    _, stderr = child.communicate()
                self.assertEqual((returncode, stderr), (-signal.SIGINT, ""))
                self.assertEqual(os.listdir(self.outputs), ["out.fifo"])


class WithoutUnnamedFiles(Workspace):
    def setUp(self):
        super().setUp()
        self.environment = dict(os.environ, LD_PRELOAD=NO_UNNAMED_FILES)
        # A sanitized score2wav takes the library after its own runtime.
        self.environment["ASAN_OPTIONS"] = ":".join(
            filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        self.out = self.output("out.wav")
        with open(self.out, "wb") as old:
            old.write(b"previous render")

    def start(self, score_text, jobs, **kwargs):
        score = self.write_score("score.txt", score_text)
        child = subprocess.Popen([base.SCORE2WAV, score, self.out, "--harmonics", "1000",
                                  "--jobs", jobs], env=self.environment,
                                 stderr=subprocess.PIPE, text=True, **kwargs)
        self.addCleanup(child.communicate)
        self.addCleanup(child.kill)
        return child

    def assert_only_the_output(self, contents):
        self.assertEqual(os.listdir(self.outputs), ["out.wav"])
        self.assertEqual(read_bytes(self.out), contents)

    def test_a_render_replaces_the_file(self):
        for jobs in ("1", "4"):
            with self.subTest(jobs=jobs):
                child = self.start("A 4 1\n", jobs)
                self.assertEqual(child.wait(timeout=60), 0)
                self.assertTrue(read_bytes(self.out).startswith(b"RIFF"))
                self.assertEqual(os.listdir(self.outputs), ["out.wav"])

    def test_no_temporary_is_left_by_a_file_size_limit_or_a_signal(self):
        for jobs in ("1", "4"):
            with self.subTest(ending="file-size limit", jobs=jobs):
                child = self.start("A 4 1\n" * 20, jobs, preexec_fn=limit_file_size)
                self.assertEqual(child.wait(timeout=60), 1)
                self.assert_only_the_output(b"previous render")
            with self.subTest(ending="SIGTERM", jobs=jobs):
                child = self.start(LONG_SCORE, jobs)
                # The temporary has a name from the start here: its private folder appears
                # once the score is read and checked, which a sanitized build takes longer to.
                deadline = time.monotonic() + 20
                while len(os.listdir(self.outputs)) < 2 and time.monotonic() < deadline:
                    time.sleep(0.05)
                self.assertEqual(len(os.listdir(self.outputs)), 2)
                child.send_signal(signal.SIGTERM)
                self.assertEqual(child.wait(timeout=30), -signal.SIGTERM)
                self.assert_only_the_output(b"previous render")


if __name__ == "__main__":
    base.SCORE2WAV, NO_UNNAMED_FILES = sys.argv[1:3]
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]])
