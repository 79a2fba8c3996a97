"""The Python packages that only the corpus needs, or an ImportError that says what to
install. Each is imported when first used, `from . import _dependencies` then
`_dependencies.distributed`, so that a run with nothing to render starts no Dask and a run
without a terminal loads no tqdm; that they are there at all is checked at once."""

import importlib
import importlib.util
import sys
import types
import typing

# Each module and the Debian package that holds it.
PACKAGES = {"dask": "python3-distributed", "distributed": "python3-distributed",
            "tqdm": "python3-tqdm"}


def _explain(missing: typing.Sequence[str]) -> ImportError:
    return ImportError("scoretone.corpus needs the Python packages " + " and ".join(missing)
                       + " (Debian: " + " ".join(PACKAGES[name] for name in missing) + ")")


def _check_installed() -> None:
    """ImportError naming every module that cannot be found, without importing any."""
    missing = []
    for name in PACKAGES:
        try:
            found = importlib.util.find_spec(name) is not None
        except (ImportError, ValueError):
            found = False
        if not found:
            missing.append(name)
    if missing:
        raise _explain(missing)


def loaded(name: str) -> bool:
    """Whether the module `name` was imported already, by this run or by its caller."""
    return isinstance(sys.modules.get(name), types.ModuleType)


def __getattr__(name: str) -> types.ModuleType:
    if name not in PACKAGES:
        raise AttributeError(f"module {__name__!r} has no attribute {name!r}")
    try:
        module = importlib.import_module(name)
    except ImportError:
        raise _explain([name]) from None
    globals()[name] = module
    return module


if typing.TYPE_CHECKING:
    import dask
    import distributed
    import tqdm  # type: ignore[import]
else:
    _check_installed()
