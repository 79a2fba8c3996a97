"""pip install . works offline in a virtual environment and builds through CMake."""

import os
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
                              source], capture_output=True, text=True, env=environment)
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
