"""What users pass, checked and converted once, with errors that name the
argument: the lengths and the prices."""

from __future__ import annotations

import math
import numbers
import warnings
from typing import Any

import numpy as np

from . import _kdj


# The plug-in's lengths without parameter records: N, M1 and M2.
DEFAULT_LENGTHS = (14.0, 3.0, 3.0)


class MissingPriceWarning(UserWarning):
    """Prices that are NaN (or missing): the rows that hold them left out of
    the calculation, or given to the plug-in as they are, as `missing` asks."""


class LengthWarning(UserWarning):
    """A length that is not a whole number of at least 1, or one longer than
    the history: the plug-in takes it as it stands, and the warning says what
    it then does, or how long it then takes, as kdj says."""


def check_lengths(n: Any, m1: Any, m2: Any, stacklevel: int) -> tuple[float, float, float]:
    """N, M1 and M2 as the plug-in's parameter records take them; one
    `LengthWarning` for each that is not a whole number of at least 1,
    attributed `stacklevel` frames up."""
    lengths = []
    for name, value in (("n", n), ("m1", m1), ("m2", m2)):
        if isinstance(value, bool) or not isinstance(value, numbers.Real):
            raise TypeError(f"{name} must be a number, not {type(value).__name__}")
        length = float(value)
        if not math.isfinite(length):
            raise ValueError(f"{name} must be a finite number, not {length!r}")
        lengths.append(length)
    for warning in _kdj.length_warnings((lengths[0], lengths[1], lengths[2])):
        warnings.warn(warning, LengthWarning, stacklevel=stacklevel + 1)
    return lengths[0], lengths[1], lengths[2]


def warn_longer_than_history(
    lengths: tuple[float, float, float], bars: int, plugin: Any, stacklevel: int
) -> None:
    """One `LengthWarning` for the lengths longer than the history, with
    roughly how long the engine (`plugin`, or the batch kernel when None) then
    takes, attributed `stacklevel` frames up. The defaults are the
    plug-in's own lengths, as a host without parameter records gets them,
    for which kdj warns of nothing either; with no bars nothing is calculated."""
    if lengths == DEFAULT_LENGTHS or bars == 0:
        return
    warning = _kdj.longer_than_history(plugin, lengths, bars)
    if warning is not None:
        warnings.warn(warning, LengthWarning, stacklevel=stacklevel + 1)


def check_price(name: str, value: Any) -> float:
    """One price of a live bar; a NaN passes, with a warning."""
    if type(value) is not float:
        if isinstance(value, bool) or not isinstance(value, numbers.Real):
            raise TypeError(f"{name} must be a number, not {type(value).__name__}")
        value = float(value)
    if value != value:
        warnings.warn(f"{name} is NaN: it goes to the plug-in as it is", MissingPriceWarning, stacklevel=3)
    return value


def _object_prices(name: str, array: np.ndarray) -> np.ndarray:
    for value in array:
        if value is not None and (isinstance(value, bool) or not isinstance(value, numbers.Real)):
            raise TypeError(f"{name} must hold numbers, not {type(value).__name__}")
    # None, a missing price, becomes NaN.
    return array.astype(np.float64)


def _price_array(name: str, values: Any) -> np.ndarray:
    if isinstance(values, (str, bytes)) or np.isscalar(values):
        raise TypeError(f"{name} must be an array-like of prices, not {type(values).__name__}")
    dtype = getattr(values, "dtype", None)
    if dtype is not None and not isinstance(dtype, np.dtype) and hasattr(values, "to_numpy"):
        # A pandas extension type (nullable Float64, Int64): its missing
        # values become NaN.
        import pandas as pd

        if not pd.api.types.is_numeric_dtype(dtype) or pd.api.types.is_bool_dtype(dtype):
            raise TypeError(f"{name} must hold numbers, not {dtype}")
        values = values.to_numpy(dtype=np.float64, na_value=np.nan)
    array = np.asarray(values)
    if array.ndim != 1:
        raise ValueError(f"{name} must be one-dimensional, not {array.ndim}-dimensional")
    kind = array.dtype.kind
    if kind == "f" and array.dtype == np.float64:
        return array
    if kind in "fiu":
        return array.astype(np.float64)
    if kind == "O":
        return _object_prices(name, array)
    raise TypeError(f"{name} must hold numbers, not {array.dtype}")


def price_arrays(high: Any, low: Any, close: Any) -> tuple[np.ndarray, np.ndarray, np.ndarray]:
    """The prices as one-dimensional float64 arrays of one length, without a
    copy where they are so already."""
    arrays = [_price_array(name, values) for name, values in (("high", high), ("low", low), ("close", close))]
    sizes = [array.size for array in arrays]
    if len(set(sizes)) != 1:
        raise ValueError(f"high, low and close must have the same length, not {sizes[0]}, {sizes[1]} and {sizes[2]}")
    return arrays[0], arrays[1], arrays[2]
