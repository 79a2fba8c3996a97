"""NumPy code on what the package gives, as a user would write it; mypy --strict checks it
against the package's types."""

from typing import Optional

import numpy as np
import numpy.typing as npt

import scoretone

score = scoretone.parse_score_text("C 4 2\nE 4 2\nG 4 4\n")
highest = int(score.notes.max())
transposed: npt.NDArray[np.int32] = (score.notes + 2) % 12
lines: Optional[npt.NDArray[np.int32]] = score.lines
slower = score._replace(durations=score.durations * 2)
built = scoretone.Score([0, 4, 7], np.full(3, 4), (2, 2, 4))
sound: npt.NDArray[np.float32] = scoretone.render_score(slower, unit=0.125)
chord = scoretone.mix(*(scoretone.create_note(note, 4, 1.0, 8) for note in built.notes))
scoretone.save_audio("chord.wav", chord * 0.5, normalize=True)
samples, rate = scoretone.load_audio("chord.wav", with_rate=True)
louder: npt.NDArray[np.float32] = samples * np.float32(2)
settings = scoretone.check_settings(unit="0.5", jobs=2)
player = score.play(unit=settings.unit)
try:
    scoretone.parse_score_text("c 4 1\n")
except scoretone.ScoreError as error:
    hint: Optional[str] = error.hint
