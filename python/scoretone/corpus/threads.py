"""Rendering on threads of this process, with no cluster to start: the local run's way.
Rendering releases the GIL, so the threads render side by side."""

import concurrent.futures
import queue
import threading
import typing

from .cluster import default_workers
from .worker import Item, Outcome, render_batch


class Completed:
    """The futures added, each as it is done. Waiting for one hears Ctrl-C."""

    def __init__(self) -> None:
        self._done: "queue.SimpleQueue[concurrent.futures.Future]" = queue.SimpleQueue()
        self._waiting = 0

    def add(self, future: concurrent.futures.Future) -> None:
        self._waiting += 1
        future.add_done_callback(self._done.put)

    def __iter__(self) -> typing.Iterator[concurrent.futures.Future]:
        while self._waiting:
            future = self._done.get()
            self._waiting -= 1
            yield future


class Threads:
    """`workers` threads, each rendering one batch at a time. Leaving stops them: the
    batches not begun are dropped, each thread ends with the score it renders, and none is
    left running."""

    def __init__(self, workers: typing.Optional[int]) -> None:
        self.threads = workers or default_workers()
        self._stop = threading.Event()
        self._pool = concurrent.futures.ThreadPoolExecutor(self.threads,
                                                           thread_name_prefix="thread")

    def _render(self, items: typing.Sequence[Item], unit: typing.Optional[float],
                harmonics: int) -> typing.Tuple[str, typing.List[Outcome]]:
        return threading.current_thread().name, render_batch(items, unit, harmonics, self._stop)

    def submit(self, items: typing.Sequence[Item], unit: typing.Optional[float], harmonics: int,
               size: int) -> concurrent.futures.Future:
        return self._pool.submit(self._render, items, unit, harmonics)

    @staticmethod
    def completed() -> Completed:
        return Completed()

    @staticmethod
    def outcome(future: concurrent.futures.Future) -> typing.Tuple[str, typing.Any]:
        """("finished", (worker, outcomes)) or ("error", its message)."""
        error = future.exception()
        if error is not None:
            return "error", f"{type(error).__name__}: {error}"
        return "finished", future.result()

    def lost(self) -> typing.Optional[str]:
        return None

    @staticmethod
    def cancel(futures: typing.List[concurrent.futures.Future]) -> None:
        for future in futures:
            future.cancel()

    def __enter__(self) -> "Threads":
        return self

    def __exit__(self, *error: object) -> None:
        self._stop.set()
        self._pool.shutdown(wait=True, cancel_futures=True)
