"""Samples to and from WAV files and players: save_audio's clipping warning and normalize,
mix, load_audio of the project's and other WAV files, and the notebook's Audio."""

import base64
import re
import struct
import warnings
import wave

import numpy as np
import pytest

import scoretone
from flac_reading import read_flac

A, C, E, G = scoretone.Note.A, scoretone.Note.C, scoretone.Note.E, scoretone.Note.G


def chord():
    """Three notes summed, of different lengths: a peak near 3."""
    notes = [scoretone.create_note(note, 4, seconds, 8)
             for note, seconds in ((C, 0.3), (E, 0.2), (G, 0.1))]
    total = np.zeros(notes[0].size, np.float32)
    for note in notes:
        total[:note.size] += note
    return notes, total


def test_clipped_samples_are_written_as_before_with_a_warning_that_counts_them(tmp_path):
    _, samples = chord()
    with pytest.warns(scoretone.ClippingWarning) as caught:
        scoretone.save_audio(tmp_path / "chord.wav", samples)
    clipped, peak = int(np.count_nonzero(np.abs(samples) > 1)), float(np.abs(samples).max())
    warning = caught[0].message
    assert (warning.clipped, warning.peak) == (clipped, peak) and clipped > 0
    assert str(warning).startswith(f"{clipped} of {samples.size} samples are past -1 or 1 "
                                   f"(peak {peak:.6g}) and were clipped")
    assert caught[0].filename == __file__  # the caller's line
    scoretone.save_audio(tmp_path / "clipped.wav", np.clip(samples, -1, 1))
    assert (tmp_path / "chord.wav").read_bytes() == (tmp_path / "clipped.wav").read_bytes()
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        scoretone.save_audio(tmp_path / "in_range.wav", np.float32([-1, 0, 1]))
        with pytest.raises(scoretone.ClippingWarning):
            scoretone.save_audio(tmp_path / "refused.wav", samples)
    assert not (tmp_path / "refused.wav").exists()


@pytest.mark.parametrize("scale", [0.001, 3.0, -5.0])
def test_normalize_and_mix_scale_the_peak_to_1(tmp_path, scale):
    notes, samples = chord()
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        scoretone.save_audio(tmp_path / "normalized.wav", samples * scale, normalize=True)
        mixed = scoretone.mix(*(note * scale for note in notes))
    expected = samples / np.abs(samples).max() * np.sign(scale)
    normalized = scoretone.load_audio(tmp_path / "normalized.wav")
    assert np.abs(normalized).max() == 1
    assert np.allclose(normalized, expected, atol=1.5 / 32767)
    assert mixed.dtype == np.float32 and mixed.size == notes[0].size
    assert np.abs(mixed).max() == 1
    assert np.allclose(mixed, expected, atol=1e-6)


def test_mix_of_silence_nothing_and_what_save_audio_refuses():
    assert np.array_equal(scoretone.mix(np.zeros(3), scoretone.Sound([0.0])), np.zeros(3))
    assert scoretone.mix().size == 0
    with pytest.raises(TypeError, match=r"^sounds\[1\] must be floating-point, got int64"):
        scoretone.mix(np.zeros(2), np.arange(3))
    with pytest.raises(ValueError, match="infinite"):
        scoretone.mix(np.float32([np.inf, 1]))


def test_the_project_s_files_come_back_as_pcm_over_32767(tmp_path):
    rendered = scoretone.render_score(scoretone.parse_score_text("C 4 2\nE 5 1\n"))
    scoretone.score2wav(scoretone.parse_score_text("C 4 2\nE 5 1\n"), tmp_path / "out.wav")
    written = (tmp_path / "out.wav").read_bytes()
    samples, rate = scoretone.load_audio(tmp_path / "out.wav", with_rate=True)
    pcm = np.frombuffer(written, "<i2", offset=44)
    assert (samples.dtype, samples.shape, rate) == (np.float32, rendered.shape, 44100)
    assert np.array_equal(samples, (pcm / 32767).astype(np.float32))
    scoretone.save_audio(tmp_path / "again.wav", samples)
    assert (tmp_path / "again.wav").read_bytes() == written


def wav_file(path, channels, rate, width, frames):
    with wave.open(str(path), "wb") as file:
        file.setnchannels(channels)
        file.setframerate(rate)
        file.setsampwidth(width)
        file.writeframes(frames)


def float_wav(path, samples, rate, extra_chunk=b""):
    data = np.asarray(samples, "<f4").tobytes()
    fmt = struct.pack("<HHIIHH", 3, 1, rate, rate * 4, 4, 32)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + extra_chunk
    body += b"data" + struct.pack("<I", len(data)) + data
    path.write_bytes(b"RIFF" + struct.pack("<I", len(body)) + body)


# Each file's bytes, and what load_audio reads of it.
READ = {
    "8-bit": (1, 8000, 1, bytes([0, 128, 255]), [-128 / 127, 0, 1]),
    "16-bit": (1, 22050, 2, struct.pack("<3h", -32768, 1, 32767), [-32768 / 32767, 1 / 32767, 1]),
    "24-bit": (1, 48000, 3, b"\x00\x00\x80" + b"\x01\x00\x00" + b"\xff\xff\x7f",
               [-8388608 / 8388607, 1 / 8388607, 1]),
    "32-bit": (1, 96000, 4, struct.pack("<2i", -2**31, 2**31 - 1), [-2**31 / (2**31 - 1), 1]),
    "stereo": (2, 44100, 2, struct.pack("<4h", 32767, -32767, 0, 16384),
               [[1, -1], [0, 16384 / 32767]]),
}


@pytest.mark.parametrize("name", READ)
def test_other_pcm_files_are_read(tmp_path, name):
    channels, rate, width, frames, expected = READ[name]
    wav_file(tmp_path / "in.wav", channels, rate, width, frames)
    samples, read_rate = scoretone.load_audio(tmp_path / "in.wav", with_rate=True)
    assert samples.dtype == np.float32 and read_rate == rate
    assert np.array_equal(samples, np.float32(expected))


def test_float_files_with_other_chunks_are_read(tmp_path):
    # An odd-sized chunk before the data is padded to an even size.
    float_wav(tmp_path / "in.wav", [0.5, -2.0, 1e-3], 32000, b"LIST\x03\x00\x00\x00abc\x00")
    samples, rate = scoretone.load_audio(tmp_path / "in.wav", with_rate=True)
    assert rate == 32000 and np.array_equal(samples, np.float32([0.5, -2.0, 1e-3]))


def fmt_of(code, channels=1, bits=16):
    return struct.pack("<HHIIHH", code, channels, 8000, 8000 * channels * bits // 8,
                       channels * bits // 8, bits)


def riff(*chunks, form=b"WAVE"):
    body = form + b"".join(name + struct.pack("<I", len(data)) + data for name, data in chunks)
    return b"RIFF" + struct.pack("<I", len(body)) + body


@pytest.mark.parametrize("data, refusal", [
    (b"fLaC\x00\x00\x00\x22", "it is a FLAC file, not a WAV file"),
    (b"ID3\x03\x00", "it is an MP3 file, not a WAV file"),
    (riff((b"fmt ", fmt_of(1)), form=b"AVI "), "it is a RIFF file of form b'AVI ', not WAVE"),
    (b"C 4 2\n", "it is no WAV file: it does not begin with RIFF....WAVE"),
    (riff((b"fmt ", fmt_of(7, bits=8)), (b"data", b"\x00")),
     "its samples are mu-law; load_audio reads integer PCM and float"),
    (riff((b"fmt ", fmt_of(0x1234)), (b"data", b"")),
     "its samples are format code 0x1234; load_audio reads integer PCM and float"),
    (riff((b"fmt ", fmt_of(1, bits=12)), (b"data", b"")),
     "its samples are 12-bit integer PCM; load_audio reads 8, 16, 24, 32-bit"),
    (riff((b"fmt ", fmt_of(1, channels=6)), (b"data", b"")),
     "it has 6 channels; load_audio reads mono and stereo"),
    (riff((b"fmt ", fmt_of(1))), "it has no data chunk"),
    (riff((b"fmt ", fmt_of(1)), (b"data", b"\x00" * 8))[:-2],
     "its 'data' chunk is cut short: 6 of 8 bytes"),
])
def test_other_files_are_refused_naming_their_format(tmp_path, data, refusal):
    (tmp_path / "in.wav").write_bytes(data)
    with pytest.raises(ValueError) as error:
        scoretone.load_audio(tmp_path / "in.wav")
    assert str(error.value) == f'load_audio: "{tmp_path / "in.wav"}": {refusal}'


def test_a_missing_file_is_a_file_error(tmp_path):
    with pytest.raises(scoretone.FileError) as error:
        scoretone.load_audio(tmp_path / "missing.wav")
    assert str(error.value) == (f'load_audio: cannot open "{tmp_path / "missing.wav"}": '
                                "No such file or directory")


def played(page):
    player = re.match(r'<audio controls src="data:audio/flac;base64,([A-Za-z0-9+/=]+)"></audio>',
                      page)
    assert player, page[:100]
    return read_flac(base64.b64decode(player.group(1)))


def test_a_player_plays_the_pcm_that_save_audio_writes(tmp_path):
    score = scoretone.parse_score_text("C 4 2\nE 4 1\nG 2 1\n")
    rendered = scoretone.render_score(score, unit=0.05)
    sound = scoretone.Sound(rendered * 1.5)  # clipped as save_audio clips
    stereo = np.stack([rendered, -rendered * 0.5], axis=1)
    scoretone.save_audio(tmp_path / "score.wav", rendered)
    scoretone.save_audio(tmp_path / "right.wav", -rendered * 0.5)
    with pytest.warns(scoretone.ClippingWarning):
        scoretone.save_audio(tmp_path / "sound.wav", sound)
    pcm = {name: np.frombuffer((tmp_path / f"{name}.wav").read_bytes(), "<i2", offset=44)
           for name in ("score", "sound", "right")}
    for page, channels, rate in [(score.play(unit=0.05)._repr_html_(), [pcm["score"]], 44100),
                                 (sound._repr_html_(), [pcm["sound"]], 44100),
                                 (scoretone.Audio(rendered, rate=8000)._repr_html_(),
                                  [pcm["score"]], 8000)]:
        decoded, decoded_rate, total = played(page)
        assert (decoded_rate, total) == (rate, channels[0].size)
        assert all(np.array_equal(got, want) for got, want in zip(decoded, channels))
    with pytest.raises(ValueError, match="^rate must be from 1 to 1048575 samples a second"):
        scoretone.Audio(rendered, rate=0)
    decoded, _, _ = played(scoretone.Audio(stereo)._repr_html_())
    assert np.array_equal(decoded[0], pcm["score"])
    assert np.array_equal(decoded[1], pcm["right"])


def test_a_long_sound_plays_in_a_page_of_at_most_16_mb(monkeypatch):
    # Six minutes of a chord: 42 MB of a WAV file as base64.
    note = scoretone.render_score(scoretone.Score([0, 4, 7], [4, 4, 4], [8, 8, 8]))
    long = np.tile(note * 0.9, 6 * 60 * 44100 // note.size)
    page = scoretone.Audio(long)._repr_html_()
    assert len(page) <= scoretone._notebook.PAGE_BYTES and page.endswith("</audio>")
    # Past the page's size, the player holds the first frames and says so.
    monkeypatch.setattr(scoretone._notebook, "_PLAYER_BYTES", 40_000)
    page = scoretone.Audio(long)._repr_html_()
    player, note_text = page.split("</audio>")
    data = base64.b64decode(re.search(r"base64,([^\"]+)", player).group(1))
    assert len(data) <= 40_000
    assert re.fullmatch(r"<p>&lt;scoretone.Audio: \d+ samples, 360 s, 1 channel&gt;: the player "
                        r"holds its first 0:0\d of 6:00, since a notebook page holds at most 16 MB "
                        r"of it; save_audio\(\) the whole sound and open the file.</p>", note_text)
