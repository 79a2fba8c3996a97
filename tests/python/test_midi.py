"""MIDI files in and out, score text out and the labels of a render, through score2wav and
the package. mido writes and reads the MIDI files on the tests' side, as an independent
implementation of the format."""

import csv
import io
import re
import subprocess
import wave

import mido
import numpy as np
import pytest

import scoretone
from conftest import environment_path, bits

Message = mido.Message
Meta = mido.MetaMessage


def midi_file(*tracks, kind=None, ticks=480):
    """The bytes of a MIDI file of `tracks`, each a list of messages (times in delta ticks)."""
    file = mido.MidiFile(type=kind if kind is not None else (0 if len(tracks) == 1 else 1),
                         ticks_per_beat=ticks)
    for messages in tracks:
        file.tracks.append(mido.MidiTrack(messages))
    out = io.BytesIO()
    file.save(file=out)
    return out.getvalue()


def notes(*keys_and_ticks, velocity_zero=False):
    """Note messages, one after another: (key, ticks) a note, (None, ticks) a rest."""
    messages, wait = [], 0
    for key, ticks in keys_and_ticks:
        if key is None:
            wait += ticks
            continue
        messages.append(Message("note_on", note=key, velocity=64, time=wait))
        off = Message("note_on", note=key, velocity=0, time=ticks) if velocity_zero else \
            Message("note_off", note=key, time=ticks)
        messages.append(off)
        wait = 0
    return messages


def two_tracks():
    return midi_file([Meta("set_tempo", tempo=500000)],
                     [Meta("track_name", name="lead"), *notes((72, 480), (74, 480))],
                     [Meta("track_name", name="bass"), *notes((36, 960))])


def chord():
    return midi_file([Message("note_on", note=60, velocity=64), Message("note_on", note=64, velocity=64),
                      Message("note_off", note=64, time=480), Message("note_off", note=60, time=480),
                      *notes((62, 480))])


FORMAT_1 = midi_file([Meta("set_tempo", tempo=250000), Meta("time_signature")],
                     [Meta("track_name", name="tune"), *notes((60, 240), (62, 720))])

# (case, file, options, score text or the refusal after "score2wav: FILE: ", unit)
CASES = [
    ("format 0 at 120 a minute", midi_file(notes((60, 480), (64, 960))), [],
     "C 4 1\nE 4 2\n", 0.5),
    ("format 1, tempo in its own track, the grid of the lengths", FORMAT_1, [],
     "C 4 1\nD 4 3\n", 0.125),
    ("running status and velocity-0 offs",
     midi_file(notes((61, 120), (66, 240), (70, 120), velocity_zero=True)), [],
     "C# 4 1\nF# 4 2\nA# 4 1\n", 0.125),
    ("meta and sysex events are passed over",
     midi_file([Meta("copyright", text="x"), Message("sysex", data=[1, 2, 3]),
                Message("control_change", control=7, value=100),
                Message("program_change", program=5), Meta("text", text="y"),
                *notes((119, 480)), Message("pitchwheel", pitch=100)]), [],
     "B 8 1\n", 0.5),
    ("a gap before the first note is dropped, rests join the note before",
     midi_file(notes((None, 960), (48, 480), (None, 480), (50, 480), (None, 240), (52, 480))),
     [], "C 3 4\nD 3 3\nE 3 2\n", 0.25),
    ("two tracks with notes", two_tracks(), [],
     '2 tracks have notes; choose one by its number: track 2 "lead": 2 notes, '
     'track 3 "bass": 1 note', None),
    ("two tracks, one picked", two_tracks(), ["--track", "3"], "C 2 1\n", 1.0),
    ("a track without notes picked", two_tracks(), ["--track", "1"],
     "track 1 has no notes", None),
    ("a track past the last", two_tracks(), ["--track", "4"],
     "there is no track 4: the file has 3", None),
    ("a chord", chord(), [], "two notes sound at once at 0.00 s: C 4 and E 4", None),
    ("a chord, its top kept", chord(), ["--top"], "E 4 1\nC 4 1\nD 4 1\n", 0.5),
    ("a tempo change among the notes",
     midi_file([*notes((60, 480)), Meta("set_tempo", tempo=400000), *notes((62, 480))]), [],
     "the tempo changes at 0.50 s, after the first note: its notes must keep one tempo", None),
    ("a note above B 8", midi_file(notes((60, 480), (127, 480))), [],
     "note G 9 (MIDI 127) at 0.50 s is outside C 0 .. B 8", None),
    ("a note below C 0", midi_file(notes((11, 480))), [],
     "note B -1 (MIDI 11) at 0.00 s is outside C 0 .. B 8", None),
    ("no notes", midi_file([Meta("track_name", name="x")]), [], "the file has no notes", None),
    ("cut short", midi_file(notes((60, 480), (62, 480)))[:-6], [],
     "the file is cut short in a chunk of 22 bytes at byte 14", None),
    ("a track's event cut short",
     b"MThd\0\0\0\6\0\0\0\1\1\xe0MTrk\0\0\0\3\0\x90\x3c", [], "the track is cut short at byte 25",
     None),
    ("not a MIDI file", b"RIFF\0\0\0\0WAVE", [],
     'not a MIDI file: it does not begin with "MThd"', None),
    ("an empty file", b"", [], 'not a MIDI file: it does not begin with "MThd"', None),
    ("format 2", midi_file(notes((60, 480)), kind=2), [],
     "MIDI files of format 2 are not read, only of format 0 and 1", None),
    ("a data byte without a status", b"MThd\0\0\0\6\0\0\0\1\1\xe0MTrk\0\0\0\4\0\x3c\x40\0", [],
     "a data byte with no status before it at byte 23", None),
]


def run_score2wav(*args):
    return subprocess.run([environment_path("SCORETONE_SCORE2WAV"), *map(str, args)],
                          capture_output=True, text=True, check=False)


@pytest.mark.filterwarnings("ignore::scoretone.ScoreWarning")  # the next test's
@pytest.mark.parametrize("case, data, options, expected, unit", CASES, ids=[c[0] for c in CASES])
def test_midi_files_read_as_score2wav_and_the_package_read_them(tmp_path, case, data, options,
                                                                expected, unit):
    song = tmp_path / "song.mid"
    song.write_bytes(data)
    out = tmp_path / "song.txt"
    result = run_score2wav(song, out, "--quiet", *options)
    track = int(options[1]) if "--track" in options else None
    if unit is None:
        assert (result.returncode, result.stderr) == (1, f"score2wav: {song}: {expected}\n")
        assert not out.exists()
        with pytest.raises(scoretone.ScoreError) as error:
            scoretone.read_midi(song, track=track, top="--top" in options)
        assert (str(error.value), error.value.path, error.value.line) == (expected, str(song), None)
        return
    assert (result.returncode, result.stderr) == (0, "")
    assert out.read_text() == expected
    score = scoretone.read_midi(song, track=track, top="--top" in options)
    assert (score.to_text(), score.unit) == (expected, unit)


def test_a_midi_file_renders_at_its_own_unit_and_warns_of_its_rests(tmp_path):
    song = tmp_path / "song.mid"
    song.write_bytes(midi_file(notes((69, 240), (None, 480), (71, 240), (None, 240), (72, 240))))
    warning = "2 rests joined to the notes before them (the first at 0.25 s)"
    result = run_score2wav(song, tmp_path / "own.wav")
    assert result.returncode == 0
    assert result.stderr == f"score2wav: warning: {song}: {warning}\n"
    (tmp_path / "song.txt").write_text("A 4 3\nB 4 2\nC 5 1\n")
    run_score2wav(tmp_path / "song.txt", tmp_path / "text.wav", "--unit", "0.25")
    assert (tmp_path / "own.wav").read_bytes() == (tmp_path / "text.wav").read_bytes()
    # --unit wins over the file's.
    run_score2wav(song, tmp_path / "slow.wav", "--unit", "0.5")
    with wave.open(str(tmp_path / "slow.wav")) as slow:
        assert slow.getnframes() == 6 * 22050
    with pytest.warns(scoretone.ScoreWarning, match=re.escape(warning)) as caught:
        scoretone.read_midi(song)
    assert (caught[0].message.line, caught[0].message.path) == (None, str(song))


def random_score(rng, count):
    return scoretone.Score(rng.integers(0, 12, count, dtype=np.int32),
                           rng.integers(0, 9, count, dtype=np.int32),
                           rng.integers(1, 40, count, dtype=np.int32))


@pytest.mark.parametrize("seed", range(4))
def test_written_midi_files_read_back(tmp_path, seed):
    rng = np.random.default_rng(seed)
    score = random_score(rng, int(rng.integers(1, 300)))
    unit = float(rng.choice([0.25, 0.1, 0.5, 1.5]))
    path = tmp_path / "score.mid"
    scoretone.write_midi(score, path, unit=unit)

    # As mido reads it: format 0, 480 ticks a unit, the tempo of the unit, one note at a
    # time on channel 1, each off before the next on.
    file = mido.MidiFile(path)
    assert (file.type, file.ticks_per_beat, len(file.tracks)) == (0, 480, 1)
    tempos = [m.tempo for m in file.tracks[0] if m.type == "set_tempo"]
    assert tempos == [round(unit * 1e6)]
    events = [m for m in file.tracks[0] if m.type in ("note_on", "note_off")]
    keys = 12 * (score.heights + 1) + score.notes
    assert [m.note for m in events[::2]] == list(keys)
    assert all(m.type == "note_on" and m.velocity > 0 and m.channel == 0 for m in events[::2])
    assert all(m.type == "note_off" or m.velocity == 0 for m in events[1::2])
    assert [m.note for m in events[1::2]] == list(keys)
    assert [m.time for m in events[1::2]] == list(480 * score.durations)
    assert all(m.time == 0 for m in events[::2])

    # Read back: the same notes, on the grid of their durations.
    back = scoretone.read_midi(path)
    grid = np.gcd.reduce(score.durations)
    assert np.array_equal(back.notes, score.notes)
    assert np.array_equal(back.heights, score.heights)
    assert np.array_equal(back.durations * grid, score.durations)
    assert back.unit == pytest.approx(unit * grid, rel=1e-6)

    # score2wav writes the same file of the score's text, but for the track's name.
    text = tmp_path / "score.txt"
    text.write_text(score.to_text())
    assert np.array_equal(scoretone.parse_score_text(score.to_text()).durations, score.durations)
    run_score2wav(text, tmp_path / "tool.mid", "--unit", repr(unit))
    tool = mido.MidiFile(tmp_path / "tool.mid")
    assert tool.tracks[0][0] == Meta("track_name", name="score")
    assert list(tool.tracks[0])[1:] == list(file.tracks[0])[1:]


def test_units_without_a_midi_tempo_are_refused(tmp_path):
    score = scoretone.Score([0], [4], [1])
    for unit in (20.0, 1e-7):
        with pytest.raises(ValueError, match="unit must be 0.000001 to 16.777215 seconds"):
            scoretone.write_midi(score, tmp_path / "x.mid", unit=unit)
    assert list(tmp_path.iterdir()) == []


LABEL_SCORE = "# a tune\nA 4 1\nC# 5 3\n\nB 0 2\nC 4 1  # end\nG 8 7\n"


@pytest.mark.parametrize("unit", [0.25, 0.1, 1 / 3, 0.7])
def test_labels_lie_on_the_notes_of_the_wav(tmp_path, unit):
    score_path = tmp_path / "tune.txt"
    score_path.write_text(LABEL_SCORE)
    result = run_score2wav(score_path, tmp_path / "tune.wav", "--labels", tmp_path / "tune.csv",
                           "--unit", repr(unit), "--quiet")
    assert (result.returncode, result.stderr) == (0, "")
    with open(tmp_path / "tune.csv", newline="") as labels:
        rows = list(csv.DictReader(labels))
    with wave.open(str(tmp_path / "tune.wav")) as sound:
        frames = sound.getnframes()

    score = scoretone.parse_music_file(score_path)
    spans = scoretone.note_spans(score_path, unit=unit)
    sound = scoretone.render_score(score, unit=unit)
    assert len(rows) == len(spans) == 5
    assert [row["line"] for row in rows] == ["2", "3", "5", "6", "7"]
    assert [row["note"] for row in rows] == ["A", "C#", "B", "C", "G"]
    assert [row["midi"] for row in rows] == ["69", "73", "23", "60", "115"]
    assert rows[0]["frequency_hz"] == "440"
    assert (int(rows[0]["start_sample"]), int(rows[-1]["end_sample"])) == (0, frames)
    for i, (row, span) in enumerate(zip(rows, spans)):
        start, end = int(row["start_sample"]), int(row["end_sample"])
        assert (start, end) == (span["start_sample"], span["end_sample"])
        if i > 0:
            assert start == int(rows[i - 1]["end_sample"])
        # The seconds give back the sample, and are the package's to the bit.
        assert round(float(row["start_seconds"]) * 44100) == start
        assert float(row["end_seconds"]) == span["end_seconds"] == end / 44100
        assert np.float32(row["frequency_hz"]) == span["frequency_hz"]
        # Each span holds its note's samples, as create_note renders them alone.
        seconds = np.float32(score.durations[i]) * np.float32(unit)
        alone = scoretone.create_note(int(score.notes[i]), int(score.heights[i]), seconds, 8)
        assert np.array_equal(bits(sound[start:end]), bits(alone))


def test_labels_go_with_a_wav_output_only(tmp_path):
    score_path = tmp_path / "tune.txt"
    score_path.write_text(LABEL_SCORE)
    result = run_score2wav(score_path, tmp_path / "tune.mid", "--labels", tmp_path / "t.csv")
    assert result.returncode == 2
    assert result.stderr.startswith('score2wav: --labels goes with a WAV output, not "')
    result = run_score2wav(score_path, "-", "--labels", "-")
    assert (result.returncode, result.stdout) == (2, "")
    assert result.stderr.startswith("score2wav: the WAV file and its labels cannot both go to ")
    assert list(tmp_path.iterdir()) == [score_path]


@pytest.mark.parametrize("name", ["song.mp3", "Song.FLAC", "x.ogg", "x.aiff", "x.opus"])
def test_sound_formats_it_does_not_write_are_refused_with_a_pipe(tmp_path, name):
    score_path = tmp_path / "song.txt"
    score_path.write_text("A 4 1\n")
    result = run_score2wav(score_path, tmp_path / name)
    out = tmp_path / name
    assert result.returncode == 2
    assert result.stderr.splitlines()[:2] == [
        f'score2wav: will not write WAV bytes into "{out}"',
        f"score2wav writes WAV; for {out} pipe it: score2wav {score_path} - | sox -t wav - {out}"]
    assert run_score2wav(score_path, out, "--to", "wav", "--quiet").returncode == 0
    assert out.read_bytes()[:4] == b"RIFF"


def test_formats_forced_for_standard_streams(tmp_path):
    data = midi_file(notes((60, 480), (62, 960)))
    result = subprocess.run([environment_path("SCORETONE_SCORE2WAV"), "--from", "midi", "-", "-",
                             "--to", "text"], input=data, capture_output=True, check=False)
    assert (result.returncode, result.stdout) == (0, b"C 4 1\nD 4 2\n")
    result = subprocess.run([environment_path("SCORETONE_SCORE2WAV"), "-", "-", "--to", "midi",
                             "--unit", "0.5"], input=b"C 4 1\nD 4 2\n", capture_output=True,
                            check=False)
    assert result.returncode == 0
    assert mido.MidiFile(file=io.BytesIO(result.stdout)).tracks[0][1].tempo == 500000
