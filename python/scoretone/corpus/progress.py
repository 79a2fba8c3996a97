"""The bar on standard error: scores done of all, audio rendered, rate and time left."""

import sys
import typing

from . import _dependencies
from .results import RENDERED, ScoreResult


def write_line(text: str) -> None:
    """`text` on standard error, above the bar where one may be shown."""
    if _dependencies.loaded("tqdm"):
        _dependencies.tqdm.tqdm.write(text, file=sys.stderr)
    else:
        print(text, file=sys.stderr, flush=True)


class Progress:
    """The bar where `shown`; nothing, and no tqdm loaded, where not."""

    STARTING = "starting the cluster "

    def __init__(self, total: int, done: int, shown: bool) -> None:
        self.audio = 0.0
        self.bar: typing.Any = None
        if shown:
            self.bar = _dependencies.tqdm.tqdm(
                total=total, initial=done, file=sys.stderr, unit=" scores",
                dynamic_ncols=True, postfix=self._audio_text(),
                bar_format="{desc}{percentage:3.0f}%|{bar}| {n_fmt}/{total_fmt} "
                           "scores{postfix} [{elapsed}<{remaining}, {rate_noinv_fmt}]")

    def _audio_text(self) -> str:
        return f"{self.audio:.1f} s of audio"

    def starting(self, started: bool) -> None:
        """Says that the cluster is starting, until `started`."""
        if self.bar is not None:
            self.bar.set_description_str("" if started else self.STARTING)

    def advance(self, row: ScoreResult) -> None:
        if row.status == RENDERED and row.seconds is not None:
            self.audio += row.seconds
        if self.bar is not None:
            self.bar.set_postfix_str(self._audio_text(), refresh=False)
            self.bar.update(1)

    def close(self) -> None:
        if self.bar is not None:
            self.bar.close()
