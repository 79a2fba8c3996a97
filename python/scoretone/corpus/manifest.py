"""OUT_DIR/manifest.csv: one row per score, then what made its WAV file. Names are kept
byte for byte (undecodable bytes as Python's file names hold them), and every field with a
line break is quoted, so that each score reads back as one row."""

import csv
import os
import tempfile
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


def write_manifest(path: str, rows: typing.Iterable[typing.Tuple[ScoreResult, Record]]) -> None:
    """Writes the rows and their records as CSV to `path`, replaced atomically."""
    folder = os.path.dirname(path) or "."
    descriptor, temporary = tempfile.mkstemp(prefix=MANIFEST_TEMPORARY_PREFIX, dir=folder)
    try:
        with os.fdopen(descriptor, "w", newline="", encoding=ENCODING, errors=ERRORS) as out:
            # CR LF ends a row, so that a CR or an LF in a name is quoted as well.
            writer = csv.writer(out, lineterminator="\r\n")
            writer.writerow(COLUMNS + RECORD_COLUMNS)
            writer.writerows([_field(value) for value in row] + list(record)
                             for row, record in rows)
        os.chmod(temporary, 0o666 & ~_umask())
        os.replace(temporary, path)
    except BaseException:
        os.unlink(temporary)
        raise


def _umask() -> int:
    mask = os.umask(0)
    os.umask(mask)
    return mask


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
