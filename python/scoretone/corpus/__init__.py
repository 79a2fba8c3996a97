"""Renders a corpus of score files to WAV files, on threads of this process or on a Dask
cluster.

    python3 -m scoretone.corpus SCORES... OUT_DIR [--unit S] [--harmonics N] [--workers N]
        [--scheduler ADDRESS | --dask] [--retries N] [--force] [--labels] [--quiet]

SCORES are score files and folders; a folder stands for every *.txt, *.mid and *.midi below
it (song.mid becomes song.wav, at the MIDI file's own unit unless --unit is given). Each
score is rendered with scoretone.score2wav into OUT_DIR, with --labels its NAME.csv of every
note's samples beside each NAME.wav, and OUT_DIR/manifest.csv says, one row per
score in input order, what became of it. From Python: render_corpus().
"""

from .cluster import local_client
from .command import main, summary
from .planning import plan_corpus
from .render import render_corpus
from .results import (COLUMNS, MANIFEST, ClusterError, CorpusError, CorpusInterrupted,
                      ManifestError, Rows, ScoreResult)

__all__ = [
    "COLUMNS",
    "MANIFEST",
    "ClusterError",
    "CorpusError",
    "CorpusInterrupted",
    "ManifestError",
    "Rows",
    "ScoreResult",
    "local_client",
    "main",
    "plan_corpus",
    "render_corpus",
    "summary",
]
