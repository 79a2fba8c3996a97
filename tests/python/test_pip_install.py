"""pip install . works offline in a virtual environment and builds through CMake."""

import ast
import os
import re
import shutil
import subprocess
import sys

from conftest import environment_path
from test_install import check_render, clean_environment


def test_pip_installs_a_self_contained_package_offline(tmp_path):
    # A copy of the sources, so that the build leaves nothing in the checkout.
    source = tmp_path / "source"
    shutil.copytree(environment_path("SCORETONE_SOURCE_DIR"), source,
                    ignore=shutil.ignore_patterns(".git", "build", "*.egg-info", "node_modules"))
    venv = tmp_path / "venv"
    environment = clean_environment(PIP_NO_INDEX="1", PIP_DISABLE_PIP_VERSION_CHECK="1")
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", venv], check=True,
                   env=environment)
    python = venv / "bin" / "python"
    install = subprocess.run([python, "-m", "pip", "install", "--no-build-isolation", "--no-index",
                              f"{source}[corpus]"], capture_output=True, text=True,
                             env=environment)
    assert install.returncode == 0, install.stdout + install.stderr
    shutil.rmtree(source)  # the installed package needs nothing of the build
    loaded = check_render(python, tmp_path, environment)
    assert loaded.startswith(str(venv)), loaded
    bundled = sorted(name for name in os.listdir(os.path.dirname(loaded))
                     if name.startswith("lib"))
    assert bundled == ["libscoretone.so.1", "libstaffreader.so.1", "libtonewright.so.1"]
    versions = subprocess.run(
        [python, "-c", "import importlib.metadata, scoretone; "
                       "print(importlib.metadata.version('scoretone'), scoretone.__version__)"],
        check=True, capture_output=True, text=True, cwd=tmp_path, env=environment).stdout.split()
    assert versions[0] == versions[1], versions
    claims = subprocess.run(
        [python, "-c", "import importlib.metadata as m; d = m.distribution('scoretone'); "
                       "print(d.metadata['Requires-Python']); print(*d.requires, sep='\\n')"],
        check=True, capture_output=True, text=True, cwd=tmp_path, env=environment).stdout
    oldest, *requires = claims.splitlines()
    # Each requirement's name, and whether only the corpus needs it.
    assert {re.match(r"[\w.-]+", line).group(0): "extra" in line for line in requires} == {
        "numpy": False, "distributed": True, "tqdm": True}
    # The Pythons claimed read every file of the package.
    version = tuple(int(part) for part in oldest.removeprefix(">=").split("."))
    for folder, _, files in os.walk(os.path.dirname(loaded)):
        for name in files:
            if name.endswith(".py"):
                with open(os.path.join(folder, name), encoding="utf-8") as file:
                    ast.parse(file.read(), name, feature_version=version)
