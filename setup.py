"""The package's metadata, and its build through this CMake project: the module, the package
files and the libraries, which the wheel carries inside the package next to the module."""

import importlib.util
import os
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext


SOURCE = os.path.dirname(os.path.abspath(__file__))


def project_version():
    """The version of project() in CMakeLists.txt, which the module's __version__ and
    score2wav --version give as well."""
    with open(os.path.join(SOURCE, "CMakeLists.txt"), encoding="utf-8") as file:
        found = re.search(r"project\(\s*scoretone\s+VERSION\s+([0-9.]+)", file.read())
    if not found:
        raise RuntimeError("CMakeLists.txt: no project(scoretone VERSION ...)")
    return found.group(1)


def check_build_tools():
    """Exits with what this interpreter lacks to build the package: NumPy, which the package
    imports, and wheel, with which pip makes a wheel."""
    needed = ["numpy"] + (["wheel"] if "bdist_wheel" in sys.argv else [])
    missing = [name for name in needed if importlib.util.find_spec(name) is None]
    if missing:
        sys.exit(f"scoretone: {sys.executable} (Python {sys.version.split()[0]}) has no "
                 + " and no ".join(missing) + "; build with a Python that has them, such as "
                 "Debian's /usr/bin/python3 (apt install python3-numpy python3-wheel), in a "
                 "virtual environment made with --system-site-packages")


class CMakeBuild(build_ext):
    def build_extension(self, ext):
        build = os.path.join(os.path.abspath(self.build_temp), "cmake")
        # The folder that holds the package `scoretone/` in the wheel.
        package_root = os.path.dirname(os.path.dirname(os.path.abspath(
            self.get_ext_fullpath(ext.name))))
        generator = ["-G", "Ninja"] if shutil.which("ninja") else []
        cmake = os.environ.get("CMAKE_COMMAND", "cmake")
        subprocess.run([cmake, "-S", SOURCE, "-B", build, *generator,
                        "-DCMAKE_BUILD_TYPE=Release",
                        f"-DPython3_EXECUTABLE={sys.executable}",
                        "-DSCORETONE_BUILD_PYTHON=ON",
                        "-DSCORETONE_BUILD_TESTS=OFF",
                        "-DSCORETONE_BUILD_BENCHMARKS=OFF",
                        "-DSCORETONE_BUILD_TOOLS=OFF",
                        "-DSCORETONE_PYTHON_INSTALL_DIR=.",
                        "-DSCORETONE_PYTHON_BUNDLE_LIBRARIES=ON"], check=True)
        subprocess.run([cmake, "--build", build, "--target", "_scoretone"], check=True)
        subprocess.run([cmake, "--install", build, "--component", "python",
                        "--prefix", package_root], check=True)


check_build_tools()
setup(name="scoretone",
      version=project_version(),
      description="Plain-text scores to sound: the staffreader and tonewright libraries from Python",
      license="MIT",
      license_files=["LICENSE"],
      classifiers=["License :: OSI Approved :: MIT License"],
      # Its syntax and library are those of Python 3.8; numpy.typing's NDArray is from 1.21.
      python_requires=">=3.8",
      install_requires=["numpy>=1.21"],
      # python3 -m scoretone.corpus renders on a Dask cluster with a progress bar.
      extras_require={"corpus": ["distributed", "tqdm"]},
      # The package and its libraries come from the CMake build, not from discovery.
      packages=[],
      ext_modules=[Extension("scoretone._scoretone", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
