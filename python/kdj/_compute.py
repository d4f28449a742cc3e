"""K, D and J of a whole price history in one call."""

from __future__ import annotations

from typing import Any

import numpy as np
import numpy.typing as npt

from . import _kdj
from ._arguments import check_lengths, price_arrays, warn_longer_than_history
from ._missing import calculate, check_missing
from ._plugin import PathLike, load_plugin


def compute(
    high: npt.ArrayLike,
    low: npt.ArrayLike,
    close: npt.ArrayLike,
    n: float = 14,
    m1: float = 3,
    m2: float = 3,
    *,
    engine: str | None = None,
    missing: str = "skip",
    plugin: PathLike | None = None,
) -> tuple[np.ndarray, np.ndarray, np.ndarray]:
    """Calculate the KDJ of every bar, exactly as the plug-in publishes it.

    The numbers are those the plug-in publishes for the prices as the bars of
    a fresh host record calculated from the first bar, as a host does for an
    indicator put onto a chart, and so those of ``kdj run``, bit for bit. By
    default the batch kernel calculates them: the plug-in's arithmetic
    operation by operation over the arrays, many times faster than the
    plug-in through a host. Either engine runs without the GIL, so threads
    calculate several symbols at once, and Ctrl-C stops it within a fraction
    of a second (`KeyboardInterrupt`).

    Parameters
    ----------
    high, low, close : array_like
        One price per bar, oldest first, all of one length. float64 arrays
        are read in place, strided or not; other numbers, pandas Series
        (nullable ones too) and lists are converted; a missing value is NaN.
    n : float, default 14
        Bars of the highest high and lowest low.
    m1 : float, default 3
        Bars of the sums that make K.
    m2 : float, default 3
        Bars of the average of K that makes D.
    engine : {"batch", "plugin"}, optional
        ``"batch"`` (the default) runs the batch kernel; ``"plugin"`` runs
        the plug-in library itself through the stand-in host, as ``kdj run``
        does. Both give the same bits. With `plugin` given the default is
        ``"plugin"``.
    missing : {"skip", "propagate", "raise"}, default "skip"
        What becomes of a bar whose high, low or close is NaN. "skip" leaves
        it out: the other bars are calculated as on a chart that never had
        it, and its K, D and J are NaN. "propagate" gives it to the plug-in
        as it is, whose running sums then carry the NaN on. Either warns
        once (`MissingPriceWarning`) with the count of each price's NaN and
        of the bars left out. "raise" refuses such bars with a ValueError.
    plugin : str or os.PathLike, optional
        Another build of the plug-in library to run instead of the one
        installed with the package (with ``engine="plugin"``).

    Returns
    -------
    k, d, j : numpy.ndarray
        float64 arrays with one value per bar; NaN where the plug-in
        published nothing, and on the bars left out.

    Raises
    ------
    TypeError
        A price argument that does not hold numbers, or a length that is
        not a number.
    ValueError
        Prices of different lengths or not one-dimensional, a length that
        is not finite, an unknown `engine`, `plugin` with the batch engine,
        a `missing` that is none of the three, or NaN prices with
        ``missing="raise"``.
    OSError
        A plug-in that cannot be loaded (FileNotFoundError where there is
        none).

    Warns
    -----
    LengthWarning
        A length that is not a whole number of at least 1, or one longer than
        the history, with roughly how long the calculation then takes, as
        ``kdj run`` warns.

    See Also
    --------
    frame : the same on a DataFrame.
    Live : one bar after another, as a feed brings them.

    Examples
    --------
    >>> import kdj
    >>> k, d, j = kdj.compute([10.0, 11.0, 12.0], [9.0, 9.5, 10.0], [9.5, 10.5, 11.5])
    >>> k.round(4)
    array([50. , 62.5, 75. ])
    """
    return _compute(high, low, close, n, m1, m2, engine, missing, plugin, stacklevel=2)


_ENGINES = ("batch", "plugin")


def _compute(
    high: Any,
    low: Any,
    close: Any,
    n: Any,
    m1: Any,
    m2: Any,
    engine: str | None,
    missing: Any,
    plugin: PathLike | None,
    stacklevel: int,
) -> tuple[np.ndarray, np.ndarray, np.ndarray]:
    if engine is None:
        engine = "batch" if plugin is None else "plugin"
    if engine not in _ENGINES:
        raise ValueError(f"engine must be 'batch' or 'plugin', not {engine!r}")
    if engine == "batch" and plugin is not None:
        raise ValueError("plugin names a plug-in library to run: it needs engine='plugin'")
    lengths = check_lengths(n, m1, m2, stacklevel=stacklevel + 1)
    mode = check_missing(missing)
    highs, lows, closes = price_arrays(high, low, close)
    loaded = None if engine == "batch" else load_plugin(plugin)
    warn_longer_than_history(lengths, highs.size, loaded, stacklevel=stacklevel + 1)
    if loaded is None:
        return calculate(
            highs, lows, closes, mode, lambda *prices: _kdj.compute_batch(*prices, lengths), stacklevel=stacklevel + 1
        )
    return calculate(
        highs, lows, closes, mode, lambda *prices: _kdj.compute(loaded, *prices, lengths), stacklevel=stacklevel + 1
    )
