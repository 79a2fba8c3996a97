"""What made each WAV file: the digest of its score's bytes, the settings, and the WAV file's
own identity on disk, so that a later run skips only what it would make again the same."""

import hashlib
import os
import stat
import typing

import scoretone

# The columns that follow the manifest's first eight, for the runs that come after.
RECORD_COLUMNS = ("score_sha256", "settings", "wav_identity")


class Record(typing.NamedTuple):
    score_sha256: str
    settings: str
    wav_identity: str


NO_RECORD = Record("", "", "")


def settings_text(unit: typing.Optional[float], harmonics: int, labels: bool = False) -> str:
    """The settings as checked, and the package that renders with them."""
    with_labels = " labels" if labels else ""
    return f"unit={unit!r} harmonics={harmonics}{with_labels} scoretone={scoretone.__version__}"


def read_score(path: str) -> typing.Tuple[str, int]:
    """The SHA-256 of the score file's bytes and its size. OSError for what cannot be read
    at once, a FIFO or a folder included, which would block or is no score."""
    descriptor = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_CLOEXEC)
    with open(descriptor, "rb") as score:
        if not stat.S_ISREG(os.fstat(descriptor).st_mode):
            raise OSError(0, "not a regular file", path)
        data = score.read()
    return hashlib.sha256(data).hexdigest(), len(data)


def wav_identity(path: str) -> typing.Optional[str]:
    """The WAV file's inode, size and times of change, which any write to it alters; None
    where it is no regular file."""
    try:
        status = os.stat(path)
    except OSError:
        return None
    if not stat.S_ISREG(status.st_mode):
        return None
    return f"{status.st_ino}:{status.st_size}:{status.st_mtime_ns}:{status.st_ctime_ns}"


def wav_samples(identity: str) -> int:
    """The samples of the WAV file of `identity`, by its size: 16-bit mono after a header
    of 44 bytes."""
    return (int(identity.split(":")[1]) - 44) // 2
