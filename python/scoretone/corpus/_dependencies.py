"""The Python packages that only the corpus needs, or an ImportError that says what to
install."""

import importlib
import types
import typing


def _import_or_explain(*modules: typing.Tuple[str, str]) -> typing.List[types.ModuleType]:
    """Imports `modules`, a (module, Debian package) pair each, or says which to install."""
    imported, missing = [], []
    for name, package in modules:
        try:
            imported.append(importlib.import_module(name))
        except ImportError:
            missing.append((name, package))
    if missing:
        raise ImportError(
            "scoretone.corpus needs the Python packages "
            + " and ".join(name for name, _ in missing)
            + " (Debian: " + " ".join(package for _, package in missing) + ")")
    return imported


if typing.TYPE_CHECKING:
    import dask
    import distributed
    import tqdm  # type: ignore[import]
else:
    dask, distributed, tqdm = _import_or_explain(("dask", "python3-distributed"),
                                                 ("distributed", "python3-distributed"),
                                                 ("tqdm", "python3-tqdm"))
