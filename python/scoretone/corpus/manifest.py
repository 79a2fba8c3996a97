"""OUT_DIR/manifest.csv: one row per score, then what made its WAV file. Names are kept
byte for byte (undecodable bytes as Python's file names hold them), and every field with a
line break is quoted, so that each score reads back as one row."""

import csv
import os
import secrets
import typing

from .out_dir import MANIFEST_TEMPORARY_PREFIX
from .resume import RECORD_COLUMNS, Record
from .results import COLUMNS, ScoreResult

ENCODING, ERRORS = "utf-8", "surrogateescape"


def _field(value: typing.Union[None, int, float, str]) -> typing.Union[int, str]:
    if value is None:
        return ""
    if isinstance(value, float):
        return f"{value:g}"
    return value


def _create_temporary(folder: str) -> typing.Tuple[int, str]:
    """A new file in `folder` with a name of its own, of mode 0666 less the umask, which the
    system applies as it creates the file."""
    while True:
        path = os.path.join(folder, MANIFEST_TEMPORARY_PREFIX + secrets.token_hex(8))
        try:
            return os.open(path, os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW
                           | os.O_CLOEXEC, 0o666), path
        except FileExistsError:
            continue


def write_manifest(path: str, rows: typing.Iterable[typing.Tuple[ScoreResult, Record]]) -> None:
    """Writes the rows and their records as CSV to `path`, replaced atomically."""
    descriptor, temporary = _create_temporary(os.path.dirname(path) or ".")
    try:
        with os.fdopen(descriptor, "w", newline="", encoding=ENCODING, errors=ERRORS) as out:
            # CR LF ends a row, so that a CR or an LF in a name is quoted as well.
            writer = csv.writer(out, lineterminator="\r\n")
            writer.writerow(COLUMNS + RECORD_COLUMNS)
            writer.writerows([_field(value) for value in row] + list(record)
                             for row, record in rows)
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def _integer(text: str) -> typing.Optional[int]:
    return int(text) if text else None


def _real(text: str) -> typing.Optional[float]:
    return float(text) if text else None


def read_manifest(path: str, out_dir: str) -> typing.Dict[str, typing.Tuple[ScoreResult, Record]]:
    """The rows of an earlier manifest that have a record, by WAV path relative to
    `out_dir`; nothing where there is none or it cannot be read as one."""
    try:
        with open(path, newline="", encoding=ENCODING, errors=ERRORS) as rows:
            reader = csv.reader(rows)
            if tuple(next(reader, ())) != COLUMNS + RECORD_COLUMNS:
                return {}
            found = {}
            for fields in reader:
                if len(fields) != len(COLUMNS) + len(RECORD_COLUMNS) or not fields[-1]:
                    continue
                score, wav, status, notes, samples, seconds, worker, error = fields[:8]
                row = ScoreResult(score, wav, status, _integer(notes), _integer(samples),
                                  _real(seconds), worker, error)
                found[os.path.normpath(os.path.relpath(wav, out_dir))] = \
                    (row, Record(*fields[8:]))
            return found
    except (OSError, ValueError, csv.Error):
        return {}
