"""A Sound as a notebook shows it: an audio player over the very WAV file that save writes."""

import base64
import html
import os
import tempfile

from ._scoretone import SAMPLE_RATE

# Longer sounds would make a page of tens of megabytes: 16-bit PCM at 44100 Hz is 88 kB a
# second, and a third more as base64.
PLAYER_SECONDS = 5 * 60


def wav_bytes(sound):
    """The bytes of the WAV file that sound.save writes."""
    with tempfile.TemporaryDirectory(prefix="scoretone-") as folder:
        path = os.path.join(folder, "sound.wav")
        sound.save(path)
        with open(path, "rb") as file:
            return file.read()


def audio_html(sound):
    """An <audio controls> element with the WAV file as a data URI, or for a sound longer
    than PLAYER_SECONDS its repr and a note."""
    if len(sound) > PLAYER_SECONDS * SAMPLE_RATE:
        return (f"<pre>{html.escape(repr(sound))}</pre>"
                f"<p>No player for a sound longer than {PLAYER_SECONDS // 60} minutes: "
                "save() it and open the file.</p>")
    data = base64.b64encode(wav_bytes(sound)).decode("ascii")
    return f'<audio controls src="data:audio/wav;base64,{data}"></audio>'
