"""KDJ of many symbols on a Dask cluster: each symbol calculated on the
plug-in in a worker, its bars in time order, where its rows already are when
the frame is indexed by symbol, else after a shuffle; each symbol's newest
bar with its values, as a screen of a market asks; and a folder of price
files read into such a frame."""

from __future__ import annotations

from typing import Any, Callable, Hashable

import numpy as np
import pandas as pd

import dask
import dask.dataframe as dd

from ._arguments import check_lengths
from ._dask_prices import read_prices
from ._frame import price_columns
from ._missing import check_missing
from ._plugin import PathLike, load_plugin
from ._symbols import (
    Calculated, Lengths, calculate_symbols, distinct_symbols, every_row, newest_rows, price_values, sortable
)

__all__ = ["frame", "latest", "read_prices"]

_ROW = "__kdj_row"
_TIME = "__kdj_time"
_OUTPUTS = ["K", "D", "J"]


def _indexed_by(ddf: dd.DataFrame, by: Hashable) -> bool:
    return by not in ddf.columns and ddf.index.name == by


def _in_place(ddf: dd.DataFrame, by: Hashable) -> bool:
    """Whether every symbol's rows are in one partition already: the symbol
    is the index, with divisions that part no value between two."""
    if not (_indexed_by(ddf, by) and ddf.known_divisions):
        return False
    bounds = list(ddf.divisions[:-1])
    return len(set(bounds)) == len(bounds)


def _symbols_of(part: pd.DataFrame, by: Hashable, indexed: bool) -> np.ndarray:
    return part.index.to_numpy() if indexed else part[by].to_numpy()


def _symbols_and_times(
    part: pd.DataFrame, by: Hashable, indexed: bool, time: Hashable | None
) -> tuple[np.ndarray, np.ndarray | None]:
    """A partition's symbols and the times that order each symbol's bars: the
    `time` column, else the index where the symbol is a column; None where
    the rows stand in time order (a frame indexed by symbol without `time`)."""
    if time is not None:
        times = sortable(part[time])
    else:
        times = None if indexed else sortable(part.index)
    return _symbols_of(part, by, indexed), times


def _partition_symbols(
    part: pd.DataFrame, by: Hashable, indexed: bool, time: Hashable | None, columns: dict[str, Any],
    lengths: Lengths, missing: str, plugin: PathLike | None
) -> Calculated:
    """The symbols of a partition that holds each of them whole, calculated,
    their bars in time order, of equal times in the partition's."""
    symbols, times = _symbols_and_times(part, by, indexed, time)
    return calculate_symbols(symbols, price_values(part, columns), times, None, lengths, missing, plugin)


def _partition_kdj(
    part: pd.DataFrame, by: Hashable, indexed: bool, time: Hashable | None, columns: dict[str, Any],
    lengths: Lengths, missing: str, plugin: PathLike | None
) -> pd.DataFrame:
    """A partition that holds its symbols whole, with their values."""
    values = every_row(len(part), _partition_symbols(part, by, indexed, time, columns, lengths, missing, plugin))
    # The partition's own columns as they are, not copied.
    result = part.copy(deep=False)
    for name, value in zip(_OUTPUTS, values):
        result[name] = value
    return result


def _partition_newest(
    part: pd.DataFrame, by: Hashable, indexed: bool, time: Hashable | None, columns: dict[str, Any],
    lengths: Lengths, missing: str, plugin: PathLike | None
) -> pd.DataFrame:
    """The row of each symbol's newest bar of a partition that holds its
    symbols whole, with its values, in the partition's order."""
    calculated = _partition_symbols(part, by, indexed, time, columns, lengths, missing, plugin)
    positions, values = newest_rows(len(part), calculated)
    return part.iloc[positions].assign(**dict(zip(_OUTPUTS, values)))


def _numbered(
    part: pd.DataFrame, start: int, by: Hashable, time: Hashable | None, columns: dict[str, Any], indexed: bool
) -> pd.DataFrame:
    """The columns the calculation needs, each row with its place in the input."""
    rows = np.arange(start, start + len(part), dtype=np.int64)
    symbols, times = _symbols_and_times(part, by, indexed, time)
    if times is None:
        times = rows
    high, low, close = price_values(part, columns)
    return pd.DataFrame({_ROW: rows, _TIME: times, "symbol": symbols, "high": high, "low": low, "close": close})


def _shuffled_symbols(bars: pd.DataFrame, lengths: Lengths, missing: str, plugin: PathLike | None) -> Calculated:
    """The symbols a shuffle brought together, calculated: their rows in
    time order, ties by row number."""
    prices = (bars["high"].to_numpy(), bars["low"].to_numpy(), bars["close"].to_numpy())
    return calculate_symbols(
        bars["symbol"].to_numpy(), prices, bars[_TIME].to_numpy(), bars[_ROW].to_numpy(), lengths, missing, plugin
    )


def _shuffled_kdj(bars: pd.DataFrame, lengths: Lengths, missing: str, plugin: PathLike | None) -> pd.DataFrame:
    """The values of the symbols a shuffle brought together, by row number."""
    k, d, j = every_row(len(bars), _shuffled_symbols(bars, lengths, missing, plugin))
    return pd.DataFrame({_ROW: bars[_ROW].to_numpy(), "K": k, "D": d, "J": j})


def _empty_values() -> pd.DataFrame:
    return pd.DataFrame({_ROW: pd.Series(dtype=np.int64), **{name: pd.Series(dtype=np.float64) for name in _OUTPUTS}})


def _joined(part: pd.DataFrame, start: int, values: pd.DataFrame | None) -> pd.DataFrame:
    """The input's partition with its rows' values, row by row; NaN for a row
    without a symbol (and for all rows where `values` is None)."""
    if values is None:
        return part.assign(**{name: np.full(len(part), np.nan) for name in _OUTPUTS})
    rows = values.reindex(pd.RangeIndex(start, start + len(part)))
    return part.assign(**{name: rows[name].to_numpy() for name in _OUTPUTS})


def _census(part: pd.DataFrame, by: Hashable, indexed: bool) -> tuple[int, list[Any]]:
    """A partition's rows and the symbols they name."""
    return len(part), distinct_symbols(_symbols_of(part, by, indexed))


def _shuffle_sizes(ddf: dd.DataFrame, by: Hashable) -> list[int] | None:
    """None where every symbol's rows are in one partition (as the divisions
    show, else as the partitions' symbols, found at once, do); else each
    partition's rows, for the shuffle."""
    if _in_place(ddf, by):
        return None
    indexed = _indexed_by(ddf, by)
    census = dask.compute(*[dask.delayed(_census)(part, by, indexed) for part in ddf.to_delayed()])
    seen: set[Any] = set()
    shared = False
    for _, symbols in census:
        shared = shared or not seen.isdisjoint(symbols)
        seen.update(symbols)
    return [size for size, _ in census] if shared else None


def _row_starts(sizes: list[int]) -> list[int]:
    """The number of each partition's first row, and after them the number
    of rows."""
    return np.concatenate([[0], np.cumsum(sizes)]).astype(int).tolist()


def _by_symbol(
    ddf: dd.DataFrame, starts: list[int], by: Hashable, time: Hashable | None, columns: dict[str, Any]
) -> dd.DataFrame:
    """The columns the calculation needs, each row numbered by its place in
    the input, each symbol's rows shuffled to one partition."""
    indexed = _indexed_by(ddf, by)
    numbered = dd.from_delayed(
        [
            dask.delayed(_numbered)(part, start, by, time, columns, indexed)
            for part, start in zip(ddf.to_delayed(), starts)
        ],
        meta=_numbered(ddf._meta, 0, by, time, columns, indexed),
        verify_meta=False,
    )
    return numbered.shuffle("symbol")


def _shuffled(
    ddf: dd.DataFrame, sizes: list[int], by: Hashable, time: Hashable | None, columns: dict[str, Any],
    lengths: Lengths, missing: str, plugin: PathLike | None, meta: pd.DataFrame
) -> dd.DataFrame:
    """Each symbol's bars shuffled to one partition, calculated there, and
    their values shuffled back to the input's partitions and rows."""
    starts = _row_starts(sizes)
    total = starts[-1]
    values = _by_symbol(ddf, starts, by, time, columns).map_partitions(
        _shuffled_kdj, lengths, missing, plugin, meta=_empty_values()
    )
    # Back to the input's partitions: the rows of partition i are starts[i]
    # up to starts[i + 1], in order. Divisions are unique: empty partitions
    # get none and no values.
    filled = [partition for partition, size in enumerate(sizes) if size]
    back = values.set_index(_ROW, divisions=[starts[partition] for partition in filled] + [total - 1])
    parts = ddf.to_delayed()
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


def _shuffled_newest(bars: pd.DataFrame, lengths: Lengths, missing: str, plugin: PathLike | None) -> pd.DataFrame:
    """The row number of the newest bar of each symbol a shuffle brought
    together, with its values."""
    positions, (k, d, j) = newest_rows(len(bars), _shuffled_symbols(bars, lengths, missing, plugin))
    return pd.DataFrame({_ROW: bars[_ROW].to_numpy()[positions], "K": k, "D": d, "J": j})


def _newest_of_partition(part: pd.DataFrame, start: int, newest: pd.DataFrame) -> pd.DataFrame:
    """The rows of a partition that are a symbol's newest bar, in order, with
    their values."""
    rows = newest[_ROW].to_numpy()
    inside = np.flatnonzero((rows >= start) & (rows < start + len(part)))
    inside = inside[np.argsort(rows[inside], kind="stable")]
    return part.iloc[rows[inside] - start].assign(**{name: newest[name].to_numpy()[inside] for name in _OUTPUTS})


def _shuffled_latest(
    ddf: dd.DataFrame, sizes: list[int], by: Hashable, time: Hashable | None, columns: dict[str, Any],
    lengths: Lengths, missing: str, plugin: PathLike | None, meta: pd.DataFrame
) -> dd.DataFrame:
    """Each symbol's bars shuffled to one partition, calculated there, and
    the row numbers of the newest bars with their values brought to the
    input's partitions, which give their rows."""
    starts = _row_starts(sizes)
    newest = _by_symbol(ddf, starts, by, time, columns).map_partitions(
        _shuffled_newest, lengths, missing, plugin, meta=_empty_values()
    )
    # A row a symbol: small enough to give every partition whole.
    every_newest = dask.delayed(pd.concat)(newest.to_delayed(), ignore_index=True)
    return dd.from_delayed(
        [
            dask.delayed(_newest_of_partition)(part, start, every_newest)
            for part, start in zip(ddf.to_delayed(), starts)
        ],
        meta=meta,
        divisions=ddf.divisions,
        verify_meta=False,
    )


def _prepared(
    ddf: dd.DataFrame, by: Hashable, time: Hashable | None, n: float, m1: float, m2: float, missing: str,
    plugin: PathLike | None
) -> tuple[dict[str, Any], Lengths, str, pd.DataFrame]:
    """The arguments of `frame` and `latest` checked: the price columns, the
    lengths, the missing mode and the result's meta."""
    if not isinstance(ddf, dd.DataFrame):
        raise TypeError(f"ddf must be a dask DataFrame, not {type(ddf).__name__}")
    if by not in ddf.columns and ddf.index.name != by:
        raise ValueError(f"by: ddf has no column or index {by!r} (its columns: {list(ddf.columns)!r})")
    if time is not None and time not in ddf.columns:
        raise ValueError(f"time: ddf has no column {time!r} (its columns: {list(ddf.columns)!r})")
    columns = price_columns(ddf._meta, "ddf")
    for label in columns.values():
        dtype = ddf._meta[label].dtype
        if not pd.api.types.is_numeric_dtype(dtype) or pd.api.types.is_bool_dtype(dtype):
            raise TypeError(f"ddf's column {label!r} must hold numbers, not {dtype}")
    # The warnings of the lengths name the caller of frame or latest.
    lengths = check_lengths(n, m1, m2, stacklevel=3)
    mode = check_missing(missing)
    if plugin is not None:
        load_plugin(plugin)
    return columns, lengths, mode, ddf._meta.assign(**{name: np.float64() for name in _OUTPUTS})


def _calculated(
    ddf: dd.DataFrame, by: Hashable, time: Hashable | None, columns: dict[str, Any], lengths: Lengths, missing: str,
    plugin: PathLike | None, meta: pd.DataFrame, in_place: Callable[..., pd.DataFrame],
    shuffled: Callable[..., dd.DataFrame]
) -> dd.DataFrame:
    """`in_place` on every partition where each holds its symbols whole, else
    `shuffled` with the partitions' sizes."""
    sizes = _shuffle_sizes(ddf, by)
    if sizes is None:
        indexed = _indexed_by(ddf, by)
        return ddf.map_partitions(in_place, by, indexed, time, columns, lengths, missing, plugin, meta=meta)
    return shuffled(ddf, sizes, by, time, columns, lengths, missing, plugin, meta)


def frame(
    ddf: dd.DataFrame,
    by: Hashable = "symbol",
    n: float = 14,
    m1: float = 3,
    m2: float = 3,
    *,
    time: Hashable | None = None,
    missing: str = "skip",
    plugin: PathLike | None = None,
) -> dd.DataFrame:
    """Add the KDJ of every symbol to a Dask DataFrame of bars.

    The symbols are independent: each is calculated whole on the plug-in, in
    a worker of the cluster that computes the result (a
    ``dask.distributed.Client``, else Dask's default scheduler), with its
    bars in time order. Its values are those of `kdj.frame` on each symbol's
    bars, bit for bit.

    Where every symbol's rows are in one partition, every partition is
    calculated where it is, one task each, without a shuffle: where `ddf` is
    indexed by the symbol with known divisions (as `kdj.dask.read_prices`
    and ``set_index("symbol")`` leave it), and where no symbol is found in
    two partitions (a file a symbol read by ``dd.read_csv``, say).
    Otherwise each symbol's bars shuffle to one partition and their values
    back. The result keeps the input's partitions and rows in the input's
    order.

    Parameters
    ----------
    ddf : dask.dataframe.DataFrame
        One bar per row, with high, low and close columns named as for
        `kdj.frame`, and the symbol as a column or as the index. Rows
        without a symbol get NaN.
    by : hashable, default "symbol"
        The column, or the index's name, that names each row's symbol.
    n, m1, m2 : float, default 14, 3, 3
        The lengths, as in `kdj.compute`.
    time : hashable, optional
        The column that orders each symbol's bars (ties in the input's
        order). By default the index, or, where the index is the symbol, the
        order the rows stand in (as `kdj.dask.read_prices` leaves them:
        oldest first; ``set_index`` does not keep it, so name the column).
    missing : {"skip", "propagate", "raise"}, default "skip"
        What becomes of a bar with a NaN price, as in `kdj.compute`, but
        without a warning: a worker's warnings reach no caller. "raise"
        raises where the result is computed.
    plugin : str or os.PathLike, optional
        A build of the plug-in library to run through the stand-in host, at
        the same path on every worker, instead of the batch kernel (the
        same bits), as ``kdj.frame(engine="plugin", plugin=...)``.

    Returns
    -------
    dask.dataframe.DataFrame
        `ddf` with columns ``K``, ``D`` and ``J`` (float64) added.

    Raises
    ------
    TypeError, ValueError
        As `kdj.frame`, and a `by` or `time` that `ddf` lacks.

    Notes
    -----
    In a worker started with ``MALLOC_TRIM_THRESHOLD_`` set (as Dask's
    nanny starts them) the first task sets glibc's thresholds to those a
    plain process reaches by itself, so that freed arrays are reused, not
    faulted in afresh for every partition.

    Where the divisions show each symbol in one partition, the result is
    wholly lazy. Otherwise the symbols and the rows of each partition are
    found at once (a pass over the frame), and where a symbol is in two
    partitions the shuffles move the bars (six columns: row number, time,
    symbol, high, low and close) to their symbol's partition and the values
    (four columns) back.

    Examples
    --------
    >>> import kdj.dask
    >>> from dask.distributed import Client
    >>> client = Client("scheduler-address:8786")  # doctest: +SKIP
    >>> bars = kdj.dask.read_prices("bars/")  # doctest: +SKIP
    >>> kdj.dask.frame(bars).to_csv("bars-with-kdj/*.csv")  # doctest: +SKIP
    """
    columns, lengths, mode, meta = _prepared(ddf, by, time, n, m1, m2, missing, plugin)
    return _calculated(ddf, by, time, columns, lengths, mode, plugin, meta, _partition_kdj, _shuffled)


def latest(
    ddf: dd.DataFrame,
    by: Hashable = "symbol",
    n: float = 14,
    m1: float = 3,
    m2: float = 3,
    *,
    time: Hashable | None = None,
    missing: str = "skip",
    plugin: PathLike | None = None,
) -> dd.DataFrame:
    """Each symbol's newest bar with its K, D and J: what a screen of a
    market asks, without the values of every bar.

    Every symbol is calculated whole as `frame` calculates it, with the same
    arguments, bit for bit; the result holds only the row of each symbol's
    newest bar (its last in time order), with the values `frame` gives that
    row. Where every symbol's rows are in one partition (found as `frame`
    finds it), every partition is reduced where it is, one task each: a
    worker sends back a row a symbol, not its bars. Otherwise the bars
    shuffle to their symbol's partition once, and each newest bar's values
    come back to the row that the input's partition holds.

    Parameters
    ----------
    ddf, by, n, m1, m2, time, missing, plugin
        As for `frame`.

    Returns
    -------
    dask.dataframe.DataFrame
        One row a symbol, the input's row of its newest bar with columns
        ``K``, ``D`` and ``J`` (float64) added, on the input's partitions in
        their order. A newest bar that `missing="skip"` leaves out (a NaN
        price) has NaN values, as in `frame`; rows without a symbol are no
        symbol's.

    Raises
    ------
    TypeError, ValueError
        As `frame`.

    Examples
    --------
    >>> import kdj.dask
    >>> bars = kdj.dask.read_prices("bars/")  # doctest: +SKIP
    >>> screen = kdj.dask.latest(bars)[["K", "D", "J"]].compute()  # doctest: +SKIP
    >>> screen.sort_values("J").head()  # doctest: +SKIP
    """
    columns, lengths, mode, meta = _prepared(ddf, by, time, n, m1, m2, missing, plugin)
    return _calculated(ddf, by, time, columns, lengths, mode, plugin, meta, _partition_newest, _shuffled_latest)
