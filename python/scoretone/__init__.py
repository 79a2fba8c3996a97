"""Scores to sound, from Python and NumPy.

Reads plain-text scores with the staffreader library and renders them with the tonewright
library, bit for bit as the C++ libraries and score2wav do; samples are float32 NumPy
arrays that own the libraries' own buffers. Every call into the libraries releases the GIL.
"""

from ._scoretone import (
    SAMPLE_RATE,
    FileError,
    Note,
    Score,
    ScoreError,
    Sound,
    __version__,
    create_note,
    parse_music_file,
    parse_score_text,
    render_score,
    save_audio,
)

__all__ = [
    "SAMPLE_RATE",
    "FileError",
    "Note",
    "Score",
    "ScoreError",
    "Sound",
    "create_note",
    "parse_music_file",
    "parse_score_text",
    "render_score",
    "save_audio",
]
