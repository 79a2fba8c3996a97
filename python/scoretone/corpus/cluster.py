"""The cluster a run renders on: a local one of threads, or one reached by its scheduler,
and which of its workers can run the package."""

import contextlib
import logging
import os
import typing

from . import _dependencies
from .results import ClusterError
from .signals import sigint_ignored
from .worker import Item, render_on_dask_worker

if typing.TYPE_CHECKING:
    import distributed

ClientSpec = typing.Union[None, str, "distributed.Client"]
HELP = "see \"On a cluster\" in docs/corpus.md"


def default_workers() -> int:
    """One worker per core that this process may run on."""
    return len(os.sched_getaffinity(0))


@contextlib.contextmanager
def local_client(workers: typing.Optional[int] = None) -> typing.Iterator["distributed.Client"]:
    """A client of a new LocalCluster in this process: `workers` workers (default one per
    core) of one thread each on 127.0.0.1, no dashboard, and the scheduler's own HTTP server
    on a free port. Threads start at once and render in parallel, since rendering releases
    the GIL. The scheduler itself reruns no task of a lost worker, so that every rerun is
    one that the run counts."""
    distributed = _dependencies.distributed  # first, so that its defaults are in the config
    with sigint_ignored(), _dependencies.dask.config.set(
            {"distributed.scheduler.allowed-failures": 0}):
        cluster = distributed.LocalCluster(
            n_workers=workers or default_workers(), threads_per_worker=1, processes=False,
            host="127.0.0.1", protocol="tcp", dashboard_address=None,
            silence_logs=logging.ERROR, scheduler_kwargs={"dashboard_address": "127.0.0.1:0"})
    try:
        with distributed.Client(cluster) as client:
            yield client
    finally:
        with sigint_ignored():
            cluster.close()


class Dask:
    """Rendering on a Dask cluster through `client`, on the workers `usable` (None: any)."""

    def __init__(self, client: "distributed.Client",
                 usable: typing.Optional[typing.List[str]]) -> None:
        self.client = client
        self.usable = usable
        self.address = client.scheduler.address
        self.threads = sum(client.nthreads().values())

    def submit(self, items: typing.Sequence[Item], unit: typing.Optional[float], harmonics: int,
               size: int) -> "distributed.Future":
        return self.client.submit(render_on_dask_worker, items, unit, harmonics, pure=False,
                                  workers=self.usable, priority=size)

    @staticmethod
    def completed() -> "distributed.as_completed":
        return _dependencies.distributed.as_completed()

    @staticmethod
    def outcome(future: "distributed.Future") -> typing.Tuple[str, typing.Any]:
        """("finished", (worker, outcomes)), ("error", its message), or ("lost", None) when
        its worker was lost or the scheduler dropped it."""
        if future.status == "finished":
            return "finished", future.result()
        if future.status == "error":
            error = future.exception()
            if not isinstance(error, (_dependencies.distributed.KilledWorker,
                                      _dependencies.distributed.comm.CommClosedError)):
                return "error", f"{type(error).__name__}: {error}"
        return "lost", None

    def lost(self) -> typing.Optional[str]:
        """What to say when the scheduler is gone, else None."""
        if self.client.status == "running":
            return None
        return f"lost the scheduler {self.address}"

    def cancel(self, futures: typing.List["distributed.Future"]) -> None:
        """Cancels the tasks left, while the scheduler can hear it."""
        if futures and self.lost() is None:
            with contextlib.suppress(Exception):
                self.client.cancel(futures)


@contextlib.contextmanager
def dask_cluster(client: ClientSpec, workers: typing.Optional[int]) -> typing.Iterator[Dask]:
    """Rendering on the cluster of `client`: itself, one of the scheduler at that address,
    or one of a new local cluster of `workers`. A local cluster's workers are threads of
    this process, which has the package: any of them."""
    if client is None:
        with local_client(workers) as started:
            yield Dask(started, None)
    elif isinstance(client, str):
        try:
            reached = _dependencies.distributed.Client(client, timeout="10s")
        except (OSError, TimeoutError) as error:
            raise ClusterError(f"cannot reach the scheduler {client}: {error}") from None
        with reached:
            yield Dask(reached, usable_workers(reached))
    else:
        yield Dask(client, usable_workers(client))


def usable_workers(client: "distributed.Client") -> typing.List[str]:
    """The workers that can import the package, once the first one is up; ClusterError,
    naming them, when none can. Those that cannot are named once, on the log."""
    client.wait_for_workers(1)
    checked = client.run(exec, "import scoretone.corpus.worker", on_error="return")
    usable = [address for address, error in checked.items() if error is None]
    unable = [f"{address} ({type(error).__name__}: {error})"
              for address, error in sorted(checked.items()) if error is not None]
    if not usable:
        raise ClusterError(f"no worker can import scoretone.corpus: {', '.join(unable)}; "
                           f"{HELP}")
    if unable:
        logging.getLogger("scoretone.corpus").warning(
            "rendering on %d of %d workers; these cannot import scoretone.corpus: %s; %s",
            len(usable), len(checked), ", ".join(unable), HELP)
    return usable
