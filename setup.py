"""Builds the package through this CMake project: the module, the package files and the two
libraries, which the wheel carries inside the package next to the module."""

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


setup(version=project_version(),
      ext_modules=[Extension("scoretone._scoretone", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
