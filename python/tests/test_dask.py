from __future__ import annotations

import warnings

import numpy as np
import pandas as pd
import pytest

import dask.dataframe as dd
from dask.distributed import Client, LocalCluster

import kdj
import kdj.dask


@pytest.fixture(scope="module")
def client():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True, dashboard_address=None) as cluster:
        with Client(cluster) as client:
            yield client


def market(sample: pd.DataFrame) -> pd.DataFrame:
    """Three symbols' bars, mixed and out of time order, indexed by time."""
    symbols = []
    for number, symbol in enumerate(["AAA", "BBB", "CCC"]):
        bars = sample.iloc[number * 50 :].copy() * (1.0 + number)
        symbols.append(bars.assign(symbol=symbol))
    mixed = pd.concat(symbols)
    order = np.random.default_rng(7).permutation(len(mixed))
    return mixed.iloc[order]


def serial(bars: pd.DataFrame, **lengths) -> pd.DataFrame:
    """Each symbol's bars in time order through kdj.frame, back in the input's order."""
    rows = bars.reset_index().rename_axis("position")
    values = pd.DataFrame(index=rows.index, columns=list("KDJ"), dtype=np.float64)
    for _, group in rows.groupby("symbol"):
        ordered = group.sort_values("date", kind="stable")
        values.loc[ordered.index] = kdj.frame(ordered.set_index("date"), **lengths).to_numpy()
    return bars.assign(**{name: values[name].to_numpy() for name in "KDJ"})


@pytest.mark.parametrize("partitions", [1, 7])
def test_a_cluster_calculates_what_one_process_does(client, sample, partitions):
    assert len(client.scheduler_info()["workers"]) == 2
    bars = market(sample)
    ddf = dd.from_pandas(bars, npartitions=partitions, sort=False)
    result = kdj.dask.frame(ddf, by="symbol", n=9, m1=2, m2=4)
    assert result.npartitions == partitions
    computed = result.compute()
    expected = serial(bars, n=9, m1=2, m2=4)
    pd.testing.assert_frame_equal(computed, expected, check_exact=True)
    assert (computed[list("KDJ")].to_numpy().view(np.uint64) == expected[list("KDJ")].to_numpy().view(np.uint64)).all()


def test_a_time_column_orders_the_bars(client, sample):
    bars = market(sample).reset_index()
    ddf = dd.from_pandas(bars, npartitions=3, sort=False)
    computed = kdj.dask.frame(ddf, time="date").compute()
    expected = serial(bars.set_index("date")).reset_index()
    pd.testing.assert_frame_equal(computed, expected, check_exact=True)


def test_a_length_not_whole_warns_once_where_the_frame_is_asked_for(client, sample):
    bars = market(sample)
    ddf = dd.from_pandas(bars, npartitions=3, sort=False)
    with pytest.warns(kdj.LengthWarning) as caught:
        result = kdj.dask.frame(ddf, m2=2.5)
    assert [str(warning.message) for warning in caught] == [
        "M2 2.5 is not a whole number of at least 1: the plug-in sums K over 2 bars, then divides by M2 as it "
        "stands, so D is not an average of K (J with it)"
    ]
    assert caught[0].filename == __file__
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", kdj.LengthWarning)
        expected = serial(bars, m2=2.5)
    pd.testing.assert_frame_equal(result.compute(), expected, check_exact=True)


def test_bad_arguments_are_refused_before_anything_runs(sample):
    ddf = dd.from_pandas(market(sample), npartitions=2, sort=False)
    with pytest.raises(ValueError, match="by: ddf has no column or index 'ticker'"):
        kdj.dask.frame(ddf, by="ticker")
    with pytest.raises(ValueError, match="time: ddf has no column 'when'"):
        kdj.dask.frame(ddf, time="when")
    with pytest.raises(ValueError, match="n must be a finite number"):
        kdj.dask.frame(ddf, n=float("nan"))
    with pytest.raises(ValueError, match="ddf has no close column"):
        kdj.dask.frame(ddf.drop(columns="close"))
    with pytest.raises(TypeError, match="ddf's column 'low' must hold numbers, not object"):
        kdj.dask.frame(ddf.assign(low="1.0"))
    with pytest.raises(TypeError, match="ddf must be a dask DataFrame, not DataFrame"):
        kdj.dask.frame(market(sample))


def test_empty_partitions_keep_their_place(client, sample):
    bars = market(sample).assign(row=lambda frame: np.arange(len(frame)))
    ddf = dd.from_pandas(bars, npartitions=6, sort=False)
    kept = ddf[(ddf.row < 100) | (ddf.row > 700)]
    assert 0 in kept.map_partitions(len).compute().tolist()
    result = kdj.dask.frame(kept)
    pd.testing.assert_frame_equal(result.compute(), serial(kept.compute()), check_exact=True)
    nothing = kdj.dask.frame(ddf[ddf.row < 0]).compute()
    assert nothing.empty and list(nothing.columns[-3:]) == list("KDJ")


def test_rows_without_a_symbol_get_nan(client, sample):
    bars = market(sample)
    bars.iloc[[5, 50, 500], bars.columns.get_loc("symbol")] = None
    result = kdj.dask.frame(dd.from_pandas(bars, npartitions=4, sort=False)).compute()
    unnamed = bars["symbol"].isna().to_numpy()
    assert result.loc[unnamed, ["K", "D", "J"]].isna().all().all()
    expected = serial(bars[~unnamed])
    pd.testing.assert_frame_equal(result[~unnamed], expected, check_exact=True)
