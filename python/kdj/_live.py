"""One indicator instance on a live chart: the forming bar recalculated at
every change, as the host calculates a feed."""

from __future__ import annotations

from typing import Any

import pandas as pd

from . import _kdj
from ._arguments import check_lengths, check_price, price_arrays
from ._frame import price_columns
from ._missing import calculate, check_missing
from ._plugin import PathLike, load_plugin

Values = tuple[float, float, float]


class Live:
    """A chart that grows bar by bar, with the KDJ on it.

    Each bar starts with `open`, moves with `tick` or `update`, each of which
    recalculates it on the one host record as the host does, and ends with
    `close` (or with the next `open`). A replay of any history bar by bar
    (its open, ticks through its low and high, its close) ends with the
    values of `compute` on that history, bit for bit.

    Parameters
    ----------
    n, m1, m2 : float, default 14, 3, 3
        The lengths, as in `compute`.
    history : pandas.DataFrame, optional
        The bars already on the chart when the indicator is put on it, with
        high, low and close columns as for `frame` and their times as the
        index (rising), calculated in one call as a host does; the live bars
        follow them. A replay of the later bars then ends with the values of
        `compute` on all bars.
    missing : {"skip", "propagate", "raise"}, default "skip"
        What becomes of a history bar with a NaN price, as in `compute`:
        "skip" leaves it off the chart (the live bars follow the others).
        A live price that is NaN goes to the plug-in as it is, with a
        `MissingPriceWarning`.
    plugin : str or os.PathLike, optional
        Another build of the plug-in library, as in `compute`.

    Notes
    -----
    One `Live` is one record: call it from one thread at a time. Each call
    holds the GIL; it takes about a microsecond.

    Examples
    --------
    >>> import kdj
    >>> live = kdj.Live(n=9)
    >>> _ = live.open("2025-04-18 09:30", 100.0)
    >>> _ = live.tick(99.5)
    >>> k, d, j = live.tick(101.0)
    >>> live.close() == (k, d, j)
    True
    """

    def __init__(
        self,
        n: float = 14,
        m1: float = 3,
        m2: float = 3,
        *,
        history: pd.DataFrame | None = None,
        missing: str = "skip",
        plugin: PathLike | None = None,
    ) -> None:
        self._record = _kdj.LiveRecord(load_plugin(plugin), check_lengths(n, m1, m2, stacklevel=2))
        mode = check_missing(missing)
        self._history = pd.DataFrame({name: pd.Series(dtype="float64") for name in "KDJ"})
        self._times: list[Any] = []
        self._closed: list[Values] = []
        self._forming = False
        if history is not None:
            self._load(history, mode)

    def _load(self, history: pd.DataFrame, missing: str) -> None:
        if not isinstance(history, pd.DataFrame):
            raise TypeError(f"history must be a pandas DataFrame, not {type(history).__name__}")
        columns = price_columns(history, "history")
        if not (history.index.is_unique and history.index.is_monotonic_increasing):
            raise ValueError("history's index, the bars' times, must rise")
        prices = price_arrays(*(history[columns[name]] for name in ("high", "low", "close")))
        k, d, j = calculate(*prices, missing, self._record.load, stacklevel=3)
        self._history = pd.DataFrame({"K": k, "D": d, "J": j}, index=history.index)

    @property
    def forming(self) -> bool:
        """Whether a bar is open, waiting for its ticks or its close."""
        return self._forming

    def __len__(self) -> int:
        """The bars on the chart, the forming one included."""
        return len(self._history) + len(self._times)

    def open(self, time: Any, price: float) -> Values:
        """Start a new bar at its first price; the forming bar, if any,
        closes first.

        Parameters
        ----------
        time : object
            The bar's time, later than the previous bar's (a Timestamp, a
            datetime, a number, an ISO text: any type that compares with the
            previous times).
        price : float
            The bar's open: its high, low and close until the next tick.

        Returns
        -------
        k, d, j : float
            The bar's values after its open.

        Raises
        ------
        TypeError
            `price` is not a number, or `time` does not compare with the
            previous bar's.
        ValueError
            `time` is not after the previous bar's.
        """
        price = check_price("price", price)
        if self._times or len(self._history):
            previous = self._times[-1] if self._times else self._history.index[-1]
            try:
                later = bool(time > previous)
            except TypeError:
                raise TypeError(
                    f"time {time!r} does not compare with the previous bar's {previous!r}"
                ) from None
            if not later:
                raise ValueError(f"time {time!r} is not after the previous bar's {previous!r}")
        if self._forming:
            self.close()
        self._times.append(time)
        self._forming = True
        return self._record.open(price)

    def tick(self, price: float) -> Values:
        """Move the forming bar to a trade's price: its high and low take the
        price in, its close becomes it.

        Returns
        -------
        k, d, j : float
            The forming bar's values after the tick.

        Raises
        ------
        RuntimeError
            No bar is forming.
        TypeError
            `price` is not a number.
        """
        self._require_forming("tick")
        return self._record.tick(check_price("price", price))

    def update(self, high: float, low: float, close: float) -> Values:
        """Set the forming bar's high, low and close, as a feed that sends
        whole bars does.

        Returns
        -------
        k, d, j : float
            The forming bar's values after the update.

        Raises
        ------
        RuntimeError
            No bar is forming.
        TypeError
            A price that is not a number.
        """
        self._require_forming("update")
        return self._record.update(check_price("high", high), check_price("low", low), check_price("close", close))

    def close(self) -> Values:
        """End the forming bar.

        Returns
        -------
        k, d, j : float
            The bar's final values: those of its last change.

        Raises
        ------
        RuntimeError
            No bar is forming.
        """
        self._require_forming("close")
        self._forming = False
        values = self._record.last()
        self._closed.append(values)
        return values

    def frame(self) -> pd.DataFrame:
        """The closed bars' final values, the history's first: columns ``K``,
        ``D`` and ``J`` indexed by the bars' times."""
        live = pd.DataFrame(self._closed, columns=["K", "D", "J"], index=pd.Index(self._times[: len(self._closed)]))
        if not len(self._history):
            return live
        return pd.concat([self._history, live]) if self._closed else self._history.copy()

    def _require_forming(self, call: str) -> None:
        if not self._forming:
            raise RuntimeError(f"{call}(): no bar is forming; open() starts one")
