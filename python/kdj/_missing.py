"""Bars with NaN prices: left out of the calculation, as on a chart that never
had them, given to the plug-in as they are, or refused."""

from __future__ import annotations

import math
import warnings
from typing import Any, Callable

import numpy as np

from ._arguments import MissingPriceWarning

MISSING_MODES = ("skip", "propagate", "raise")

Values = tuple[np.ndarray, np.ndarray, np.ndarray]


def check_missing(missing: Any) -> str:
    if not isinstance(missing, str):
        raise TypeError(f"missing must be one of {', '.join(map(repr, MISSING_MODES))}, not {type(missing).__name__}")
    if missing not in MISSING_MODES:
        raise ValueError(f"missing must be one of {', '.join(map(repr, MISSING_MODES))}, not {missing!r}")
    return missing


def _nan_counts(prices: dict[str, np.ndarray]) -> str:
    """Each price argument's NaN count and its first bar: "high 2 (the first
    at bar 10), close 1 (the first at bar 20)"."""
    parts = []
    for name, array in prices.items():
        found = np.flatnonzero(np.isnan(array))
        if found.size:
            parts.append(f"{name} {found.size} (the first at bar {found[0]})")
    return ", ".join(parts)


def calculate(
    high: np.ndarray,
    low: np.ndarray,
    close: np.ndarray,
    missing: str,
    run: Callable[[np.ndarray, np.ndarray, np.ndarray], Values],
    stacklevel: int,
) -> Values:
    """`run` on the bars as `missing` asks: "skip" runs it on the bars whose
    three prices are all numbers and gives NaN to the others, "propagate" on
    all bars, "raise" refuses NaN prices (ValueError). One warning where bars
    hold NaN, attributed `stacklevel` frames up."""
    # The minimum is NaN if any price is: one pass each, nothing allocated.
    if not any(array.size and math.isnan(array.min()) for array in (high, low, close)):
        return run(high, low, close)
    counts = _nan_counts({"high": high, "low": low, "close": close})
    kept = ~(np.isnan(high) | np.isnan(low) | np.isnan(close))
    left_out = kept.size - int(np.count_nonzero(kept))
    if missing == "raise":
        raise ValueError(
            f"NaN prices in {counts}, on {left_out} of {kept.size} bars: missing='skip' leaves such bars out, "
            "missing='propagate' calculates with them"
        )
    if missing == "propagate":
        warnings.warn(f"NaN prices in {counts}: they go to the plug-in as they are", MissingPriceWarning,
                      stacklevel=stacklevel + 1)
        return run(high, low, close)
    warnings.warn(
        f"NaN prices in {counts}: {left_out} of {kept.size} bars left out of the calculation, as on a chart "
        "without them; their K, D and J are NaN",
        MissingPriceWarning,
        stacklevel=stacklevel + 1,
    )
    values = run(high[kept], low[kept], close[kept])
    result = []
    for value in values:
        whole = np.full(kept.size, np.nan)
        whole[kept] = value
        result.append(whole)
    return result[0], result[1], result[2]
