"""The bar on standard error: scores done of all, audio rendered, rate and time left."""

import sys

from ._dependencies import tqdm
from .results import RENDERED, ScoreResult


class Progress:
    STARTING = "starting the cluster "

    def __init__(self, total: int, done: int, shown: bool) -> None:
        self.audio = 0.0
        self.bar = tqdm.tqdm(total=total, initial=done, disable=not shown, file=sys.stderr,
                             unit=" scores", dynamic_ncols=True, postfix=self._audio_text(),
                             bar_format="{desc}{percentage:3.0f}%|{bar}| {n_fmt}/{total_fmt} "
                                        "scores{postfix} [{elapsed}<{remaining}, "
                                        "{rate_noinv_fmt}]")

    def _audio_text(self) -> str:
        return f"{self.audio:.1f} s of audio"

    def starting(self, started: bool) -> None:
        """Says that the cluster is starting, until `started`."""
        self.bar.set_description_str("" if started else self.STARTING)

    def advance(self, row: ScoreResult) -> None:
        if row.status == RENDERED and row.seconds is not None:
            self.audio += row.seconds
        self.bar.set_postfix_str(self._audio_text(), refresh=False)
        self.bar.update(1)

    def close(self) -> None:
        self.bar.close()
