"""K, D and J of a DataFrame of prices."""

from __future__ import annotations

import warnings

import numpy as np
import pandas as pd

from . import _kdj
from ._compute import _compute
from ._plugin import PathLike


class OrderWarning(UserWarning):
    """A DataFrame whose index runs backwards, newest first: its bars are
    calculated oldest first and returned in its own order."""

_PRICE_COLUMNS = ("high", "low", "close")


def price_columns(df: pd.DataFrame, argument: str = "df") -> dict[str, object]:
    """The labels of the high, low and close columns, named as price files
    name them (case blind: High, h, <HIGH>, close price, last, Schluss, ...).
    Of two columns of one meaning the one whose word takes precedence is
    taken (a close before a last), as kdj's reader takes it; errors name the
    `argument`."""
    labels = list(df.columns)
    meanings, clashes = _kdj.header_meanings([label if isinstance(label, str) else "" for label in labels])
    for first, second, meaning in clashes:
        if meaning in _PRICE_COLUMNS:
            raise ValueError(f"{argument}'s columns {labels[first]!r} and {labels[second]!r} both hold the {meaning}")
    found = {meaning: label for label, meaning in zip(labels, meanings) if meaning in _PRICE_COLUMNS}
    missing = [meaning for meaning in _PRICE_COLUMNS if meaning not in found]
    if missing:
        raise ValueError(f"{argument} has no {' and no '.join(missing)} column (its columns: {list(df.columns)!r})")
    return found


def time_order(index: pd.Index, argument: str, stacklevel: int) -> np.ndarray | None:
    """The positions of the rows oldest first where `index` runs backwards
    (ties in their own order), with one `OrderWarning`; None where it rises
    already. An index that does neither is refused."""
    if index.is_monotonic_increasing:
        return None
    if not index.is_monotonic_decreasing:
        raise ValueError(
            f"{argument}'s index must run in time order, oldest or newest first, but it goes both ways "
            f"(or holds a missing time): sort it first ({argument}.sort_index())"
        )
    warnings.warn(
        f"{argument}'s index runs backwards (newest first): its bars are calculated oldest first and returned "
        f"in {argument}'s order",
        OrderWarning,
        stacklevel=stacklevel + 1,
    )
    return np.asarray(index.argsort(kind="stable"))


def frame(
    df: pd.DataFrame,
    n: float = 14,
    m1: float = 3,
    m2: float = 3,
    *,
    engine: str | None = None,
    missing: str = "skip",
    plugin: PathLike | None = None,
) -> pd.DataFrame:
    """Calculate the KDJ of a DataFrame of bars, exactly as the plug-in
    publishes it.

    Parameters
    ----------
    df : pandas.DataFrame
        One bar per row in time order, its index the bars' times (any
        index that rises, or falls for newest first), with high, low and close columns,
        named as price files name them and case blind: ``High``, ``h``,
        ``<HIGH>``, ``high_price``, also in the languages of price exports
        (``Hoch``, ``Máximo``); the close may also be ``last``, ``price`` or
        ``settle``, a close taking precedence over a last and a last over a
        price. Other columns are ignored.
    n, m1, m2 : float, default 14, 3, 3
        The lengths, as in `compute`.
    engine : {"batch", "plugin"}, optional
        The batch kernel (the default) or the plug-in library through the
        stand-in host, as in `compute`.
    missing : {"skip", "propagate", "raise"}, default "skip"
        What becomes of a bar with a NaN price, as in `compute`.
    plugin : str or os.PathLike, optional
        Another build of the plug-in library, as in `compute`.

    Returns
    -------
    pandas.DataFrame
        Columns ``K``, ``D`` and ``J`` (float64) on the index of `df`, its
        rows in `df`'s order.

    Warns
    -----
    OrderWarning
        The index runs backwards (newest first): the bars are calculated
        oldest first (rows of one time in their order) and returned in
        `df`'s order.
    MissingPriceWarning
        NaN prices, as in `compute`.

    Raises
    ------
    TypeError
        `df` is not a DataFrame, or a price column does not hold numbers.
    ValueError
        A price column missing, two of one meaning and rank (``close`` and
        ``Close``), an index that neither rises nor falls, a length that is
        not finite, or a `missing` as `compute` refuses it.

    See Also
    --------
    compute : the same on arrays.
    kdj.dask.frame : many symbols on a Dask cluster.

    Examples
    --------
    >>> import pandas as pd, kdj
    >>> prices = pd.DataFrame({"High": [10.0, 11.0], "Low": [9.0, 9.5], "Close": [9.5, 10.5]})
    >>> kdj.frame(prices).columns.tolist()
    ['K', 'D', 'J']
    """
    if not isinstance(df, pd.DataFrame):
        raise TypeError(f"df must be a pandas DataFrame, not {type(df).__name__}")
    columns = price_columns(df)
    order = time_order(df.index, "df", stacklevel=2)
    prices = [df[columns[name]] for name in ("high", "low", "close")]
    if order is not None:
        prices = [price.iloc[order] for price in prices]
    values = _compute(*prices, n, m1, m2, engine, missing, plugin, stacklevel=2)
    if order is not None:
        back = np.empty_like(order)
        back[order] = np.arange(order.size)
        values = tuple(value[back] for value in values)
    return pd.DataFrame({"K": values[0], "D": values[1], "J": values[2]}, index=df.index)
