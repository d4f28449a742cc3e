from __future__ import annotations

import pandas as pd
import pytest

import kdj
from conftest import assert_same_bits


@pytest.mark.parametrize(
    "names",
    [
        ("high", "low", "close"),
        ("High", "Low", "Close"),
        ("H", "L", "C"),
        ("<HIGH>", "<LOW>", "<CLOSE>"),
        ("high_price", "Low Price", "last"),
        ("high", "low", "Price"),
        ("Hoch", "Tief", "Schluss"),
        ("Máximo", "Mínimo", "Cierre"),
    ],
    ids=lambda names: "/".join(names),
)
def test_price_columns_are_found_as_price_files_name_them(sample, golden, names):
    prices = sample.rename(columns=dict(zip(("high", "low", "close"), names)))
    result = kdj.frame(prices)
    assert list(result.columns) == ["K", "D", "J"]
    assert result.index.equals(sample.index)
    for column, name in zip("KDJ", ("k", "d", "j")):
        assert_same_bits(result[column].to_numpy(), golden[name])


def test_other_columns_and_the_index_stay_out_of_the_calculation(sample, golden):
    prices = sample.assign(**{"Adj Close": 0.0, "symbol": "X"}).reset_index(drop=True)
    prices.index = prices.index * 7
    result = kdj.frame(prices, n=9, m1=2, m2=4)
    assert result.index.equals(prices.index)
    assert_same_bits(result["J"].to_numpy(), golden["live_j"])


@pytest.mark.parametrize(
    "columns, message",
    [
        (["high", "low"], "df has no close column"),
        (["open", "volume"], "df has no high and no low and no close column"),
        (["high", "low", "close", "Close"], "df's columns 'close' and 'Close' both hold the close"),
    ],
)
def test_missing_or_doubled_price_columns_are_refused(columns, message):
    with pytest.raises(ValueError, match=message):
        kdj.frame(pd.DataFrame({name: [1.0] for name in columns}))


@pytest.mark.parametrize("others", [["last"], ["price", "last"], ["settle", "Last"]])
def test_of_two_closes_the_one_kdj_reads_is_taken(sample, golden, others):
    prices = sample.assign(**{name: 1.0 for name in others})
    assert_same_bits(kdj.frame(prices)["K"].to_numpy(), golden["k"])


def test_frame_takes_only_a_data_frame(sample):
    with pytest.raises(TypeError, match="df must be a pandas DataFrame, not dict"):
        kdj.frame({"high": [1.0], "low": [1.0], "close": [1.0]})


@pytest.mark.parametrize("missing", ["skip", "propagate"])
def test_nan_prices_warn_at_the_call_of_frame(sample, missing):
    prices = sample.copy()
    prices.iloc[3, prices.columns.get_loc("low")] = float("nan")
    with pytest.warns(kdj.MissingPriceWarning, match="low 1 .the first at bar 3.") as caught:
        result = kdj.frame(prices, missing=missing)
    assert len(caught) == 1 and caught[0].filename == __file__
    assert result["K"].isna().sum() == (1 if missing == "skip" else len(prices) - 3)
    with pytest.raises(ValueError, match="NaN prices in low 1"):
        kdj.frame(prices, missing="raise")


def test_a_backwards_index_is_calculated_oldest_first(sample, golden):
    newest_first = sample.iloc[::-1]
    with pytest.warns(kdj.OrderWarning, match="df's index runs backwards") as caught:
        result = kdj.frame(newest_first)
    assert len(caught) == 1 and caught[0].filename == __file__
    assert result.index.equals(newest_first.index)
    assert_same_bits(result["K"].to_numpy()[::-1], golden["k"])


def test_rows_of_one_time_keep_their_order_in_a_backwards_index():
    bars = pd.DataFrame({"high": [5.0, 7.0, 4.0], "low": [1.0, 2.0, 3.0], "close": [4.0, 3.0, 3.5]}, index=[2, 2, 1])
    with pytest.warns(kdj.OrderWarning):
        result = kdj.frame(bars, n=2, m1=1, m2=1)
    oldest_first = kdj.frame(bars.iloc[[2, 0, 1]], n=2, m1=1, m2=1)
    assert_same_bits(result.to_numpy(), oldest_first.to_numpy()[[1, 2, 0]])


@pytest.mark.parametrize("index", [[1, 3, 2], pd.to_datetime(["2024-01-02", None, "2024-01-03"])], ids=["both ways", "NaT"])
def test_an_index_that_neither_rises_nor_falls_is_refused(index):
    bars = pd.DataFrame({"high": [2.0] * 3, "low": [1.0] * 3, "close": [1.5] * 3}, index=index)
    with pytest.raises(ValueError, match=r"df's index must run in time order.*df.sort_index\(\)"):
        kdj.frame(bars)
