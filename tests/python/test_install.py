"""cmake --install puts a package that loads the installed libraries by itself."""

import os
import shutil
import subprocess
import sys

from conftest import environment_path

# Imports the package and renders and saves a score with it; prints where it came from.
USE = """
import sys
import scoretone
scoretone.save_audio(sys.argv[2], scoretone.render_score(sys.argv[1], jobs=2))
print(scoretone.__file__)
"""


def clean_environment(**extra):
    """The environment without the build tree's package and without LD_LIBRARY_PATH."""
    environment = {name: value for name, value in os.environ.items()
                   if name not in ("PYTHONPATH", "LD_LIBRARY_PATH", "PYTHONHOME")}
    environment.update(extra)
    return environment


def check_render(python, folder, environment):
    score = folder / "score.txt"
    score.write_text("A 4 2\n")
    out = folder / "out.wav"
    result = subprocess.run([python, "-c", USE, score, out], check=True, capture_output=True,
                            text=True, cwd=folder, env=environment)
    assert out.stat().st_size == 44 + 2 * 22050
    return result.stdout.strip()


def test_installed_package_finds_the_installed_libraries(tmp_path):
    prefix = tmp_path / "prefix"
    subprocess.run([environment_path("CMAKE_COMMAND"), "--install",
                    environment_path("SCORETONE_BUILD_DIR"), "--prefix", prefix],
                   check=True, capture_output=True)
    site = prefix / environment_path("SCORETONE_PYTHON_INSTALL_DIR")
    package = site / "scoretone"
    for name in ("__init__.py", "corpus/__init__.py", "corpus/__main__.py", "_scoretone.pyi",
                 "py.typed"):
        assert (package / name).is_file(), name
    loaded = check_render(sys.executable, tmp_path, clean_environment(PYTHONPATH=str(site)))
    assert loaded == str(package / "__init__.py")


def test_a_python_that_cannot_load_the_package_is_told_why(tmp_path):
    """Without NumPy, or of another version than the build's: the interpreters named."""
    built = os.path.join(environment_path("SCORETONE_BUILD_DIR"), "python")
    python = f"{sys.executable} (Python {sys.version.split()[0]})"
    without_numpy = subprocess.run([sys.executable, "-S", "-c", "import scoretone"],
                                   capture_output=True, text=True,
                                   env=clean_environment(PYTHONPATH=built))
    assert without_numpy.stderr.splitlines()[-1] == (
        f"ImportError: scoretone was built for {sys.executable} (Python "
        f"{sys.version.split()[0]}); this is {python}, which has no NumPy: run "
        f"{sys.executable}, or install NumPy for this one")
    # A package whose module another Python's build left: its _build.py names that one.
    shutil.copytree(os.path.join(built, "scoretone"), tmp_path / "scoretone",
                    ignore=shutil.ignore_patterns("_scoretone.*.so"))
    (tmp_path / "scoretone" / "_build.py").write_text(
        'EXECUTABLE = "/opt/python3.99/bin/python3"\nVERSION = "3.99.0"\n')
    other = subprocess.run([sys.executable, "-c", "import scoretone"], capture_output=True,
                           text=True, env=clean_environment(PYTHONPATH=str(tmp_path)))
    assert other.stderr.splitlines()[-1].startswith(
        "ImportError: scoretone was built for /opt/python3.99/bin/python3 (Python 3.99.0); "
        f"this is {python}, a Python of another version (No module named "
        "'scoretone._scoretone'): run /opt/python3.99/bin/python3, or build the package for "
        f"this one (-DPython3_EXECUTABLE={sys.executable})")
