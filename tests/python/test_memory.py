"""A long note costs its own samples once: NumPy takes the library's buffer, no copy."""

import subprocess
import sys

# Run apart, so that the peak is this note's alone. ru_maxrss is in KiB.
MEASURE = """
import resource
import numpy as np
import scoretone

def peak():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024

before = peak()
samples = scoretone.create_note(scoretone.Note.A, 4, 100_000_000 / 44100, 1)
after = peak()
assert samples.base is not None and not samples.flags.owndata
print(samples.size, samples.nbytes, after - before)
"""


def test_a_hundred_million_sample_note_raises_the_peak_by_one_note():
    result = subprocess.run([sys.executable, "-c", MEASURE], check=True, capture_output=True,
                            text=True)
    count, note_bytes, growth = map(int, result.stdout.split())
    assert abs(count - 100_000_000) <= 1
    assert 0.9 * note_bytes < growth < 1.25 * note_bytes, (growth, note_bytes)
