"""What a score file is and what its WAV file is named: the one home of both rules."""

import os

# Below a folder, the files that are scores, by how their names end, in any case.
SCORE_ENDINGS = (".txt",)


# How a message names the scores below a folder: "*.txt".
SCORE_PATTERNS = " or ".join("*" + ending for ending in SCORE_ENDINGS)


def is_score(name: str) -> bool:
    """Whether a file found below a folder is a score: "a.txt", "UP.TXT"."""
    return name.lower().endswith(SCORE_ENDINGS)


def wav_name(score_name: str) -> str:
    """The WAV file's name for a score's: its ending replaced, "song.score" -> "song.wav",
    and ".wav" added where it has none ("song" -> "song.wav")."""
    stem, _ = os.path.splitext(score_name)
    return stem + ".wav"
