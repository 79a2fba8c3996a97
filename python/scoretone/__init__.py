"""Scores to sound, from Python and NumPy.

Reads plain-text scores with the staffreader library, and MIDI files, and renders them with
the tonewright library, bit for bit as the C++ libraries and score2wav do, with score2wav's checks and
messages; samples are float32 NumPy arrays that own the libraries' own buffers. Every call
into the libraries releases the GIL, and Ctrl-C stops a long render.
"""

from ._scoretone import (
    SAMPLE_RATE,
    FileError,
    Note,
    Rendered,
    Score,
    ScoreError,
    ScoreWarning,
    Sound,
    __version__,
    create_note,
    note_spans,
    parse_music_file,
    parse_score_text,
    read_midi,
    render_score,
    save_audio,
    score2wav,
    write_midi,
)

__all__ = [
    "SAMPLE_RATE",
    "FileError",
    "Note",
    "Rendered",
    "Score",
    "ScoreError",
    "ScoreWarning",
    "Sound",
    "create_note",
    "note_spans",
    "parse_music_file",
    "parse_score_text",
    "read_midi",
    "render_score",
    "save_audio",
    "score2wav",
    "write_midi",
]
