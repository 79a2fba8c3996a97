"""Shared fixtures: the paths CTest passes in the environment."""

import os
import subprocess

import numpy as np
import pytest


def environment_path(name):
    value = os.environ.get(name)
    if not value:
        pytest.fail(f"{name} is not set; run these tests through CTest")
    return value


@pytest.fixture(scope="session")
def sample_scores():
    folder = environment_path("SCORETONE_SCORES")
    scores = sorted(os.path.join(folder, name) for name in os.listdir(folder)
                    if name.endswith(".txt"))
    assert len(scores) >= 3
    return scores


@pytest.fixture(scope="session")
def reference():
    """Runs the C++ reference program with `args` and returns its standard output."""
    program = environment_path("SCORETONE_REFERENCE")

    def run(*args):
        return subprocess.run([program, *map(str, args)], check=True, capture_output=True,
                              text=True).stdout
    return run


@pytest.fixture(scope="session")
def reference_note(reference, tmp_path_factory):
    """create_note's samples as the C++ library renders them."""
    folder = tmp_path_factory.mktemp("reference_notes")

    def render(note, height, duration, harmonics):
        out = folder / f"note_{note}_{height}_{duration.hex()}_{harmonics}.raw"
        reference("note", int(note), height, float(duration).hex(), harmonics, out)
        return np.fromfile(out, dtype="<f4")
    return render


def bits(samples):
    """The samples' bit patterns, so that equality is bit for bit (NaN and -0.0 included)."""
    return np.asarray(samples, dtype=np.float32).view(np.uint32)
