from __future__ import annotations

import numpy as np
import pandas as pd
import pytest

import kdj
from conftest import assert_same_bits


def replay(prices: pd.DataFrame, live: kdj.Live, whole_bars: bool) -> np.ndarray:
    """Each bar as a feed brings it: its open, its low and its high (the high
    first when it closes below its open), then its close; or its open and
    then the whole bar at once."""
    final = []
    for time, bar in prices.iterrows():
        live.open(time, bar["open"])
        if whole_bars:
            live.update(bar["high"], bar["low"], bar["close"])
        else:
            first, second = (bar["low"], bar["high"]) if bar["close"] >= bar["open"] else (bar["high"], bar["low"])
            live.tick(first)
            live.tick(second)
            live.tick(bar["close"])
        final.append(live.close())
    return np.array(final)


@pytest.mark.parametrize("whole_bars", [False, True], ids=["ticks", "whole bars"])
@pytest.mark.parametrize("lengths", [(14, 3, 3), (9, 2, 4), (1, 1, 1)])
def test_a_replay_ends_with_the_values_of_compute(sample, lengths, whole_bars):
    live = kdj.Live(*lengths)
    final = replay(sample, live, whole_bars)
    computed = kdj.compute(sample["high"], sample["low"], sample["close"], *lengths)
    for column, expected in enumerate(computed):
        assert_same_bits(final[:, column], expected)
    result = live.frame()
    assert result.index.equals(pd.Index(sample.index))
    assert_same_bits(result["K"].to_numpy(), computed[0])


def test_each_change_recalculates_the_forming_bar(sample):
    live = kdj.Live(n=3, m1=1, m2=1)
    history = sample.iloc[:3]
    replay(history, live, whole_bars=True)
    bar = sample.iloc[3]
    live.open(sample.index[3], bar["open"])
    # A tick above every high so far puts the close at the top of the range.
    k, _, _ = live.tick(history["high"].max() + 1.0)
    assert k == 100.0
    k, _, _ = live.update(bar["high"], bar["low"], bar["low"])
    assert k == 0.0
    assert live.forming and len(live) == 4


def test_open_closes_the_forming_bar(sample):
    closed_explicitly, implicitly = kdj.Live(), kdj.Live()
    for time, bar in sample.iloc[:20].iterrows():
        for live in (closed_explicitly, implicitly):
            live.open(time, bar["open"])
            live.update(bar["high"], bar["low"], bar["close"])
        closed_explicitly.close()
    implicitly.close()
    pd.testing.assert_frame_equal(implicitly.frame(), closed_explicitly.frame(), check_exact=True)


@pytest.mark.parametrize(
    "calls, error, message",
    [
        ([("tick", 1.0)], RuntimeError, r"tick\(\): no bar is forming"),
        ([("update", 1.0, 1.0, 1.0)], RuntimeError, r"update\(\): no bar is forming"),
        ([("close",)], RuntimeError, r"close\(\): no bar is forming"),
        ([("open", 1, 1.0), ("close",), ("close",)], RuntimeError, r"close\(\): no bar is forming"),
        ([("open", 2, 1.0), ("open", 2, 1.0)], ValueError, "time 2 is not after the previous bar's 2"),
        ([("open", 2, 1.0), ("open", 1, 1.0)], ValueError, "time 1 is not after"),
        ([("open", 2, 1.0), ("open", "3", 1.0)], TypeError, "time '3' does not compare"),
        ([("open", 1, "1.0")], TypeError, "price must be a number, not str"),
        ([("open", 1, 1.0), ("tick", None)], TypeError, "price must be a number, not NoneType"),
        ([("open", 1, 1.0), ("update", 1.0, True, 1.0)], TypeError, "low must be a number, not bool"),
    ],
)
def test_calls_out_of_turn_or_with_bad_arguments_are_refused(calls, error, message):
    live = kdj.Live()
    *before, (name, *arguments) = calls
    for call, *call_arguments in before:
        getattr(live, call)(*call_arguments)
    bars = len(live)
    with pytest.raises(error, match=message):
        getattr(live, name)(*arguments)
    assert len(live) == bars


def test_a_nan_tick_passes_with_a_warning():
    live = kdj.Live()
    live.open(1, 10.0)
    with pytest.warns(kdj.MissingPriceWarning, match="price is NaN"):
        live.tick(float("nan"))


@pytest.mark.parametrize("bars_before", [1, 300, 600])
def test_live_bars_after_a_history_end_with_the_values_of_compute(sample, bars_before):
    live = kdj.Live(9, 2, 4, history=sample.iloc[:bars_before])
    assert len(live) == bars_before and not live.forming
    replay(sample.iloc[bars_before:], live, whole_bars=False)
    result = live.frame()
    assert result.index.equals(sample.index)
    for column, expected in zip("KDJ", kdj.compute(sample["high"], sample["low"], sample["close"], 9, 2, 4)):
        assert_same_bits(result[column].to_numpy(), expected)


@pytest.mark.parametrize(
    "history, error, message",
    [
        ([1.0, 2.0], TypeError, "history must be a pandas DataFrame, not list"),
        (pd.DataFrame({"high": [1.0], "low": [1.0]}), ValueError, "history has no close column"),
        (pd.DataFrame({"h": [1.0, 2.0], "l": [1.0, 2.0], "c": [1.0, 2.0]}, index=[2, 1]), ValueError, "history's index"),
    ],
)
def test_a_bad_history_is_refused(history, error, message):
    with pytest.raises(error, match=message):
        kdj.Live(history=history)


def test_the_first_live_bar_comes_after_the_history(sample):
    live = kdj.Live(history=sample.iloc[:10])
    with pytest.raises(ValueError, match="is not after the previous bar's"):
        live.open(sample.index[9], 1.0)
    with pytest.warns(kdj.MissingPriceWarning) as caught:
        kdj.Live(history=sample.iloc[:10].assign(close=float("nan")))
    assert caught[0].filename == __file__


def test_history_bars_with_nan_prices_are_left_off_the_chart(sample):
    gaps = sample.copy()
    gaps.iloc[[3, 40], gaps.columns.get_loc("close")] = float("nan")
    with pytest.warns(kdj.MissingPriceWarning, match="2 of 300 bars left out"):
        live = kdj.Live(9, 2, 4, history=gaps.iloc[:300])
    replay(gaps.iloc[300:], live, whole_bars=True)
    with pytest.warns(kdj.MissingPriceWarning):
        expected = kdj.compute(gaps["high"], gaps["low"], gaps["close"], 9, 2, 4)
    for column, values in zip("KDJ", expected):
        assert_same_bits(live.frame()[column].to_numpy(), values)
