"""Scores to sound, from Python and NumPy.

Reads plain-text scores with the staffreader library, and MIDI files, and renders them with
the tonewright library, bit for bit as the C++ libraries and score2wav do, with score2wav's checks and
messages; samples are float32 NumPy arrays that own the libraries' own buffers, and WAV
files come back into NumPy with load_audio. Every call into the libraries releases the GIL,
and Ctrl-C stops a long render.
"""

from . import _interpreter

try:
    import numpy as _numpy  # noqa: F401
except ImportError:
    raise _interpreter.without_numpy() from None
try:
    from ._scoretone import (
        DEFAULT_SETTINGS,
        SAMPLE_RATE,
        FileError,
        Note,
        Rendered,
        ScoreError,
        ScoreWarning,
        Settings,
        Sound,
        __version__,
        check_settings,
        create_note,
        note_spans,
        parse_music_file,
        parse_score_text,
        read_midi,
        render_score,
        score2wav,
        write_midi,
    )
except ImportError:
    raise _interpreter.cannot_load()
from ._audio import mix, save_audio
from ._errors import ClippingWarning
from ._notebook import Audio
from ._score import Score
from ._wav import load_audio

__all__ = [
    "DEFAULT_SETTINGS",
    "SAMPLE_RATE",
    "Audio",
    "ClippingWarning",
    "FileError",
    "Note",
    "Rendered",
    "Score",
    "ScoreError",
    "ScoreWarning",
    "Settings",
    "Sound",
    "check_settings",
    "create_note",
    "load_audio",
    "mix",
    "note_spans",
    "parse_music_file",
    "parse_score_text",
    "read_midi",
    "render_score",
    "save_audio",
    "score2wav",
    "write_midi",
]
