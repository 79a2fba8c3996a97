"""Ctrl-C kept out of what must be done whole."""

import contextlib
import signal
import threading
import typing


@contextlib.contextmanager
def sigint_ignored() -> typing.Iterator[None]:
    """SIGINT ignored within, so that cleanup is not cut short, and processes started here
    inherit it, so that Ctrl-C reaches only this process, which stops the run itself."""
    if threading.current_thread() is not threading.main_thread():
        yield
        return
    previous = signal.signal(signal.SIGINT, signal.SIG_IGN)
    try:
        yield
    finally:
        signal.signal(signal.SIGINT, previous)


@contextlib.contextmanager
def sigint_held() -> typing.Iterator[None]:
    """Ctrl-C within takes effect at its end, so that what is within is done whole."""
    if threading.current_thread() is not threading.main_thread():
        yield
        return
    held: typing.List[int] = []
    previous = signal.signal(signal.SIGINT, lambda number, frame: held.append(number))
    try:
        yield
    finally:
        signal.signal(signal.SIGINT, previous)
    if held and callable(previous):
        previous(signal.SIGINT, None)
