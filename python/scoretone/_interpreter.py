"""ImportErrors that say what this Python lacks to load the package and which interpreter
the package was built for, in place of the bare ones of a failed load."""

import sys

from . import _build


def _this() -> str:
    return f"{sys.executable} (Python {sys.version.split()[0]})"


def _built() -> str:
    return f"scoretone was built for {_build.EXECUTABLE} (Python {_build.VERSION})"


def without_numpy() -> ImportError:
    return ImportError(f"{_built()}; this is {_this()}, which has no NumPy: run "
                       f"{_build.EXECUTABLE}, or install NumPy for this one")


def cannot_load() -> ImportError:
    """The failure to load the module that is being handled, with the interpreters named."""
    error = sys.exc_info()[1]
    built = tuple(int(part) for part in _build.VERSION.split(".")[:2])
    what = ("a Python of another version" if built != sys.version_info[:2]
            else "which cannot load its module")
    return ImportError(f"{_built()}; this is {_this()}, {what} ({error}): run "
                       f"{_build.EXECUTABLE}, or build the package for this one "
                       f"(-DPython3_EXECUTABLE={sys.executable})")
