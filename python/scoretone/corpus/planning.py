"""Which scores go to which WAV files."""

import os
import typing

from .._wav import Path as PathText
from .results import CorpusError
from .score_files import is_score, wav_name


class Job(typing.NamedTuple):
    """One score to render: its paths as given and as workers see them, its WAV file's path
    relative to the output folder, which names it in the manifest from run to run, and why it
    is not to be read, if so."""

    score: str
    wav: str
    score_path: str
    wav_path: str
    relative_wav: str
    refused: str


class Plan(typing.NamedTuple):
    jobs: typing.List[Job]
    empty_folders: typing.List[str]  # folders given with no score below them
    other_files: int  # files below the folders given that are not scores


def _inside(path: str, folder: str) -> bool:
    return os.path.commonpath([path, folder]) == folder


def _scores_below(folder: str) -> typing.Tuple[typing.List[typing.Tuple[str, str, str]], int]:
    """Every score below `folder`, in sorted order, as its path, its path relative to
    `folder` and why it is not to be read (a link that leads out of `folder`), if so; and
    how many other files there are. Linked folders are not entered."""
    real_folder = os.path.realpath(folder)
    scores, others = [], 0
    for top, folders, files in os.walk(folder):
        folders.sort()
        for name in sorted(files):
            if not is_score(name):
                others += 1
                continue
            path = os.path.join(top, name)
            refused = ""
            if os.path.islink(path) and not _inside(os.path.realpath(path), real_folder):
                refused = f"a link out of {folder}, not followed"
            scores.append((path, os.path.relpath(path, folder), refused))
    return scores, others


def plan_corpus(scores: typing.Iterable[PathText], out_dir: PathText) -> Plan:
    """The jobs of `scores` (files and folders) rendered into `out_dir`, in input order.
    CorpusError for a missing input, an `out_dir` that is not a folder, or two scores that
    would be written to the same WAV file."""
    out_dir = os.fsdecode(os.fspath(out_dir))
    if os.path.exists(out_dir) and not os.path.isdir(out_dir):
        raise CorpusError(f"{out_dir}: the output folder is not a folder")
    planned: typing.List[typing.Tuple[str, str, str]] = []  # score, WAV relative to out_dir, refusal
    empty_folders = []
    other_files = 0
    for given in (os.fsdecode(os.fspath(score)) for score in scores):
        if os.path.isdir(given):
            below, others = _scores_below(given)
            if not below:
                empty_folders.append(given)
            other_files += others
            planned.extend((path, wav_name(relative), refused)
                           for path, relative, refused in below)
        elif os.path.lexists(given):
            planned.append((given, wav_name(os.path.basename(given)), ""))
        else:
            raise CorpusError(f"{given}: no such score file or folder")
    first_for_wav: typing.Dict[str, str] = {}
    jobs = []
    for score, relative, refused in planned:
        wav = os.path.join(out_dir, relative)
        key = os.path.normcase(os.path.normpath(relative))
        if key in first_for_wav:
            raise CorpusError(f"{first_for_wav[key]} and {score} would both be written to {wav}")
        first_for_wav[key] = score
        jobs.append(Job(score, wav, os.path.abspath(score), os.path.abspath(wav),
                        os.path.normpath(relative), refused))
    return Plan(jobs, empty_folders, other_files)
