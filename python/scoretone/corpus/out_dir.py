"""The output folder: one run at a time in it, and nothing left of runs that died."""

import contextlib
import fcntl
import os
import shutil
import typing

from .results import CorpusError

STAGING_PREFIX = ".corpus-"
MANIFEST_TEMPORARY_PREFIX = ".manifest."


@contextlib.contextmanager
def held(out_dir: str) -> typing.Iterator[None]:
    """`out_dir`, made as needed, locked for this run: CorpusError when another run holds
    it. The lock is the folder's own, so it goes with the process that holds it, and what
    a dead run left (staging folders, a manifest half-written) is removed on entry."""
    os.makedirs(out_dir, exist_ok=True)
    descriptor = os.open(out_dir, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)
    try:
        try:
            fcntl.flock(descriptor, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            raise CorpusError(f"{out_dir}: another run renders into this folder") from None
        for name in os.listdir(out_dir):
            if name.startswith((STAGING_PREFIX, MANIFEST_TEMPORARY_PREFIX)):
                remove(os.path.join(out_dir, name))
        yield
    finally:
        os.close(descriptor)


def remove(path: str) -> None:
    """Removes the file or folder `path`. A task that goes on running on a cluster that the
    run has left may add a file to a folder while it goes: then again, a few times."""
    for _ in range(10):
        if os.path.isdir(path) and not os.path.islink(path):
            shutil.rmtree(path, ignore_errors=True)
        else:
            with contextlib.suppress(FileNotFoundError):
                os.unlink(path)
        if not os.path.lexists(path):
            return
