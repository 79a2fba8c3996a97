"""End-to-end tests of score2wav: real scores through the real program, WAV files read back.

Usage: score2wav_test.py SCORE2WAV SCORES_DIR [unittest arguments...]
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import unittest
import wave

SCORE2WAV = ""
SCORES_DIR = ""

SAMPLE_RATE = 44100
FADE_LENGTH = 220
SEMITONES = {
    b"C": 0, b"C#": 1, b"Db": 1, b"D": 2, b"D#": 3, b"Eb": 3, b"E": 4, b"Fb": 4,
    b"F": 5, b"F#": 6, b"Gb": 6, b"G": 7, b"G#": 8, b"Ab": 8, b"A": 9,
    b"A#": 10, b"Bb": 10, b"B": 11, b"Cb": 11,
}
SHARPS = {b"C#", b"D#", b"F#", b"G#", b"A#"}


def read_notes(path):
    """The (semitone, height, duration) of every note line of a well-formed score."""
    notes = []
    with open(path, "rb") as score:
        for line in score.read().split(b"\n"):
            words = line.split()
            # The "#" of a leading sharp name belongs to the name, not to a comment.
            name_end = line.find(words[0]) + len(words[0]) if words and words[0] in SHARPS else 0
            comment = line.find(b"#", name_end)
            fields = (line if comment < 0 else line[:comment]).split()
            if fields:
                notes.append((SEMITONES[fields[0]], int(fields[1]), int(fields[2])))
    return notes


def float32(value):
    return struct.unpack("f", struct.pack("f", value))[0]


def sample_count(duration, unit):
    """Samples of one note: the seconds and their product with the rate, both in float32."""
    seconds = float32(float32(duration) * float32(unit))
    return int(float32(seconds * float32(SAMPLE_RATE)))


def frequency(semitone, height):
    return 440.0 * 2.0 ** ((height - 4) + (semitone - 9) / 12)


def goertzel_power(samples, freq):
    coefficient = 2.0 * math.cos(2.0 * math.pi * freq / SAMPLE_RATE)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + coefficient * s1 - s2, s1
    return s1 * s1 + s2 * s2 - coefficient * s1 * s2


def hann(samples):
    return [x * (0.5 - 0.5 * math.cos(2.0 * math.pi * i / len(samples)))
            for i, x in enumerate(samples)]


def fundamental(windowed, expected):
    """The strongest frequency from 0.4 to 1.5 times `expected`, on a quarter-tone grid and
    then in 0.1 % steps around its best point. Partial h has amplitude 1/h, so of a right
    note only the fundamental lies in that range, and of a note an octave or more off a
    stronger partial or none."""
    coarse = [expected * 2.0 ** (k / 24) for k in range(-31, 15)]
    best = max(coarse, key=lambda f: goertzel_power(windowed, f))
    fine = [best * (1.0 + k / 1000) for k in range(-15, 16)]
    return max(fine, key=lambda f: goertzel_power(windowed, f))


def run(*args, **kwargs):
    return subprocess.run([SCORE2WAV, *args], capture_output=True, text=True, check=False,
                          **kwargs)


class Workspace(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        # Scores go to the top folder, renders to an "out" folder of their own.
        self.folder = folder.name
        self.outputs = os.path.join(self.folder, "out")
        os.mkdir(self.outputs)

    def output(self, name):
        return os.path.join(self.outputs, name)

    def write_score(self, name, text):
        path = os.path.join(self.folder, name)
        with open(path, "w", encoding="ascii", newline="") as score:
            score.write(text)
        return path


class SampleScores(Workspace):
    def render(self, score, *options):
        out = self.output(os.path.basename(score) + ".wav")
        result = run(score, out, *options)
        self.assertEqual((result.returncode, result.stderr), (0, ""), score)
        return out, result.stdout

    def check_wav(self, score, unit, harmonics, *options):
        notes = read_notes(score)
        out, stdout = self.render(score, *options)

        with open(out, "rb") as wav_file:
            format_tag, = struct.unpack_from("<H", wav_file.read(44), 20)
        self.assertEqual(format_tag, 1, "integer PCM")
        with wave.open(out, "rb") as wav:
            self.assertEqual((wav.getnchannels(), wav.getsampwidth(), wav.getframerate()),
                             (1, 2, SAMPLE_RATE))
            frames = wav.readframes(wav.getnframes())
        samples = [value for value, in struct.iter_unpack("<h", frames)]

        counts = [sample_count(duration, unit) for _, _, duration in notes]
        self.assertEqual(len(samples), sum(counts))

        summary = f"{out}: {len(notes)} notes, "
        self.assertTrue(stdout.startswith(summary) and stdout.endswith(" s\n"), stdout)
        self.assertAlmostEqual(float(stdout[len(summary):-3]), len(samples) / SAMPLE_RATE,
                               places=4)

        start = 0
        for index, ((semitone, height, _), count) in enumerate(zip(notes, counts)):
            span = samples[start:start + count]
            # Every note begins at phase 0, so its first sample is exactly 0.
            self.assertEqual(span[0], 0, f"note {index} starts at sample {start}")
            expected = frequency(semitone, height)
            middle = (count - FADE_LENGTH) // 2
            windowed = hann(span[max(0, middle - 1024):middle + 1024])
            found = fundamental(windowed, expected)
            where = f"note {index} at sample {start}"
            self.assertLess(abs(found / expected - 1.0), 0.01,
                            f"{where}: {found:.2f} Hz, expected {expected:.2f} Hz")
            # Partial 2 has half the amplitude of the fundamental, when it is there.
            second = goertzel_power(windowed, 2.0 * found) / goertzel_power(windowed, found)
            self.assertAlmostEqual(second, 0.25 if harmonics > 1 else 0.0, delta=0.05, msg=where)
            start += count

    def test_every_sample_score_with_default_options(self):
        scores = sorted(name for name in os.listdir(SCORES_DIR) if name.endswith(".txt"))
        self.assertGreaterEqual(len(scores), 3)
        for name in scores:
            with self.subTest(score=name):
                self.check_wav(os.path.join(SCORES_DIR, name), 0.25, 8)

    def test_unit_and_harmonics_options(self):
        # A unit of 0.15 tells single precision from double: durations 3 and 6 give one
        # sample more than a count taken all in double, and 7 one sample less when the unit
        # is read and multiplied in double and only the seconds are rounded to float.
        names = ["C", "D#", "Gb", "A", "Bb", "Cb", "Fb", "G#"]
        score = self.write_score("durations.txt", "".join(
            f"{name} {3 + duration % 3} {duration}\n" for duration, name in enumerate(names, 1)))
        self.check_wav(score, 0.15, 1, "--unit", "0.15", "--harmonics", "1")

    def test_crlf_score_renders_like_its_lf_copy(self):
        crlf = os.path.join(SCORES_DIR, "twinkle_crlf.txt")
        with open(crlf, "rb") as score:
            text = score.read()
        self.assertIn(b"\r\n", text)
        lf = self.write_score("twinkle_lf.txt", text.replace(b"\r\n", b"\n").decode("ascii"))
        renders = []
        for score in (crlf, lf):
            out, _ = self.render(score)
            with open(out, "rb") as wav_file:
                renders.append(wav_file.read())
        self.assertEqual(renders[0], renders[1])

    def test_score_without_notes_gives_an_empty_wav(self):
        score = self.write_score("empty.txt", "# nothing to play\n\n")
        out = self.output("empty.wav")
        result = run(score, out)
        self.assertEqual((result.returncode, result.stdout, result.stderr),
                         (0, f"{out}: 0 notes, 0 s\n", f"score2wav: warning: {score}: no notes\n"))
        with wave.open(out, "rb") as wav:
            self.assertEqual(wav.getnframes(), 0)


class Jobs(Workspace):
    """Any number of jobs writes the very bytes of --jobs 1, which renders note by note."""

    JOB_COUNTS = ["2", "4", "16", "256"]

    def run_all(self, score, *options):
        """(exit code, stdout, stderr, WAV bytes or None) of every job count, and none."""
        results = {}
        for jobs in ["1", *self.JOB_COUNTS, None]:
            out = self.output(f"jobs_{jobs}.wav")
            result = run(score, out, *options, *(["--jobs", jobs] if jobs else []))
            wav = None
            if os.path.exists(out):
                with open(out, "rb") as wav_file:
                    wav = wav_file.read()
                os.remove(out)
            stdout = result.stdout.replace(out, "OUT")
            results[jobs or "default"] = (result.returncode, stdout, result.stderr, wav)
        return results

    def check_same_as_one_job(self, score, *options):
        results = self.run_all(score, *options)
        one = results.pop("1")
        for jobs, result in results.items():
            with self.subTest(jobs=jobs):
                self.assertEqual(result[:3], one[:3])
                self.assertTrue(result[3] == one[3], "WAV bytes differ from --jobs 1")
        return one

    def generated_score(self, name, failing=()):
        """600 notes, some 300 of them distinct, so that --jobs 4 and 16 render in several
        windows: 400 drawn at random (a few alike, some alike under another name of the
        same pitch class), then 200 that recur, from far back or straight after themselves.
        Notes numbered in `failing` get a duration too long for any sample count."""
        names = [b.decode() for b in SEMITONES]
        rng = random.Random(6)
        lines = []
        for index in range(600):
            if index < 400:
                note = (rng.choice(names), rng.randrange(9), rng.randrange(1, 9))
            elif index % 4:
                note = lines[rng.randrange(index // 2)]
            else:
                note = lines[-1]
            lines.append(note)
        for index in failing:
            lines[index] = (lines[index][0], lines[index][1], 100000000)
        return self.write_score(name, "".join("%s %d %d\n" % note for note in lines))

    def test_sample_scores(self):
        for name in sorted(os.listdir(SCORES_DIR)):
            if name.endswith(".txt"):
                with self.subTest(score=name):
                    code, _, _, wav = self.check_same_as_one_job(os.path.join(SCORES_DIR, name))
                    self.assertEqual(code, 0)
                    self.assertIsNotNone(wav)

    def test_generated_score(self):
        score = self.generated_score("generated.txt")
        code, stdout, _, _ = self.check_same_as_one_job(score, "--unit", "0.01")
        self.assertEqual((code, stdout[:16]), (0, "OUT: 600 notes, "))

    def test_generated_score_with_one_harmonic(self):
        score = self.generated_score("generated.txt")
        self.check_same_as_one_job(score, "--unit", "0.003", "--harmonics", "1")

    def test_failing_note_fails_as_with_one_job(self):
        # A failing first note, and failing notes in a late window behind good ones.
        for failing in [(0,), (450,), (450, 451, 599)]:
            with self.subTest(failing=failing):
                score = self.generated_score("failing.txt", failing)
                code, stdout, stderr, wav = self.check_same_as_one_job(score, "--unit", "0.01")
                self.assertEqual((code, stdout, wav), (1, "", None))
                # Refused before rendering, by the first such note's line.
                self.assertEqual(stderr, f"score2wav: {score}: Line {failing[0] + 1}: duration 100000000 "
                                         "gives no valid sample count\n")
        self.assertEqual(os.listdir(self.outputs), [])

    def test_score_error_fails_as_with_one_job(self):
        score = self.write_score("bad.txt", "C 4 1\nC 4 1\nH 4 1\n")
        code, _, stderr, wav = self.check_same_as_one_job(score)
        self.assertEqual((code, stderr, wav), (1, f'score2wav: {score}: Line 3: unknown note "H"\n', None))


USAGE = "usage: score2wav [OPTION]... SCORE OUT.wav"
TRY_HELP = "Try 'score2wav --help'.\n"


class OptionForms(Workspace):
    """Every way of giving an option does what its long form does."""

    def setUp(self):
        super().setUp()
        self.score = self.write_score("two.txt", "A 4 1\nC# 5 2\n")

    def result(self, args, cwd=None):
        """(exit code, stdout, stderr, WAV bytes) of a render to out.wav."""
        out = self.output("out.wav")
        result = run(*[out if arg == "OUT" else arg for arg in args], cwd=cwd)
        wav = None
        if os.path.exists(out):
            with open(out, "rb") as wav_file:
                wav = wav_file.read()
            os.remove(out)
        return result.returncode, result.stdout.replace(out, "OUT"), result.stderr, wav

    def test_forms_match_the_long_form(self):
        score = self.score
        cases = [
            # Options before, between and after the paths.
            (["--unit=0.5", score, "OUT"], [score, "OUT", "--unit", "0.5"]),
            ([score, "--harmonics=1", "OUT"], [score, "OUT", "--harmonics", "1"]),
            ([score, "OUT", "-j", "4"], [score, "OUT", "--jobs", "4"]),
            ([score, "OUT", "-j4"], [score, "OUT", "--jobs", "4"]),
            ([score, "OUT", "-q"], [score, "OUT", "--quiet"]),
            (["-qj4", "--unit=0.5", score, "OUT"],
             [score, "OUT", "--quiet", "--jobs", "4", "--unit", "0.5"]),
            (["--unit=0.5", "--", score, "OUT"], [score, "OUT", "--unit", "0.5"]),
            # A long option cut to a start that no other has.
            (["--un=0.5", score, "OUT"], [score, "OUT", "--unit", "0.5"]),
            ([score, "OUT", "--harm", "1", "--j=4"],
             [score, "OUT", "--harmonics", "1", "--jobs", "4"]),
            ([score, "OUT", "--qu", "--prog"], [score, "OUT", "--quiet", "--progress"]),
        ]
        for form, long_form in cases:
            with self.subTest(form=form):
                expected = self.result(long_form)
                self.assertEqual(expected[0], 0)
                self.assertEqual(self.result(form), expected)

    def test_double_dash_lets_a_path_begin_with_a_dash(self):
        os.rename(self.score, os.path.join(self.folder, "-x.txt"))
        reference = self.result([os.path.join(self.folder, "-x.txt"), "OUT"])
        self.assertEqual(reference[0], 0)
        code, stdout, stderr, _ = self.result(["--", "-x.txt", "-y.wav"], cwd=self.folder)
        self.assertEqual((code, stdout, stderr), (0, "-y.wav: 2 notes, 0.75 s\n", ""))
        with open(os.path.join(self.folder, "-y.wav"), "rb") as wav_file:
            self.assertEqual(wav_file.read(), reference[3])
        self.assertEqual(self.result(["-x.txt", "OUT"], cwd=self.folder)[:3],
                         (2, "", 'score2wav: unknown option "-x"\n'
                                 'To name the file "-x.txt", write "./-x.txt" or put "--" '
                                 'before it.\n' + TRY_HELP))
        self.assertEqual(self.result(["./-x.txt", "OUT"], cwd=self.folder), reference)

    def test_only_an_unknown_option_that_looks_like_a_path_gets_the_hint(self):
        self.write_score("-take", "")
        cases = [
            (["-x.txt"], '"-x"', True),
            (["-q.wav"], '"-."', True),
            (["--notes/a.txt"], '"--notes/a.txt"', True),
            (["-take"], '"-t"', True),      # names a file
            (["-x"], '"-x"', False),
            (["--unti=0.5"], '"--unti=0.5"', False),  # a number, not a name with a "."
        ]
        for args, option, hinted in cases:
            with self.subTest(args=args):
                code, _, stderr, _ = self.result([self.score, "OUT", *args], cwd=self.folder)
                hint = (f'To name the file "{args[0]}", write "./{args[0]}" or put "--" '
                        "before it.\n")
                self.assertEqual((code, stderr), (2, f"score2wav: unknown option {option}\n" +
                                                  (hint if hinted else "") + TRY_HELP))


class BadInvocations(Workspace):
    def setUp(self):
        super().setUp()
        self.good = self.write_score("good.txt", "A 4 1\n")
        self.out = self.output("out.wav")

    def check_failure(self, args, code, message):
        result = run(*args)
        self.assertEqual(result.returncode, code, result.stderr)
        self.assertEqual(result.stdout, "")
        self.assertTrue(result.stderr.startswith(message), result.stderr)
        self.assertEqual(os.listdir(self.outputs), [], "nothing is written")
        return result.stderr

    def test_usage_errors(self):
        good, out = self.good, self.out
        cases = [
            ([], "missing the score and the output path"),
            ([good], "missing the output path"),
            ([good, "--unit", "0.5"], "missing the output path"),
            ([good, out, "extra"], 'unexpected argument "extra"'),
            ([good, out, "--jobz", "2"], 'unknown option "--jobz"'),
            ([good, out, "--jobz=2"], 'unknown option "--jobz=2"'),
            ([good, out, "-u"], 'unknown option "-u"'),
            ([good, out, "-qx"], 'unknown option "-x"'),
            ([good, out, "--h"], 'option "--h" is ambiguous; possibilities: "--harmonics" "--help"'),
            ([good, out, "--=1"], 'unknown option "--=1"'),
            ([good, out, "--u"], "--unit needs a value"),
            ([good, out, "--q=1"], "--quiet takes no value"),
            ([good, out, "--unit"], "--unit needs a value"),
            ([good, out, "--harmonics"], "--harmonics needs a value"),
            ([good, out, "--jobs"], "--jobs needs a value"),
            ([good, out, "-j"], "-j needs a value"),
            ([good, out, "-qj"], "-j needs a value"),
            ([good, out, "--quiet=1"], "--quiet takes no value"),
            ([good, out, "--progress="], "--progress takes no value"),
            (["--help=yes"], "--help takes no value"),
            # After "--" every argument is a path, even one that looks like an option.
            (["--", "--help"], "missing the output path"),
            ([good, out, "--", "-q"], 'unexpected argument "-q"'),
            # The first problem in order is the one told.
            ([good, out, "--unit=0", "--jobz"], '--unit must be finite seconds above 0, got "0"'),
            ([good, out, "--jobz", "--unit=0"], 'unknown option "--jobz"'),
        ]
        cases += [([good, out, *form], f'--unit must be finite seconds above 0, got "{unit}"')
                  for unit in ["0", "-0.25", "nan", "inf", "1e39", "0.25s", "", "quarter"]
                  for form in (["--unit", unit], [f"--unit={unit}"])]
        cases += [([good, out, "--harmonics", count],
                   f'--harmonics must be an integer from 1 to 1000, got "{count}"')
                  for count in ["0", "-3", "1001", "2.5", "8x", "", "99999999999"]]
        cases += [([good, out, *form], f'--jobs must be an integer from 1 to 256, got "{jobs}"')
                  for jobs in ["0", "-1", "+4", "257", "2.5", "four", "", "4294967297"]
                  for form in (["--jobs", jobs], ["-j", jobs], [f"-j{jobs}"], [f"--jobs={jobs}"])
                  if form != ["-j"]]
        # A decimal comma is refused with what was meant.
        cases += [([good, out, *form], f'--unit must be finite seconds above 0, got "{unit}"\n'
                                       f"score2wav: hint: use a point: {meant}")
                  for unit, meant in [("0,25", "0.25"), ("1,5e-1", "1.5e-1")]
                  for form in (["--unit", unit], [f"--unit={unit}"])]
        cases += [([good, out, "--unit", unit], f'--unit must be finite seconds above 0, got "{unit}"')
                  for unit in ["0,2,5", "0.2,5", ",", "1,x", "0,0", "-0,5"]]
        for args, reason in cases:
            with self.subTest(args=args):
                # One line with the reason (and a hint) and one that points to the help,
                # never the help.
                stderr = self.check_failure(args, 2, "")
                self.assertEqual(stderr, f"score2wav: {reason}\n{TRY_HELP}")

    def test_library_errors(self):
        missing = os.path.join(self.folder, "missing.txt")
        bad_line = self.write_score("bad_line.txt", "C 4 1\n# a comment\nC 9 1\nD 4 1\n")
        too_long = self.write_score("too_long.txt", "C 4 100000000\n")
        unwritable = self.output(os.path.join("no_such_folder", "out.wav"))
        cases = [
            ([missing, self.out], f'score2wav: cannot open "{missing}": No such file or directory\n'),
            ([bad_line, self.out], f"score2wav: {bad_line}: Line 3: height 9 out of range [0, 8]\n"),
            ([self.good, unwritable], f'score2wav: cannot write "{unwritable}": No such file or directory\n'),
            # Rendering refuses a note too long for any sample count.
            ([too_long, self.out], "score2wav: "),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.check_failure(args, 1, message)

    def test_failing_score_leaves_an_existing_output_untouched(self):
        with open(self.out, "wb") as old:
            old.write(b"previous render")
        bad = self.write_score("bad.txt", "C 4 1\nH 4 1\n")
        result = run(bad, self.out)
        self.assertEqual((result.returncode, result.stderr),
                         (1, f'score2wav: {bad}: Line 2: unknown note "H"\n'))
        with open(self.out, "rb") as old:
            self.assertEqual(old.read(), b"previous render")

    def test_help_wins_wherever_it_stands(self):
        cases = [["--help"], ["-h"], ["-qh"], [self.good, "--bogus", "--help"],
                 ["--version", "--help"], ["--help", "--version"], ["--version", "-h"],
                 ["--unit=abc", self.good, "-h"]]
        for args in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertTrue(result.stdout.startswith(USAGE + "\n"), result.stdout)


class Messages(Workspace):
    def test_a_hint_follows_the_readers_message(self):
        score = self.write_score("sharp.txt", "C 4 1\nE# 4 2\n")
        result = run(score, self.output("out.wav"))
        self.assertEqual((result.returncode, result.stderr), (
            1, f'score2wav: {score}: Line 2: expected "<note> <height> <duration>", got: "E"\n'
               'score2wav: hint: E# is no note name, since its "#" begins a comment: write F\n'))

    def test_ignored_text_is_warned_of_unless_quiet(self):
        # CR LF lines: the CR, as the tab before it, is no part of the text ignored.
        score = self.write_score("fraction.txt", "C 4 2\r\nD 4 1.5\t\r\n")
        out = self.output("out.wav")
        result = run(score, out)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr,
                         f'score2wav: warning: {score}: Line 2: ".5" after the duration is ignored\n')
        with wave.open(out) as wav:
            self.assertEqual(wav.getnframes(), sample_count(2, 0.25) + sample_count(1, 0.25))
        self.assertEqual(run("--quiet", score, out).stderr, "")

    def test_a_sound_without_samples_is_warned_of(self):
        score = self.write_score("short.txt", "C 4 1\nD 4 2\n")
        empty = self.write_score("empty.txt", "# nothing yet\n")
        cases = [
            ([score, "--unit", "1e-9"], f"{score}: Line 1: the note is shorter than one sample: "
                                        "it adds no sound (2 such notes in all)"),
            ([score, "--unit=1e-45"], f"{score}: Line 1: the note is shorter than one sample: "
                                      "it adds no sound (2 such notes in all)"),
            ([empty], f"{empty}: no notes"),
        ]
        for args, warning in cases:
            with self.subTest(args=args):
                result = run(*args, self.output("out.wav"))
                self.assertEqual((result.returncode, result.stderr),
                                 (0, f"score2wav: warning: {warning}\n"))
                self.assertEqual(os.path.getsize(self.output("out.wav")), 44)

    def test_ten_warnings_then_a_count_and_quoted_text_cut(self):
        text = "D 4 1 " + "x" * 100 + "\n" + "C 4 1 trailing text\n" * 11
        score = self.write_score("many.txt", text)
        result = run(score, self.output("out.wav"))
        self.assertEqual(result.returncode, 0, result.stderr)
        head = f"score2wav: warning: {score}: "
        self.assertEqual(result.stderr.splitlines(), [
            head + 'Line 1: "' + "x" * 80 + '..." after the duration is ignored',
            *(head + f'Line {line}: "trailing text" after the duration is ignored'
              for line in range(2, 11)),
            head + "\u2026 and 2 more warnings"])


if __name__ == "__main__":
    SCORE2WAV, SCORES_DIR = sys.argv[1:3]
    unittest.main(argv=[sys.argv[0], *sys.argv[3:]])
