"""The plug-in library that the package runs: by default the one installed
beside it, else another build's, each loaded once per process."""

from __future__ import annotations

import errno
import os
import threading
from typing import Union

from . import _kdj

PathLike = Union[str, "os.PathLike[str]"]

_PLUGIN_FILE = "KDJ.dll" if os.name == "nt" else "KDJ.so"
_loaded: dict[str, _kdj.Plugin] = {}
_loading = threading.Lock()


def installed_plugin() -> str:
    """The path of the plug-in installed with the package."""
    return os.path.join(os.path.dirname(os.path.abspath(__file__)), _PLUGIN_FILE)


def load_plugin(path: PathLike | None) -> _kdj.Plugin:
    """The loaded plug-in at `path` (None: the installed one).

    The path is made absolute first, so that the loader never searches the
    library path for a bare file name.
    """
    if path is None:
        resolved = installed_plugin()
    elif isinstance(path, (str, os.PathLike)):
        resolved = os.path.realpath(os.fspath(path))
    else:
        raise TypeError(f"plugin must be a path, not {type(path).__name__}")
    with _loading:
        plugin = _loaded.get(resolved)
        if plugin is None:
            if not os.path.isfile(resolved):
                raise FileNotFoundError(errno.ENOENT, "plugin: no plug-in library there", resolved)
            plugin = _kdj.Plugin(resolved)
            _loaded[resolved] = plugin
    return plugin
