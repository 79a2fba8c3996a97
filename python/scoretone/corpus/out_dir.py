"""The output folder: one run at a time in it, and nothing left of runs that died."""

import contextlib
import fcntl
import os
import shutil
import stat
import typing

from .results import CorpusError

STAGING_PREFIX = ".corpus-"
MANIFEST_TEMPORARY_PREFIX = ".manifest."
LOCK = ".corpus.lock"
# A WAV file that its score no longer makes is moved aside to NAME.wav.stale.
STALE_ENDING = ".stale"


def _open_lock(out_dir: str) -> int:
    """The lock file of `out_dir`, which only its owner, this user, can open, so that no
    one else can hold it."""
    path = os.path.join(out_dir, LOCK)
    descriptor = os.open(path, os.O_RDWR | os.O_CREAT | os.O_NOFOLLOW | os.O_CLOEXEC, 0o600)
    try:
        status = os.fstat(descriptor)
        if status.st_uid != os.geteuid():
            raise CorpusError(f"{path}: the lock file belongs to another user")
        if stat.S_IMODE(status.st_mode) & 0o077:
            os.fchmod(descriptor, 0o600)
    except BaseException:
        os.close(descriptor)
        raise
    return descriptor


@contextlib.contextmanager
def held(out_dir: str) -> typing.Iterator[None]:
    """`out_dir`, made as needed, locked for this run: CorpusError when another run holds
    it. The lock goes with the process that holds it, and what a dead run left (staging
    folders, a manifest half-written) is removed on entry."""
    os.makedirs(out_dir, exist_ok=True)
    descriptor = _open_lock(out_dir)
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


def move_aside(path: str) -> bool:
    """Moves the regular file `path`, if there is one, to `path` + ".stale"; whether it did."""
    try:
        if not stat.S_ISREG(os.lstat(path).st_mode):
            return False
        os.replace(path, path + STALE_ENDING)
    except FileNotFoundError:
        return False
    return True
