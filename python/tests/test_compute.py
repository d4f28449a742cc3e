from __future__ import annotations

import threading

import numpy as np
import pandas as pd
import pytest

import kdj
from conftest import assert_same_bits, kdj_run


@pytest.mark.parametrize(
    "lengths, columns",
    [({}, ("k", "d", "j")), ({"n": 9, "m1": 2, "m2": 4}, ("live_k", "live_d", "live_j"))],
    ids=["default lengths", "9, 2, 4"],
)
def test_compute_publishes_the_golden_table(golden, lengths, columns):
    values = kdj.compute(golden["high"], golden["low"], golden["close"], **lengths)
    for actual, column in zip(values, columns):
        assert actual.dtype == np.float64
        assert_same_bits(actual, golden[column])


@pytest.mark.parametrize("lengths", [(14, 3, 3), (9, 2, 4), (5, 1, 1)])
def test_compute_equals_kdj_run(sample, kdj_program, lengths):
    table = kdj_run(kdj_program, "--params", ",".join(map(str, lengths)))
    values = kdj.compute(sample["high"], sample["low"], sample["close"], *lengths)
    for actual, column in zip(values, "KDJ"):
        assert_same_bits(actual, table[column].to_numpy())


def test_the_defaults_are_those_of_a_host_without_parameter_records(sample, kdj_program):
    table = kdj_run(kdj_program)
    k, d, j = kdj.compute(sample["high"], sample["low"], sample["close"])
    assert_same_bits(j, table["J"].to_numpy())


def forms(prices: np.ndarray) -> dict[str, object]:
    """The same prices in the forms users hold them."""
    doubled = np.repeat(prices, 2)
    return {
        "list": prices.tolist(),
        "series": pd.Series(prices),
        "nullable series": pd.Series(prices, dtype="Float64"),
        "strided view": doubled[::2],
        "object array": prices.astype(object),
    }


@pytest.mark.parametrize("form", list(forms(np.zeros(1))))
def test_other_forms_give_the_same_bits(golden, form):
    converted = [forms(golden[name])[form] for name in ("high", "low", "close")]
    for actual, column in zip(kdj.compute(*converted), ("k", "d", "j")):
        assert_same_bits(actual, golden[column])


def test_other_dtypes_are_converted():
    high, low, close = np.array([12, 14, 13]), np.array([10, 11, 9]), np.array([11, 13, 10])
    as_float = kdj.compute(high.astype(float), low.astype(float), close.astype(float), 2, 1, 1)
    for dtype in (np.int32, np.uint16, np.float32):
        for actual, expected in zip(kdj.compute(high.astype(dtype), low.astype(dtype), close.astype(dtype), 2, 1, 1), as_float):
            assert_same_bits(actual, expected)


def test_no_bars_give_empty_arrays():
    for values in kdj.compute([], [], []):
        assert values.shape == (0,) and values.dtype == np.float64


def with_gaps(golden):
    """The golden prices with NaN on bars 10, 11 and 20."""
    high, low, close = (golden[name].copy() for name in ("high", "low", "close"))
    high[[10, 11]] = np.nan
    low[11] = np.nan
    close[20] = np.nan
    return high, low, close


def test_bars_with_nan_prices_are_left_out_as_on_a_chart_without_them(golden):
    high, low, close = with_gaps(golden)
    with pytest.warns(kdj.MissingPriceWarning) as caught:
        values = kdj.compute(high, low, pd.Series(close, dtype="Float64").mask(np.isnan(close)), 9, 2, 4)
    assert len(caught) == 1 and caught[0].filename == __file__
    assert str(caught[0].message).startswith(
        "NaN prices in high 2 (the first at bar 10), low 1 (the first at bar 11), close 1 (the first at bar 20): "
        "3 of 600 bars left out"
    )
    kept = np.ones(high.size, dtype=bool)
    kept[[10, 11, 20]] = False
    without = kdj.compute(high[kept], low[kept], close[kept], 9, 2, 4)
    for value, expected in zip(values, without):
        assert np.isnan(value[~kept]).all()
        assert_same_bits(value[kept], expected)
    assert np.isfinite(np.concatenate(values)[np.tile(kept, 3)]).all()


def test_propagate_gives_nan_to_the_plug_in_and_raise_refuses_it(golden):
    high, low, close = with_gaps(golden)
    with pytest.warns(kdj.MissingPriceWarning, match="they go to the plug-in as they are") as caught:
        k, _, _ = kdj.compute(high, low, close, missing="propagate")
    assert len(caught) == 1 and caught[0].filename == __file__
    assert_same_bits(k[:10], golden["k"][:10])
    # The plug-in's running sums carry the NaN on.
    assert np.isnan(k[11:]).all()
    with pytest.raises(ValueError, match=r"^NaN prices in high 2 .*, on 3 of 600 bars: missing='skip' leaves such bars out"):
        kdj.compute(high, low, close, missing="raise")


def test_threads_calculate_at_once_with_the_serial_bits(golden):
    # The plug-in runs without the GIL: each thread has its own record.
    expected = kdj.compute(golden["high"], golden["low"], golden["close"], 9, 2, 4)
    results: list[object] = [None] * 8

    def calculate(slot: int) -> None:
        results[slot] = kdj.compute(golden["high"], golden["low"], golden["close"], 9, 2, 4)

    threads = [threading.Thread(target=calculate, args=(slot,)) for slot in range(len(results))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for result in results:
        for actual, wanted in zip(result, expected):
            assert_same_bits(actual, wanted)


def test_plugin_names_another_build(golden, tmp_path):
    copy = tmp_path / "KDJ.so"
    copy.write_bytes(open(kdj.installed_plugin(), "rb").read())
    k, _, _ = kdj.compute(golden["high"], golden["low"], golden["close"], plugin=copy)
    assert_same_bits(k, golden["k"])
