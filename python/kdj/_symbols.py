"""The KDJ of the bars of several symbols in one table, each symbol
calculated whole, its bars in time order: what a worker of a cluster does
with the rows it holds."""

from __future__ import annotations

import warnings
from typing import Any, Iterator, Optional

import numpy as np
import pandas as pd

from . import _kdj
from ._arguments import MissingPriceWarning
from ._missing import calculate
from ._plugin import PathLike, load_plugin
from ._worker_heap import keep_freed_memory

Lengths = tuple[float, float, float]


def sortable(values: pd.Index | pd.Series) -> np.ndarray:
    """Times as numpy compares and sorts them quickly: instants with a zone
    as their nanoseconds, everything else as it is."""
    if isinstance(values.dtype, pd.DatetimeTZDtype):
        return np.asarray(values.array.asi8)
    return values.to_numpy()


def _rises(values: np.ndarray) -> bool:
    return values.size < 2 or bool(np.all(values[1:] >= values[:-1]))


def time_order(times: np.ndarray | None, rows: np.ndarray | None = None) -> np.ndarray | None:
    """The positions of bars oldest first, those of one time by `rows` (else
    as they stand); None where they are in that order already, as they mostly
    are, so that nothing is sorted."""
    order = None
    if rows is not None and not _rises(rows):
        order = np.argsort(rows, kind="stable")
    if times is not None:
        ordered = times if order is None else times[order]
        if not _rises(ordered):
            by_time = np.argsort(ordered, kind="stable")
            order = by_time if order is None else order[by_time]
    return order


def _groups(symbols: np.ndarray) -> Iterator[np.ndarray]:
    """The positions of each symbol's rows, in order; none for rows without a
    symbol."""
    codes, uniques = pd.factorize(symbols)
    if len(uniques) == 1 and (codes == 0).all():
        yield np.arange(codes.size)
        return
    by_symbol = np.argsort(codes, kind="stable")
    counts = np.bincount(codes[codes >= 0], minlength=len(uniques))
    start = int(np.count_nonzero(codes < 0))
    for count in counts:
        yield by_symbol[start : start + count]
        start += count


# Each symbol's rows in time order, with its K, D and J in that order; None
# for the positions where they are all the rows, in order as they stand.
Calculated = list[tuple[Optional[np.ndarray], tuple[np.ndarray, np.ndarray, np.ndarray]]]


def calculate_symbols(
    symbols: np.ndarray,
    prices: tuple[np.ndarray, np.ndarray, np.ndarray],
    times: np.ndarray | None,
    rows: np.ndarray | None,
    lengths: Lengths,
    missing: str,
    plugin: PathLike | None,
) -> Calculated:
    """Each symbol's bars calculated whole in time order (by `times`, ties by
    `rows`; else as they stand), as `kdj.frame` calculates them; rows without
    a symbol in no group. In a worker no `MissingPriceWarning` reaches the
    caller, so none is given."""
    keep_freed_memory()
    # The batch kernel, as kdj.frame calculates by default; a plug-in named
    # runs through the stand-in host.
    runs = None if plugin is None else load_plugin(plugin)

    def engine(*bars: np.ndarray) -> tuple[np.ndarray, np.ndarray, np.ndarray]:
        return _kdj.compute_batch(*bars, lengths) if runs is None else _kdj.compute(runs, *bars, lengths)

    def run(high: np.ndarray, low: np.ndarray, close: np.ndarray) -> tuple[np.ndarray, np.ndarray, np.ndarray]:
        return calculate(high, low, close, missing, engine, stacklevel=1)

    with warnings.catch_warnings():
        warnings.simplefilter("ignore", MissingPriceWarning)
        if _one_symbol(symbols):
            # A partition of one symbol, as most are: nothing gathered where
            # its bars are in time order already.
            order = time_order(times, rows)
            if order is None:
                return [(None, run(*(np.ascontiguousarray(price) for price in prices)))]
            return [(order, run(*(price[order] for price in prices)))]
        calculated = []
        for positions in _groups(symbols):
            order = time_order(
                None if times is None else times[positions], None if rows is None else rows[positions]
            )
            if order is not None:
                positions = positions[order]
            calculated.append((positions, run(*(price[positions] for price in prices))))
        return calculated


def every_row(size: int, calculated: Calculated) -> tuple[np.ndarray, np.ndarray, np.ndarray]:
    """K, D and J of every one of `size` rows from each symbol's values; NaN
    for a row without a symbol."""
    if len(calculated) == 1 and calculated[0][0] is None:
        return calculated[0][1]
    return _scattered(size, calculated)


def newest_rows(size: int, calculated: Calculated) -> tuple[np.ndarray, tuple[np.ndarray, np.ndarray, np.ndarray]]:
    """The position among `size` rows of each symbol's newest bar, in the
    rows' order, and its K, D and J."""
    newest = np.array([size - 1 if positions is None else positions[-1] for positions, _ in calculated], dtype=np.intp)
    order = np.argsort(newest, kind="stable")
    k, d, j = (np.array([group[which][-1] for _, group in calculated], dtype=np.float64)[order] for which in range(3))
    return newest[order], (k, d, j)


class _Addresses:
    """An object array's elements as the addresses they hold, without a copy;
    it keeps the array alive while its view lives."""

    def __init__(self, values: np.ndarray) -> None:
        self._values = values
        self.__array_interface__ = {
            "data": (values.ctypes.data, True),
            "typestr": np.dtype(np.uintp).str,
            "shape": values.shape,
            "strides": values.strides,
            "version": 3,
        }


def _one_symbol(symbols: np.ndarray) -> bool:
    if symbols.size == 0 or pd.isna(symbols[0]):
        return False
    if symbols.dtype == object:
        # A symbol's rows mostly hold one and the same object (read_prices and
        # set_index repeat it): their addresses compare a machine word a row,
        # where their values take a call of Python's comparison each.
        addresses = np.asarray(_Addresses(symbols))
        if bool((addresses == addresses[0]).all()):
            return True
    return bool((symbols == symbols[0]).all())


def distinct_symbols(symbols: np.ndarray) -> list[Any]:
    """The symbols rows name, each once; none for rows without one."""
    if _one_symbol(symbols):
        return [symbols[0]]
    return [symbol for symbol in pd.unique(symbols) if not pd.isna(symbol)]


def _scattered(
    size: int, calculated: list[tuple[np.ndarray, tuple[np.ndarray, np.ndarray, np.ndarray]]]
) -> tuple[np.ndarray, np.ndarray, np.ndarray]:
    """The values of each group of rows put at its rows' positions; NaN for
    rows of no group."""
    values = (np.full(size, np.nan), np.full(size, np.nan), np.full(size, np.nan))
    for positions, group_values in calculated:
        for whole, part in zip(values, group_values):
            whole[positions] = part
    return values


def price_values(part: pd.DataFrame, columns: dict[str, Any]) -> tuple[np.ndarray, np.ndarray, np.ndarray]:
    """A partition's high, low and close as float64 arrays, NaN where missing;
    float64 columns as they are, without a copy."""

    def values(series: pd.Series) -> np.ndarray:
        if series.dtype == np.float64:
            return series.to_numpy()
        return series.to_numpy(dtype=np.float64, na_value=np.nan)

    return values(part[columns["high"]]), values(part[columns["low"]]), values(part[columns["close"]])
