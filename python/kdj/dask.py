"""KDJ of many symbols on a Dask cluster: each symbol calculated on the
plug-in in a worker, its bars in time order whatever the partitions."""

from __future__ import annotations

from typing import Any, Hashable

import numpy as np
import pandas as pd

import dask
import dask.dataframe as dd

from ._arguments import check_lengths
from ._frame import price_columns
from ._plugin import PathLike, load_plugin
from . import _kdj

_ROW = "__kdj_row"
_TIME = "__kdj_time"
_OUTPUTS = ["K", "D", "J"]


def _numbered(part: pd.DataFrame, start: int, by: Hashable, time: Hashable | None, columns: dict[str, Any]) -> pd.DataFrame:
    """The columns the calculation needs, each row with its place in the input."""
    return pd.DataFrame(
        {
            _ROW: np.arange(start, start + len(part), dtype=np.int64),
            _TIME: part.index.to_numpy() if time is None else part[time].to_numpy(),
            "symbol": part[by].to_numpy(),
            "high": part[columns["high"]].to_numpy(),
            "low": part[columns["low"]].to_numpy(),
            "close": part[columns["close"]].to_numpy(),
        }
    )


def _symbol_kdj(bars: pd.DataFrame, lengths: tuple[float, float, float], plugin: PathLike | None) -> pd.DataFrame:
    """One symbol's values, its bars taken in time order (ties in input order)."""
    ordered = bars.sort_values([_TIME, _ROW], kind="stable")
    k, d, j = _kdj.compute(
        load_plugin(plugin),
        np.ascontiguousarray(ordered["high"], dtype=np.float64),
        np.ascontiguousarray(ordered["low"], dtype=np.float64),
        np.ascontiguousarray(ordered["close"], dtype=np.float64),
        lengths,
    )
    return pd.DataFrame({_ROW: ordered[_ROW].to_numpy(), "K": k, "D": d, "J": j})


def _values_table(values: pd.DataFrame) -> pd.DataFrame:
    """A partition of values as it is, or, where it held no group, empty with
    the values' columns."""
    if _ROW in values.columns:
        return values
    return _empty_values()


def _empty_values() -> pd.DataFrame:
    return pd.DataFrame({_ROW: pd.Series(dtype=np.int64), **{name: pd.Series(dtype=np.float64) for name in _OUTPUTS}})


def _joined(part: pd.DataFrame, start: int, values: pd.DataFrame | None) -> pd.DataFrame:
    """The input's partition with its rows' values, row by row; NaN for a row
    without a symbol (and for all rows where `values` is None)."""
    if values is None:
        return part.assign(**{name: np.full(len(part), np.nan) for name in _OUTPUTS})
    rows = values.reindex(pd.RangeIndex(start, start + len(part)))
    return part.assign(**{name: rows[name].to_numpy() for name in _OUTPUTS})


def frame(
    ddf: dd.DataFrame,
    by: Hashable = "symbol",
    n: float = 14,
    m1: float = 3,
    m2: float = 3,
    *,
    time: Hashable | None = None,
    plugin: PathLike | None = None,
) -> dd.DataFrame:
    """Add the KDJ of every symbol to a Dask DataFrame of bars.

    The symbols are independent: each is calculated whole on the plug-in, in
    a worker of the cluster that computes the result (a
    ``dask.distributed.Client``, else Dask's default scheduler), with its
    bars in time order whatever partitions hold them. The result keeps the
    input's partitions and rows in the input's order, and its values are
    those of `kdj.frame` on each symbol's bars, bit for bit.

    Parameters
    ----------
    ddf : dask.dataframe.DataFrame
        One bar per row, the symbols mixed in any order, with high, low and
        close columns named as for `kdj.frame`. Rows without a symbol get
        NaN.
    by : hashable, default "symbol"
        The column that names each row's symbol.
    n, m1, m2 : float, default 14, 3, 3
        The lengths, as in `kdj.compute`.
    time : hashable, optional
        The column that orders each symbol's bars; by default the index.
    plugin : str or os.PathLike, optional
        Another build of the plug-in library, at the same path on every
        worker.

    Returns
    -------
    dask.dataframe.DataFrame
        `ddf` with columns ``K``, ``D`` and ``J`` (float64) added.

    Raises
    ------
    TypeError, ValueError
        As `kdj.frame`, and a `by` or `time` column that `ddf` lacks.

    Notes
    -----
    Counting the rows of each partition is computed at once; the rest is
    lazy. Two shuffles: the bars (six columns: row number, time, symbol,
    high, low and close) to their symbol's worker, and the values (four
    columns) back to the input's partitions.

    Examples
    --------
    >>> import kdj.dask
    >>> from dask.distributed import Client
    >>> client = Client("scheduler-address:8786")  # doctest: +SKIP
    >>> result = kdj.dask.frame(bars, by="symbol").compute()  # doctest: +SKIP
    """
    if not isinstance(ddf, dd.DataFrame):
        raise TypeError(f"ddf must be a dask DataFrame, not {type(ddf).__name__}")
    for name, label in (("by", by), ("time", time)):
        if label is not None and label not in ddf.columns:
            raise ValueError(f"{name}: ddf has no column {label!r} (its columns: {list(ddf.columns)!r})")
    columns = price_columns(ddf._meta, "ddf")
    for label in columns.values():
        dtype = ddf._meta[label].dtype
        if not pd.api.types.is_numeric_dtype(dtype) or pd.api.types.is_bool_dtype(dtype):
            raise TypeError(f"ddf's column {label!r} must hold numbers, not {dtype}")
    lengths = check_lengths(n, m1, m2, stacklevel=2)
    load_plugin(plugin)
    meta = ddf._meta.assign(**{name: np.float64() for name in _OUTPUTS})

    sizes = [int(size) for size in ddf.map_partitions(len).compute()]
    starts = np.concatenate([[0], np.cumsum(sizes)]).astype(int).tolist()
    total = starts[-1]
    if total == 0:
        return ddf.map_partitions(_joined, 0, None, meta=meta)

    parts = ddf.to_delayed()
    numbered_meta = _numbered(ddf._meta, 0, by, time, columns)
    numbered = dd.from_delayed(
        [dask.delayed(_numbered)(part, start, by, time, columns) for part, start in zip(parts, starts)],
        meta=numbered_meta,
        verify_meta=False,
    )
    values = numbered.groupby("symbol", group_keys=False).apply(_symbol_kdj, lengths, plugin, meta=_empty_values())
    values = values.map_partitions(_values_table, meta=_empty_values())
    # Back to the input's partitions: the rows of partition i are starts[i]
    # up to starts[i + 1], in order. Divisions are unique: empty partitions
    # get none and no values.
    filled = [partition for partition, size in enumerate(sizes) if size]
    back = values.set_index(_ROW, divisions=[starts[partition] for partition in filled] + [total - 1])
    values_of: list[Any] = [None] * len(parts)
    for partition, part_values in zip(filled, back.to_delayed()):
        values_of[partition] = part_values
    return dd.from_delayed(
        [
            dask.delayed(_joined)(part, start, part_values)
            for part, start, part_values in zip(parts, starts, values_of)
        ],
        meta=meta,
        divisions=ddf.divisions,
        verify_meta=False,
    )
