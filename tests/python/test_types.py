"""The package's types as mypy sees them from a user's code: NumPy code on a Score's fields
and on samples type-checks, and a misuse is caught."""

import os
import subprocess
import sys

import pytest

from conftest import environment_path

HERE = os.path.dirname(os.path.abspath(__file__))


def mypy(tmp_path, *files):
    environment = dict(os.environ, MYPYPATH=os.path.join(environment_path("SCORETONE_BUILD_DIR"),
                                                         "python"))
    return subprocess.run([sys.executable, "-m", "mypy", "--strict", "--no-incremental",
                           "--cache-dir", os.devnull, *files], capture_output=True, text=True,
                          cwd=tmp_path, env=environment)


def test_numpy_code_on_the_package_type_checks(tmp_path):
    checked = mypy(tmp_path, os.path.join(HERE, "typed_example.py"))
    assert checked.returncode == 0, checked.stdout + checked.stderr


@pytest.mark.parametrize("misuse, complaint", [
    ('name: str = scoretone.parse_score_text("C 4 1\\n").notes', "Incompatible types"),
    ('scoretone.save_audio("x.wav", [0.5], normalise=True)', 'Unexpected keyword argument'),
    ("rate: str = scoretone.load_audio('x.wav', with_rate=True)[1]", "Incompatible types"),
])
def test_a_misuse_is_caught(tmp_path, misuse, complaint):
    (tmp_path / "misuse.py").write_text("import scoretone\n" + misuse + "\n")
    checked = mypy(tmp_path, "misuse.py")
    assert checked.returncode == 1 and complaint in checked.stdout, checked.stdout
