"""What a score file is and what its WAV file is named: the one home of both rules."""

import os

# Below a folder, the files that are scores, by how their names end, in any case: score
# text and MIDI files.
SCORE_ENDINGS = (".txt", ".mid", ".midi")


# How a message names the scores below a folder: "*.txt or *.mid or *.midi".
SCORE_PATTERNS = " or ".join("*" + ending for ending in SCORE_ENDINGS)


def is_score(name: str) -> bool:
    """Whether a file found below a folder is a score: "a.txt", "UP.TXT", "song.mid"."""
    return name.lower().endswith(SCORE_ENDINGS)


def wav_name(score_name: str) -> str:
    """The WAV file's name for a score's: its ending replaced, "song.score" -> "song.wav",
    and ".wav" added where it has none ("song" -> "song.wav")."""
    stem, _ = os.path.splitext(score_name)
    return stem + ".wav"


def labels_name(wav: str) -> str:
    """The labels file beside the WAV file `wav`: "song.csv" of "song.wav"."""
    stem, _ = os.path.splitext(wav)
    return stem + ".csv"
